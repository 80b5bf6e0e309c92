/*
 * Lays out one row of command buttons, the title, the canvas size menu and a right-aligned view
 * group. Command buttons are handed the slot, whereas the size menu edits the session itself when
 * its form is applied. The form belongs to the caller and outlives the frame: its open flag says
 * whether the menu should show, and the popup is made to follow it. While the form is open, its
 * values are also copied to the view as a resize preview.
 */
#include "vorlatine_app/window/top_bar.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "vorlatine_app/dialogs/canvas_size.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/popup.hpp"
#include "vorlatine_app/window/command_button.hpp"

namespace vorlatine {

namespace {

inline constexpr float top_bar_spacing = 6.0f;
inline constexpr const char* canvas_size_popup = "canvas-size-menu";

// Looks through this frame's events only, and a release of the key does not count.
bool key_pressed(const UiContext& ui, Key wanted) {
    return std::ranges::any_of(ui.input().events, [wanted](const InputEvent& event) {
        const auto* key = std::get_if<KeyEvent>(&event);
        return key != nullptr && key->key == wanted && key->pressed;
    });
}

// A press of any button outside the rectangle in this frame.
bool pressed_outside(const UiContext& ui, const Rect& rect) {
    return std::ranges::any_of(ui.input().events, [&rect](const InputEvent& event) {
        const auto* press = std::get_if<PointerButtonEvent>(&event);
        return press != nullptr && press->pressed && !rect.contains({press->x, press->y});
    });
}

}  // namespace

// 0.25 and 0.5 are exact in binary, so comparing with == is reliable. Other values get the
// shortest digits that read back as the same float: 1.5 gives "1.5×" and 2 gives "2×". to_chars
// writes no terminating zero, so the text is cut at the end pointer it returns; 32 characters are
// enough for any float in this form.
std::string format_zoom_label(float zoom) {
    if (zoom == 0.25f) return "\u00bc\u00d7";
    if (zoom == 0.5f) return "\u00bd\u00d7";
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, zoom);
    return fmt::format("{}\u00d7", std::string_view(digits, written.ptr));
}

// An 8 x 16 font gives true. An 8 x 8 font gives false while the document is Native, but true
// while it is Square, so that the setting can still be switched off.
bool square_cells_permitted(std::uint32_t cell_width, std::uint32_t cell_height, CellShape shape) {
    return cell_width != cell_height || shape == CellShape::Square;
}

void show_top_bar(UiContext& ui, CommandSlot& slot, std::string_view title, CanvasTarget target, CanvasSizeForm& form) {
    const SpacingScope spacing({top_bar_spacing, top_bar_spacing});
    const Session& session = target.session;
    for (const Command command : {Command::New, Command::Open, Command::Save, Command::Export}) {
        command_button(ui, slot, session, command);
        same_line();
    }
    // The loop above ends with same_line even after its last button, which keeps the separator on
    // the same row.
    row_separator();
    same_line();
    for (const Command command : {Command::Undo, Command::Redo}) {
        command_button(ui, slot, session, command);
        same_line();
    }
    row_separator();
    same_line();
    align_text_to_frame();
    strong_label(ui, title);
    same_line();
    show_canvas_size_menu(ui, target, form);
    same_line();
    // Comes last because it places itself from the current cursor position, which must already be
    // past the menu button.
    show_top_bar_view_group(ui, slot, session, target.view.zoom);
}

void show_top_bar_view_group(UiContext& ui, CommandSlot& slot, const Session& session, float zoom) {
    // Hugs the right edge: the group's width is known before it is drawn.
    const std::string zoom_text = format_zoom_label(zoom);
    const float spacing = item_spacing().x;
    // Five items, four buttons and the label, have four gaps between them. With a spacing of 6 and
    // a label 20 wide this is 128 + 20 + 24 = 172. A button added to the group must be counted
    // here too.
    const float width = 4 * icon_button_size + layout_text_size(zoom_text).x + 4 * spacing;
    const float right = window_content_right();
    // In a narrow window the group starts at the cursor and runs past the right edge rather than
    // covering the items before it.
    set_cursor_x(std::max(cursor_x(), right - width));
    command_button(ui, slot, session, Command::ZoomOut);
    same_line();
    align_text_to_frame();
    label(ui, zoom_text);
    for (const Command command : {Command::ZoomIn, Command::FitToWindow, Command::ShortcutsAndCredits}) {
        same_line();
        command_button(ui, slot, session, command);
    }
}

void show_canvas_size_menu(UiContext& ui, CanvasTarget target, CanvasSizeForm& form) {
    Session& session = target.session;
    CanvasView& view = target.view;
    const Document& document = session.document;
    const std::uint32_t cell_width = document.font->cell_width;
    const std::uint32_t cell_height = document.font->cell_height;
    const bool square_permitted = square_cells_permitted(cell_width, cell_height, document.cell_shape);

    const std::string size_text = fmt::format("{} \u00d7 {}", document.width, document.height);
    const bool clicked = button(ui, size_text);
    hover_text(ui, "Canvas size");
    // Read before the popup adds items of its own, which would replace the button as the last
    // item.
    const Rect size_button = last_item_rect();
    const Vec2 below{size_button.min.x, size_button.max.y};
    bool opened_now = false;
    if (clicked) {
        form.open = !form.open;
        // Each opening by click reloads the fields from the document, so values left from an
        // abandoned edit do not come back.
        if (form.open) {
            form.columns = document.width;
            form.rows = document.height;
            form.anchor_x = 1;
            form.anchor_y = 1;
            form.square = document.cell_shape == CellShape::Square;
            opened_now = true;
        }
    }
    // Tests the flag and not the click, so the popup is opened whenever the form is marked open
    // and no popup is showing yet.
    if (form.open && !popup_open(canvas_size_popup)) open_popup(canvas_size_popup);
    if (form.open) {
        if (begin_popup_at(canvas_size_popup, below)) {
            const bool apply = show_canvas_size_form(ui, {form.columns, form.rows, form.square}, square_permitted,
                                                     cell_width, cell_height, opened_now);
            if (apply) {
                // Copied before the call, because `document` refers to the session's live document
                // and would show the new shape afterwards.
                const CellShape before = document.cell_shape;
                const auto result = session.apply_canvas_settings(form.columns, form.rows, form.anchor_x, form.anchor_y,
                                                                  form.square ? CellShape::Square : CellShape::Native);
                if (result) {
                    target.note_resize(*result);
                    // A new shape changes the proportions of the cells on screen, so the view is
                    // asked to fit again; a change of size alone does not ask for it.
                    if (session.document.cell_shape != before) view.fit_requested = true;
                }
                form.open = false;
            } else if (key_pressed(ui, Key::Escape) || pressed_outside(ui, current_window_rect())) {
                form.open = false;
            }
            // Closing has to happen between begin and end, while this popup is still the current
            // one.
            if (!form.open) close_current_popup();
            end_popup();
        } else {
            // Dear ImGui closed it by itself.
            form.open = false;
        }
    }
    // The preview is rewritten in each frame the form is open, so it follows the edits. Once
    // closed, it is cleared unless a border drag is going on, whose preview must stay.
    if (form.open) {
        view.resize_preview = ResizePreview{form.columns, form.rows, form.anchor_x, form.anchor_y, form.square};
    } else if (!view.border_drag) {
        view.resize_preview.reset();
    }
}

}  // namespace vorlatine
