/*
 * Resizes the canvas when one of eight handles around the image border is dragged. Each frame
 * handle_border_resize tests the handles, starts a drag on a press and passes a running one to
 * apply_border_drag, which turns pointer travel into whole cells. While the button is held only
 * the preview in the CanvasView changes; the document is edited once, at the release. Painting
 * reads the same view state, so it shows the current size when it runs after the input handling.
 */
#include "vorlatine_app/canvas/border_resize.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/saturate.hpp"
#include "vorlatine_core/document.hpp"

namespace vorlatine {

namespace {

// Indexed by the numeric value of ResizeHandle, so the rows must keep the order of that
// enumeration. A direction of -1 or 1 says which way pointer travel enlarges the canvas, and 0
// leaves that axis alone. The anchors that follow are 2 on an axis whose left or top edge is
// dragged and 0 otherwise; they go unchanged into the preview and the resize operation.
constexpr std::array<ResizeHandleInfo, 8> handle_table{{
    {"Resize handle left", -1, 0, 2, 0, PointerShape::ResizeHorizontal},
    {"Resize handle right", 1, 0, 0, 0, PointerShape::ResizeHorizontal},
    {"Resize handle top", 0, -1, 0, 2, PointerShape::ResizeVertical},
    {"Resize handle bottom", 0, 1, 0, 0, PointerShape::ResizeVertical},
    {"Resize handle top left", -1, -1, 2, 2, PointerShape::ResizeNwSe},
    {"Resize handle top right", 1, -1, 0, 2, PointerShape::ResizeNeSw},
    {"Resize handle bottom left", -1, 1, 2, 0, PointerShape::ResizeNeSw},
    {"Resize handle bottom right", 1, 1, 0, 0, PointerShape::ResizeNwSe},
}};

// The handle squares sit this far outside the image; the edge strips reach from 4 to 14 points out.
constexpr float handle_offset = 9.0f;
// These distances belong together: a square of side 10 centred 9 points out covers 4 to 14 points,
// the band of the edge strips, and a corner's hit area of 9 plus or minus 5 covers the same band.
// Changing one alone separates what is drawn from what can be grabbed.
constexpr float strip_near = 4.0f;
constexpr float strip_far = 14.0f;
constexpr float corner_reach = 5.0f;
constexpr float handle_side = 10.0f;
constexpr float label_offset = 14.0f;

constexpr Color32 handle_fill = Color32::rgb(28, 35, 44);
constexpr Color32 handle_outline = Color32::rgb(40, 48, 57);
constexpr Color32 handle_active = Color32::rgb(88, 166, 255);
constexpr Color32 label_color = Color32::rgb(230, 237, 243);

// Edges count as inside.
bool inside_closed(const Rect& area, Vec2 p) {
    return p.x >= area.min.x && p.x <= area.max.x && p.y >= area.min.y && p.y <= area.max.y;
}

// Halves round away from zero. With cells 10 points wide, a left handle (direction -1) moved by
// -25 gives round(-2.5) = -3 cells, so a side of 80 becomes -3 * -1 + 80 = 83. The arithmetic is
// 64-bit, so that negating or adding to an extreme cell count cannot overflow before the clamp.
// Direction 0 returns a side already in range unchanged.
std::uint32_t dragged_side(float moved, float cell, std::int32_t direction, std::uint32_t side) {
    const std::int64_t cells = saturate_cast<std::int32_t>(std::round(moved / cell));
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(cells * direction + side, 1, max_canvas_size));
}

std::size_t escape_presses(const InputEvents& events) {
    // Looks at the frame's events and not at the key's state, so Escape pressed and let go within
    // one frame still counts.
    return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [](const InputEvent& event) {
        const auto* key = std::get_if<KeyEvent>(&event);
        return key && key->key == Key::Escape && key->pressed;
    }));
}

bool primary_released(const InputEvents& events) {
    return std::any_of(events.begin(), events.end(), [](const InputEvent& event) {
        const auto* button = std::get_if<PointerButtonEvent>(&event);
        return button && button->button == MouseButton::Primary && !button->pressed;
    });
}

}  // namespace

const ResizeHandleInfo& handle_info(ResizeHandle handle) { return handle_table[static_cast<std::size_t>(handle)]; }

