/*
 * Turns the pointer shape a frame asks for into an SDL system cursor, and ImGui's cursor choice
 * into such a shape. Cursors are created when first needed and kept in a table indexed by the
 * shape's value, so repeated changes reuse them.
 */
#include "vorlatine_app/platform/cursors_sdl.hpp"

#include <imgui.h>

namespace vorlatine {

namespace {

// A new shape needs a case here and a slot in the cursor table, which has ten.
SDL_SystemCursor system_cursor(PointerShape shape) {
    switch (shape) {
        case PointerShape::Default:
            return SDL_SYSTEM_CURSOR_ARROW;
        case PointerShape::Text:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case PointerShape::PointingHand:
            return SDL_SYSTEM_CURSOR_HAND;
        case PointerShape::Crosshair:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case PointerShape::Grabbing:
            // SDL has no grabbing hand; the move cross says the same.
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case PointerShape::ResizeHorizontal:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case PointerShape::ResizeVertical:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case PointerShape::ResizeNwSe:
            return SDL_SYSTEM_CURSOR_SIZENWSE;
        case PointerShape::ResizeNeSw:
            return SDL_SYSTEM_CURSOR_SIZENESW;
        case PointerShape::NotAllowed:
            return SDL_SYSTEM_CURSOR_NO;
    }
    // Reached only by a value outside the listed shapes.
    return SDL_SYSTEM_CURSOR_ARROW;
}

}  // namespace

SdlCursors::~SdlCursors() {
    for (SDL_Cursor* cursor : cursors_) {
        if (cursor != nullptr) SDL_FreeCursor(cursor);
    }
}

// The remembered shape starts as Default, so asking for Default first makes no SDL call.
void SdlCursors::show(PointerShape shape) {
    if (shape == shown_) return;
    // A reference, so that the cursor created below is stored in the table.
    SDL_Cursor*& cursor = cursors_[static_cast<std::size_t>(shape)];
    if (cursor == nullptr) cursor = SDL_CreateSystemCursor(system_cursor(shape));
    // On failure the previous pointer stays and the remembered shape is unchanged, so the next
    // call tries again.
    if (cursor == nullptr) return;
    SDL_SetCursor(cursor);
    shown_ = shape;
}

PointerShape pointer_shape_for_gui_cursor(int gui_cursor) {
    switch (gui_cursor) {
        case ImGuiMouseCursor_TextInput:
            return PointerShape::Text;
        case ImGuiMouseCursor_ResizeAll:
            return PointerShape::Grabbing;
        case ImGuiMouseCursor_ResizeNS:
            return PointerShape::ResizeVertical;
        case ImGuiMouseCursor_ResizeEW:
            return PointerShape::ResizeHorizontal;
        case ImGuiMouseCursor_ResizeNESW:
            return PointerShape::ResizeNeSw;
        case ImGuiMouseCursor_ResizeNWSE:
            return PointerShape::ResizeNwSe;
        case ImGuiMouseCursor_Hand:
            return PointerShape::PointingHand;
        case ImGuiMouseCursor_NotAllowed:
            return PointerShape::NotAllowed;
        // ImGui's arrow ends here, and so does its None, which therefore shows the arrow instead
        // of hiding the pointer.
        default:
            return PointerShape::Default;
    }
}

}  // namespace vorlatine
