/*
 * Copies the selected cells into a block, floats that block over the cel, and writes it back or
 * drops it. selected_cells reads the block for both copying and lifting; lifting leaves the cel as
 * it is, so cancelling needs no repair, and stamp_floating later works out the clearing and the
 * writing together. prepare_floating_glyphs then applies missing glyphs before the cells that use
 * them, within one step. The operations share `selection`, `floating` and `gesture`, and the
 * outline and preview functions read these to show the state in progress.
 */
#include "vorlatine_core/session/selection.hpp"

#include <algorithm>

#include "vorlatine_core/invariant.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_core/session/tools.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

// A position far outside the cel reads as an empty cell, whatever its size.
Cell cell_or_empty(const Grid& cel, std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0 || x >= cel.width || y >= cel.height) return {};
    return cel.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

// Calls f(column, row, cell) for every non-empty cell of a block whose top-left cell is at (x, y).
template <class F>
void for_each_block_cell(const Clipboard& clip, std::int64_t x, std::int64_t y, F&& f) {
    // The width divides below, so zero would be a division by zero; a block without cells never
    // gets that far.
    if (clip.width == 0 && !clip.cells.empty()) broken_invariant("a block with cells has a width");
    for (std::size_t i = 0; i < clip.cells.size(); ++i) {
        const Cell& cell = clip.cells[i];
        // Skipped cells make no write, so what lies beneath the holes of a stamped block stays.
        if (cell.is_empty()) continue;
        f(x + static_cast<std::int64_t>(i % clip.width), y + static_cast<std::int64_t>(i / clip.width), cell);
    }
}

}  // namespace

std::optional<CellRect> clip_to_canvas(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                                       std::uint32_t width, std::uint32_t height) {
    // Corners (5, 2) and (-3, 4) on a 10 x 10 canvas give columns 0 to 5 and rows 2 to 4: a
    // rectangle at (0, 2), 6 by 3. In signed 64 bits a canvas of width 0 ends at column -1, so the
    // test below rejects it.
    const std::int64_t left = std::max<std::int64_t>(0, std::min(x0, x1));
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{width} - 1, std::max(x0, x1));
    const std::int64_t top = std::max<std::int64_t>(0, std::min(y0, y1));
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{height} - 1, std::max(y0, y1));
    if (left > right || top > bottom) return std::nullopt;
    return CellRect{static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top),
                    static_cast<std::uint32_t>(right - left + 1), static_cast<std::uint32_t>(bottom - top + 1)};
}

void move_floating(FloatingSelection& floating, std::int32_t dx, std::int32_t dy) {
    floating.x = clamp_pointer(saturating_add(floating.x, dx));
    floating.y = clamp_pointer(saturating_add(floating.y, dy));
}

// Nothing is written back: lifting did not clear the cel, so the cells simply show again. The
// result lets callers treat dropping the block as the whole action.
bool Session::cancel_floating() {
    const bool had = floating.has_value();
    floating.reset();
    return had;
}

void Session::select_all() {
    cancel_floating();
    // The rectangle is replaced at once, so the drag's saved selection is not restored.
    if (gesture && gesture->is_selection_drag()) gesture.reset();
    selection = CellRect{0, 0, document.width, document.height};
}

// A floating block is dropped in any case; the selection itself is cleared only when there was
// neither a block nor a drag to abandon.
void Session::deselect() {
    const bool had_floating = cancel_floating();
    if (abandon_selection_drag()) return;
    if (!had_floating) selection.reset();
}

std::optional<Clipboard> Session::selected_cells() const {
    if (!selection) return std::nullopt;
    const Grid* cel = current_cel();
    if (!cel) return std::nullopt;
    const CellRect& r = *selection;
    // The block carries the font its glyph identifiers belong to, so a paste after a font edit can
    // still match them by drawing.
    Clipboard clip{{}, document.font, r.width, r.height};
    clip.cells.reserve(std::size_t{r.width} * r.height);
    for (std::uint32_t row = 0; row < r.height; ++row)
        for (std::uint32_t column = 0; column < r.width; ++column)
            clip.cells.push_back(cell_or_empty(*cel, std::int64_t{r.x} + column, std::int64_t{r.y} + row));
    return clip;
}

void Session::copy() {
    if (floating) {
        clipboard = floating->clip;
        return;
    }
    if (auto cells = selected_cells()) clipboard = std::move(*cells);
}

void Session::delete_selection() {
    const bool had_floating = cancel_floating();
    // abandon_selection_drag stands first so that it runs even when a block was dropped.
    // Cancelling either one is all the call then does; the cells stay.
    if (abandon_selection_drag() || had_floating || !selection) return;
    if (current_layer_locked()) return;
    // Clearing erases glyph and background whatever the Writes toggles say,
    // and only the cells that hold something change.
    if (auto op = clear_rect_op(current_frame, *selection)) apply_edit(std::move(*op));
}