Vec2 handle_centre(ResizeHandle handle, const Rect& image) {
    const Vec2 middle = image.center();
    const float left = image.min.x - handle_offset;
    const float right = image.max.x + handle_offset;
    const float top = image.min.y - handle_offset;
    const float bottom = image.max.y + handle_offset;
    switch (handle) {
        case ResizeHandle::Left:
            return {left, middle.y};
        case ResizeHandle::Right:
            return {right, middle.y};
        case ResizeHandle::Top:
            return {middle.x, top};
        case ResizeHandle::Bottom:
            return {middle.x, bottom};
        case ResizeHandle::TopLeft:
            return {left, top};
        case ResizeHandle::TopRight:
            return {right, top};
        case ResizeHandle::BottomLeft:
            return {left, bottom};
        case ResizeHandle::BottomRight:
            return {right, bottom};
    }
    return middle;
}

// An edge can be grabbed along its whole length, not just at its square: with the image's left
// edge at x = 100, the left strip runs from 86 to 96. Strips stop at the image's corners, which
// leaves a gap of 4 points to the corner areas, so no two handles overlap. The result is clipped
// to the visible area and absent when nothing of it remains.
std::optional<Rect> handle_hit_rect(ResizeHandle handle, const Rect& image, const Rect& area) {
    Rect hit;
    switch (handle) {
        case ResizeHandle::Left:
            hit = {{image.min.x - strip_far, image.min.y}, {image.min.x - strip_near, image.max.y}};
            break;
        case ResizeHandle::Right:
            hit = {{image.max.x + strip_near, image.min.y}, {image.max.x + strip_far, image.max.y}};
            break;
        case ResizeHandle::Top:
            hit = {{image.min.x, image.min.y - strip_far}, {image.max.x, image.min.y - strip_near}};
            break;
        case ResizeHandle::Bottom:
            hit = {{image.min.x, image.max.y + strip_near}, {image.max.x, image.max.y + strip_far}};
            break;
        default: {
            const Vec2 centre = handle_centre(handle, image);
            // A corner goes away as a whole once its centre leaves the area, just as its square is
            // no longer painted, while an edge strip stays usable as long as part of it shows.
            if (!inside_closed(area, centre)) return std::nullopt;
            hit = Rect{centre, centre}.expand(corner_reach);
        }
    }
    const Rect visible = hit.intersect(area);
    if (visible.is_empty()) return std::nullopt;
    return visible;
}

std::optional<ResizeHandle> handle_under(Vec2 pointer, const Rect& image, const Rect& area) {
    std::optional<ResizeHandle> under;
    for (const ResizeHandle handle : resize_handles) {
        const std::optional<Rect> hit = handle_hit_rect(handle, image, area);
        if (hit && hit->contains(pointer)) under = handle;
    }
    return under;
}

// Without a pointer position the last previewed size holds, or the present size when there is no
// preview, so a release then loses nothing already shown. Otherwise travel is measured in cells as
// drawn: an image 800 points wide with 80 columns has cells of 10, and moving the right handle by
// 34 gives 83 columns.
std::pair<std::uint32_t, std::uint32_t> border_drag_size(const BorderDrag& drag, const Rect& image,
                                                         std::uint32_t columns, std::uint32_t rows,
                                                         std::optional<Vec2> pointer,
                                                         const std::optional<ResizePreview>& preview) {
    if (!pointer) {
        if (preview) return {preview->columns, preview->rows};
        return {columns, rows};
    }
    const ResizeHandleInfo& info = handle_info(drag.handle);
    const float cell_width = image.width() / static_cast<float>(columns);
    const float cell_height = image.height() / static_cast<float>(rows);
    return {dragged_side(pointer->x - drag.start.first, cell_width, info.dx, columns),
            dragged_side(pointer->y - drag.start.second, cell_height, info.dy, rows)};
}

void apply_border_drag(CanvasTarget target, const FrameInput& input, const Rect& image, bool released,
                       RepaintScheduler& repaint) {
    CanvasView& view = target.view;
    if (!view.border_drag) return;
    Session& session = target.session;
    // Cancelling sticks: the flag is stored in the drag below, so later movement brings no preview
    // back and the release edits nothing.
    const bool cancelled = view.border_drag->cancelled || escape_presses(input.events) != 0;
    const ResizeHandleInfo& info = handle_info(view.border_drag->handle);
    // Must run before the preview is cleared, because without a pointer the size is taken from it.
    const auto [columns, rows] = border_drag_size(*view.border_drag, image, session.document.width,
                                                  session.document.height, input.pointer, view.resize_preview);
    if (!released) {
        view.border_drag->cancelled = cancelled;
        view.resize_preview = std::nullopt;
        if (!cancelled) {
            view.resize_preview = ResizePreview{columns, rows, info.anchor_x, info.anchor_y,
                                                session.document.cell_shape == CellShape::Square};
        }
        return;
    }
    // The drag ends here whatever follows. The size was copied out and info refers to the constant
    // table, so both outlive the reset.
    view.border_drag = std::nullopt;
    view.resize_preview = std::nullopt;
    if (cancelled || (columns == session.document.width && rows == session.document.height)) return;
    auto resize = session.resize_canvas_op(columns, rows, info.anchor_x, info.anchor_y);
    // The size lies in 1..1024 and differs, so the Session gives an op; a refusal changes nothing.
    if (!resize || !*resize) return;
    const bool cropped = (*resize)->cropped;
    session.apply_edit(std::move((*resize)->op));
    target.note_resize(cropped);
    // The edit is made while a frame is under way, so another one is asked for to show the new
    // canvas.
    repaint.request_repaint();
}

