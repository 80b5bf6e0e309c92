/*
 * Draws the canvas size form for one frame and words the note under it. The fields are references,
 * so edits and the square choice land in the caller's values at once, and the note already
 * reflects a box ticked in this frame. The return value only says that those values are to be
 * applied; applying them is left to the caller.
 */
#include "vorlatine_app/dialogs/canvas_size.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_core/document.hpp"

namespace vorlatine {

namespace {

constexpr std::string_view drag_hint = "Drag a canvas border to resize one side.";

// Only a press counts, not the release of the key. The events are read and left in place.
bool enter_pressed(const UiContext& ui) {
    return std::ranges::any_of(ui.input().events, [](const InputEvent& event) {
        const auto* key = std::get_if<KeyEvent>(&event);
        return key != nullptr && key->key == Key::Enter && key->pressed;
    });
}

}  // namespace

// Equal sides are tested first, since the square choice changes nothing for them. Otherwise the
// longer side wins: an 8 by 16 font with `square` set gives cells of 16 by 16 around glyphs of 8
// by 16.
std::string cell_size_note(std::uint32_t cell_width, std::uint32_t cell_height, bool square) {
    if (cell_width == cell_height) return "Your font's cells are already square";
    if (square) {
        const std::uint32_t side = std::max(cell_width, cell_height);
        return fmt::format("Each cell: {} \u00d7 {} pixels (glyphs stay {} \u00d7 {}, centered)", side, side,
                           cell_width, cell_height);
    }
    return fmt::format("Each cell: {} \u00d7 {} pixels", cell_width, cell_height);
}

bool show_canvas_size_form(UiContext& ui, CanvasSizeFields fields, bool square_permitted, std::uint32_t cell_width,
                           std::uint32_t cell_height, bool opened_this_frame) {
    begin_group();
    // At least as wide as the hint on one line, whole points.
    spacer({std::ceil(layout_text_size(drag_hint).x), 0});
    number_field(ui, "Columns", fields.columns, max_canvas_size);
    number_field(ui, "Rows", fields.rows, max_canvas_size);
    checkbox(ui, "Square cells", fields.square, square_permitted);
    // Asks about the item drawn last, so it has to stay directly behind the checkbox.
    const bool square_focused = last_item_focused();
    hover_text(ui, "Widen or heighten each cell to a square; glyphs keep their size");
    weak_label(ui, cell_size_note(cell_width, cell_height, fields.square));
    weak_label(ui, drag_hint);
    // Without `opened_this_frame`, an Enter that opened the menu would also apply the form at
    // once.
    const bool entered = enter_pressed(ui) && !opened_this_frame && !square_focused;
    // Drawn in a statement of its own: inside the `||` below, an Enter press would skip the button
    // for that frame.
    const bool applied = button(ui, "Apply");
    end_group();
    return entered || applied;
}

}  // namespace vorlatine