void Session::lift_selection(std::int32_t column, std::int32_t row) {
    if (current_layer_locked()) return;
    if (floating) {
        const std::int64_t x = floating->x, y = floating->y;
        const bool inside =
            column >= x && column < x + floating->clip.width && row >= y && row < y + floating->clip.height;
        if (!inside) {
            floating->x = column;
            floating->y = row;
        }
        return;
    }
    if (!selection) return;
    auto cells = selected_cells();
    if (!cells) return;
    floating = FloatingSelection{std::move(*cells),
                                 static_cast<std::int32_t>(selection->x),
                                 static_cast<std::int32_t>(selection->y),
                                 std::nullopt,
                                 true,
                                 *selection};
}

// A floating block moves and stays floating; a plain selection is lifted, moved and stamped in one
// go. Without a cel the lift yields nothing, hence the second test of `floating`.
void Session::nudge_floating(std::int32_t dx, std::int32_t dy) {
    if ((dx == 0 && dy == 0) || current_layer_locked()) return;
    if (floating) {
        move_floating(*floating, dx, dy);
        return;
    }
    if (!selection) return;
    lift_selection(static_cast<std::int32_t>(selection->x), static_cast<std::int32_t>(selection->y));
    if (!floating) return;
    move_floating(*floating, dx, dy);
    stamp_floating();
}

void Session::stamp_floating() {
    if (!floating) return;
    const FloatingSelection& block = *floating;
    const std::int64_t width = document.width, height = document.height;

    // Keyed by position, so a block cell over its own vacated origin replaces the clearing.
    CellsByColumn writes;
    auto key = [](std::int64_t column, std::int64_t row) {
        return std::pair{static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)};
    };
    // Clearing comes first and the block second. Three filled cells at columns 4 to 6 moved right
    // by 1 clear 4, 5 and 6, then write 5, 6 and 7, so only 4 stays cleared.
    if (block.lifted)
        for_each_block_cell(
            block.clip, block.origin.x, block.origin.y,
            [&](std::int64_t column, std::int64_t row, const Cell&) { writes[key(column, row)] = Cell{}; });
    for_each_block_cell(block.clip, block.x, block.y, [&](std::int64_t column, std::int64_t row, const Cell& cell) {
        if (column >= 0 && row >= 0 && column < width && row < height) writes[key(column, row)] = cell;
    });
    // Writes that would leave a cell as it is go out here, before the glyph step, so that no glyph
    // is added to the font for their sake.
    if (const Grid* cel = current_cel())
        std::erase_if(writes, [cel](const auto& entry) {
            const Cell* there = cel->get(entry.first.first, entry.first.second);
            return there && *there == entry.second;
        });

    // `block` refers into `floating`, so whatever is needed later is taken out before the reset.
    const std::int64_t x = block.x, y = block.y;
    const std::int64_t block_width = block.clip.width, block_height = block.clip.height;
    const std::optional<Shared<Font>> prepared_font = std::move(floating->prepared_font);
    floating.reset();

    if (gesture && gesture->pointer()) end_gesture();
    // Without a cel to write into, the block is dropped like one on a locked
    // layer: recording the glyphs it needs would leave a step that writes nothing.
    if (current_layer_locked() || !current_cel()) return;
    end_glyph_stroke();
    commit_palette_edit();
    record_as_one_step([&] { prepare_floating_glyphs(writes, prepared_font); });
    // The far corner is inclusive, hence the - 1: a block 4 wide at column 8 of a canvas 10 wide
    // selects columns 8 and 9. A block wholly off the canvas leaves no selection.
    selection = clip_to_canvas(x, y, x + block_width - 1, y + block_height - 1, document.width, document.height);
}

void Session::prepare_floating_glyphs(const CellsByColumn& writes, const std::optional<Shared<Font>>& prepared_font) {
    // Glyphs go in only together with the cells that need them.
    if (current_layer_locked()) return;
    const Grid* cel = current_cel();
    if (!cel) return;

    if (prepared_font) {
        Shared<Font> font = document.font;
        bool added = false;
        for (const auto& [position, cell] : writes) {
            // The growing copy is asked, so a glyph used by many cells is inserted once, under the
            // identifier the cells already carry.
            if (!cell.glyph || font->contains_glyph(cell.glyph->id)) continue;
            const Glyph* glyph = (*prepared_font)->glyph(cell.glyph->id);
            if (!glyph) broken_invariant("pasted cells refer to the prepared font");
            if (!Font::insert_glyph(font, glyph->id, glyph->character, *glyph->bitmap))
                broken_invariant("prepared glyphs fit the destination font");
            added = true;
        }
        if (added) {
            apply_edit(SetFont{std::move(font)});
            // Fetched again because the edit may have replaced what the old pointer refers to.
            cel = current_cel();
        }
    }

    // Re-keyed by row, then column, to hand the changes over in row-major order; positions off the
    // cel drop out here.
    CellsByRow by_row;
    for (const auto& [position, cell] : writes)
        if (cel->contains(position.first, position.second))
            by_row.emplace(std::pair{position.second, position.first}, cell);
    std::vector<CellChange> changes = changed_cells(by_row, *cel);
    if (!changes.empty()) apply_edit(SetCells{std::move(changes), current_layer, current_frame});
}