std::optional<ResizeHandle> handle_border_resize(UiContext& ui, CanvasTarget target, const Rect& area,
                                                 const Rect& image) {
    CanvasView& view = target.view;
    const FrameInput& input = ui.input();
    const bool primary_down = input.button_down(MouseButton::Primary);
    std::optional<ResizeHandle> hovered;
    for (const ResizeHandle handle : resize_handles) {
        const std::optional<Rect> hit = handle_hit_rect(handle, image, area);
        if (!hit) continue;
        const ResizeHandleInfo& info = handle_info(handle);
        const HitArea sensed = hit_area(info.id_text, *hit, false, false);
        const bool over = sensed.hovered;
        ui.report_widget(info.id_text, *hit, true);
        if (over || sensed.held) ui.set_pointer_shape(info.shape);
        // Without the button check, a press already over would start a drag that the test after
        // the loop cancels in the same frame.
        if (sensed.pressed_now && primary_down) {
            // Travel counts from where the button went down, so movement before the press was
            // noticed is included.
            const Vec2 origin = primary_press_origin();
            view.border_drag = BorderDrag{{origin.x, origin.y}, handle, false};
        }
        // Also runs in the frame of the press, so the preview exists from the start of the drag.
        if (view.border_drag && view.border_drag->handle == handle) {
            // Losing hold of the handle is not enough to commit; the frame must also contain a
            // release of the primary button.
            const bool released = sensed.let_go_now && primary_released(input.events);
            apply_border_drag(target, input, image, released, ui.frame());
        }
        if (over) hovered = handle;
    }
    // The release never reached its handle (the handle went away): the drag ends unchanged.
    if (view.border_drag && !primary_down) {
        // The flag has to be set first: the call below passes a release, which would otherwise
        // apply the new size.
        view.border_drag->cancelled = true;
        apply_border_drag(target, input, image, true, ui.frame());
    }
    return hovered;
}

// Each axis is placed alone, 14 points past the pointer, or before it when the label would
// overrun. In an area from 0 to 100, a pointer at 95 with a label 30 long gives 109, which
// overruns, so 95 - 14 - 30 = 51. The lower bound is applied last, so a label longer than the area
// starts at its near edge.
Vec2 size_label_position(Vec2 pointer, Vec2 size, const Rect& area) {
    const auto place = [](float at, float extent, float near, float far) {
        float position = at + label_offset;
        if (position + extent > far) position = at - label_offset - extent;
        return std::max(std::min(position, far - extent), near);
    };
    return {place(pointer.x, size.x, area.min.x, area.max.x), place(pointer.y, size.y, area.min.y, area.max.y)};
}

void paint_resize_handles(UiContext& ui, const Painter& painter, const CanvasView& view, const Rect& area,
                          const Rect& image, std::optional<ResizeHandle> hovered) {
    for (const ResizeHandle handle : resize_handles) {
        const Vec2 centre = handle_centre(handle, image);
        if (!inside_closed(area, centre)) continue;
        const Rect square = Rect{centre, centre}.expand(handle_side / 2);
        painter.rect_filled(square, 2, handle_fill);
        // The dragged handle stays lit, cancelled or not.
        const bool lit = (hovered && *hovered == handle) || (view.border_drag && view.border_drag->handle == handle);
        painter.rect_stroke(square, 2, {1, lit ? handle_active : handle_outline}, StrokeKind::Inside);
    }
    const std::optional<Vec2> pointer = ui.input().pointer;
    // A cancelled drag has no preview, so its label disappears while its handle stays lit.
    if (!view.resize_preview || !view.border_drag || !pointer) return;
    const std::string text = fmt::format("{} \u00d7 {}", view.resize_preview->columns, view.resize_preview->rows);
    const Vec2 size = painted_text_size(text, ui.fonts().body, body_text_size);
    if (size.x <= 0 || size.y <= 0) return;
    painter.text(size_label_position(*pointer, size, area), TextAlign::Start, TextAlign::Start, text, ui.fonts().body,
                 body_text_size, label_color);
}

}  // namespace vorlatine