std::optional<std::string> Session::clipboard_text() const {
    if (!clipboard) return std::nullopt;
    const Clipboard& clip = *clipboard;
    const std::size_t width = std::max<std::uint32_t>(clip.width, 1);
    std::string text;
    // One character per cell keeps columns aligned: a 2 by 2 block of A, an empty cell, a glyph
    // without a character and B gives "A " and "?B", with a line feed between them and none at the
    // end.
    for (std::size_t i = 0; i < clip.cells.size(); ++i) {
        if (i > 0 && i % width == 0) text += '\n';
        const Cell& cell = clip.cells[i];
        if (!cell.glyph) {
            text += ' ';
            continue;
        }
        const Glyph* glyph = clip.font->glyph(cell.glyph->id);
        if (glyph && glyph->character && is_usable_character(*glyph->character))
            append_utf8(text, *glyph->character);
        else
            text += '?';
    }
    return text;
}

std::optional<SelectionOutline> Session::selection_outline() const {
    auto outline = [](const CellRect& r, std::int32_t x, std::int32_t y) {
        return SelectionOutline{x, y, r.width, r.height};
    };
    auto in_place = [&](const CellRect& r) {
        return outline(r, static_cast<std::int32_t>(r.x), static_cast<std::int32_t>(r.y));
    };
    if (floating) return SelectionOutline{floating->x, floating->y, floating->clip.width, floating->clip.height};
    if (gesture && gesture->is_selection_drag()) {
        const PointerGesture& drag = *gesture->pointer();
        if (drag.grabbed) {
            if (!selection) return std::nullopt;
            const CellRect& r = *selection;
            // A locked layer does not lift, so the selection stays where it is.
            if (current_layer_locked()) return in_place(r);
            // Unsigned subtraction wraps where signed could overflow. From anchor 5 to 3, dx is
            // 4294967294, and a rectangle at 10 comes out at 8.
            const std::uint32_t dx =
                static_cast<std::uint32_t>(drag.last_x) - static_cast<std::uint32_t>(drag.anchor_x);
            const std::uint32_t dy =
                static_cast<std::uint32_t>(drag.last_y) - static_cast<std::uint32_t>(drag.anchor_y);
            return outline(r, static_cast<std::int32_t>(r.x + dx), static_cast<std::int32_t>(r.y + dy));
        }
        const auto band =
            clip_to_canvas(drag.anchor_x, drag.anchor_y, drag.last_x, drag.last_y, document.width, document.height);
        if (!band) return std::nullopt;
        return in_place(*band);
    }
    if (!selection) return std::nullopt;
    return in_place(*selection);
}

// Gives a value only where a stamp would change the current layer's cell, composited with that
// cell substituted; nothing means there is no change to preview.
std::optional<Cell> Session::floating_preview_cell(std::int32_t column, std::int32_t row) const {
    if (!floating || current_layer >= document.layers.size()) return std::nullopt;
    const Grid* cel = current_cel();
    if (!cel) return std::nullopt;
    const Cell* beneath = cel->get(column, row);
    if (!beneath) return std::nullopt;
    const FloatingSelection& block = *floating;
    const std::int64_t bx = std::int64_t{column} - block.x, by = std::int64_t{row} - block.y;
    if (bx >= 0 && by >= 0 && bx < block.clip.width && by < block.clip.height) {
        const Cell& cell =
            block.clip.cells[static_cast<std::size_t>(by) * block.clip.width + static_cast<std::size_t>(bx)];
        if (!cell.is_empty()) {
            if (cell == *beneath) return std::nullopt;
            return document.composite_cell(current_frame, column, row, CellSubstitute{current_layer, cell});
        }
    }
    // Holes in the block get here too. Testing the block first mirrors stamp_floating, where a
    // block cell overrides the clearing of its origin.
    if (block.lifted && block.origin.contains(column, row) && !beneath->is_empty())
        return document.composite_cell(current_frame, column, row, CellSubstitute{current_layer, Cell{}});
    return std::nullopt;
}

}  // namespace vorlatine
