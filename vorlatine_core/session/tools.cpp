// The pointer tools of both buttons and the painting operations they share
// with text entry.
#include "vorlatine_core/session/tools.hpp"

#include <algorithm>
#include <utility>

#include "vorlatine_core/session/selection.hpp"

namespace vorlatine {

namespace {

// A cell as the painting rule leaves it. Written once for palette cells and
// for the looked-up colours of the preview: both keep `glyph` {id, color} and
// `background`.
template <class CellT, class Color>
CellT painted(const CellT& old, std::optional<GlyphId> glyph, const Color& color,
              const std::optional<Color>& background, const Writes& writes) {
    CellT cell = old;
    if (writes.glyph) {
        if (glyph) {
            // Writes glyph without colour keeps the colour of a glyph already there.
            const Color glyph_color = writes.color || !old.glyph ? color : old.glyph->color;
            cell.glyph = typename decltype(cell.glyph)::value_type{*glyph, glyph_color};
        } else {
            cell.glyph.reset();
        }
    } else if (writes.color && cell.glyph) {
        cell.glyph = typename decltype(cell.glyph)::value_type{cell.glyph->id, color};
    }
    if (writes.background) cell.background = background;
    return cell;
}

template <class CellT>
CellT erased(CellT cell, const Writes& writes) {
    if (writes.glyph) cell.glyph.reset();
    if (writes.background) cell.background.reset();
    return cell;
}

// Which colours painting a cell writes: the glyph colour only where a glyph
// ends up coloured by the brush.
struct WrittenColors {
    bool glyph_color = false;
    bool background = false;
};

WrittenColors written_colors(const Cell& cell, const Writes& writes, bool has_glyph) {
    const bool glyph_color =
        writes.color ? (writes.glyph ? has_glyph : cell.glyph.has_value()) : writes.glyph && has_glyph && !cell.glyph;
    return {glyph_color, writes.background};
}

// Whether a SetCells op may write the current layer in `frame`.
const Grid* writable_cel(const Session& session, std::size_t frame) {
    const Document& document = session.document;
    if (session.current_layer >= document.layers.size() || frame >= document.frames.size() ||
        document.layers[session.current_layer].locked)
        return nullptr;
    return document.cel(session.current_layer, frame);
}

// The SetCells op writing new_cell(old) at the cells of the current layer in
// `frame` whose positions `positions` visits as (column, row) in row-major
// order without repeats, holding only the cells that really change. The
// positions come as the walks have them: a division per cell to find them from
// an index would cost more than the rest of a whole-canvas edit.
template <class Positions, class NewCell>
std::optional<Op> changes_op(const Session& session, std::size_t frame, const Grid& cel, Positions&& positions,
                             NewCell&& new_cell) {
    const std::vector<Cell>& cells = *cel.cells;
    const std::uint32_t width = cel.width;
    std::size_t count = 0;
    positions([&](std::uint32_t column, std::uint32_t row) {
        const Cell& old = cells[std::size_t{row} * width + column];
        count += new_cell(old) != old;
    });
    if (count == 0) return std::nullopt;
    // Exactly as many entries as change: the history counts reserved entries.
    std::vector<CellChange> changes;
    changes.reserve(count);
    positions([&](std::uint32_t column, std::uint32_t row) {
        const Cell& old = cells[std::size_t{row} * width + column];
        const Cell cell = new_cell(old);
        if (cell != old) changes.push_back({cell, static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)});
    });
    return Op{SetCells{std::move(changes), session.current_layer, frame}};
}

// Visits (column, row) of every cell of the cel, row-major, for which
// `chosen(index)` holds.
template <class Chosen, class Visit>
void visit_chosen(const Grid& cel, Chosen&& chosen, Visit&& visit) {
    std::size_t index = 0;
    for (std::uint32_t row = 0; row < cel.height; ++row)
        for (std::uint32_t column = 0; column < cel.width; ++column, ++index)
            if (chosen(index)) visit(column, row);
}

// The SetCells op writing new_cell(old) at the points of the current layer in
// `frame`, holding only the cells that really change, in row-major order.
template <class NewCell>
std::optional<Op> cells_op(const Session& session, std::size_t frame, const Points& points, NewCell&& new_cell) {
    const Grid* cel = writable_cel(session, frame);
    if (!cel) return std::nullopt;
    // Sorted cell indexes give row-major order and one entry per position
    // without a node per cell.
    std::vector<std::uint32_t> indexes;
    indexes.reserve(points.size());
    for (const Point p : points)
        if (cel->contains(p.x, p.y))
            indexes.push_back(static_cast<std::uint32_t>(p.y) * cel->width + std::uint32_t(p.x));
    if (!std::is_sorted(indexes.begin(), indexes.end())) std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return changes_op(
        session, frame, *cel,
        [&](auto&& visit) {
            for (const std::uint32_t index : indexes) visit(index % cel->width, index / cel->width);
        },
        new_cell);
}

// The fill's op for one frame: the brush painted where the fill reaches, as
// paint_cells_op of the points of flood_fill or match_everywhere gives it.
// A fill can reach a million cells, so the cells are found as marks or tested
// in place, already in row-major order, rather than listed and sorted.
std::optional<Op> fill_op(const Session& session, std::size_t frame, std::int32_t x, std::int32_t y, const Cell& seed,
                          const Brush& brush) {
    const Grid* cel = writable_cel(session, frame);
    if (!cel) return std::nullopt;
    const auto paint = [&brush](const Cell& old) {
        return painted(old, brush.glyph, brush.glyph_color, brush.background, brush.writes);
    };
    if (session.fill_scope.everywhere) {
        const std::vector<Cell>& cells = *cel->cells;
        return changes_op(
            session, frame, *cel,
            [&](auto&& visit) {
                visit_chosen(
                    *cel, [&](std::size_t index) { return cell_matches(cells[index], seed, session.writes); }, visit);
            },
            paint);
    }
    const std::vector<std::uint8_t> marks = flood_fill_marks(*cel, x, y, session.writes);
    if (marks.empty()) return std::nullopt;
    return changes_op(
        session, frame, *cel,
        [&](auto&& visit) {
            visit_chosen(
                *cel, [&](std::size_t index) { return marks[index] != 0; }, visit);
        },
        paint);
}

void erase_points(Session& session, const Points& points) {
    if (auto op = session.erase_cells_op(session.current_frame, points, session.writes))
        session.record_and_mark(std::move(*op));
}

// Whether a fill pressed at (x, y) would change the seed cell. The picked
// colours are only looked up: the palette changes when the fill really writes.
bool fill_changes_seed(const Session& session, std::int32_t x, std::int32_t y) {
    if (session.current_layer_locked()) return false;
    const Grid* cel = session.current_cel();
    if (!cel || !cel->contains(x, y)) return false;
    const Cell& seed = cel->at(std::uint32_t(x), std::uint32_t(y));
    const WrittenColors written = written_colors(seed, session.writes, session.brush_glyph.has_value());
    ColorId glyph_color = session.glyph_color;
    std::optional<ColorId> background = session.background_color;
    if (written.glyph_color && session.picked_glyph_color) {
        const auto index = palette_index(session.document.palette, *session.picked_glyph_color);
        if (!index) return true;
        glyph_color = *index;
    }
    if (written.background && session.picked_background_color) {
        const auto index = palette_index(session.document.palette, *session.picked_background_color);
        if (!index) return true;
        background = *index;
    }
    return painted(seed, session.brush_glyph, glyph_color, background, session.writes) != seed;
}

void fill(Session& session, std::int32_t x, std::int32_t y) {
    const Cell seed = session.current_cel()->at(std::uint32_t(x), std::uint32_t(y));
    const Brush brush = session.brush_cells({{x, y}}, session.brush_glyph);
    const FillScope scope = session.fill_scope;
    const bool every_frame = scope.everywhere && scope.all_frames;
    const std::size_t first = every_frame ? 0 : session.current_frame;
    const std::size_t end = every_frame ? session.document.frames.size() : session.current_frame + 1;
    std::vector<Op> ops;
    for (std::size_t frame = first; frame < end; ++frame)
        if (auto op = fill_op(session, frame, x, y, seed, brush)) ops.push_back(std::move(*op));
    if (ops.empty()) return;
    if (session.grouping) {
        for (Op& op : ops) session.record_and_mark(std::move(op));
        return;
    }
    session.record_as_one_step(
        [&] { session.apply_ops(std::move(ops), session.current_layer, session.current_frame); });
}

void pick(Session& session, std::int32_t x, std::int32_t y) {
    const Grid* cel = session.current_cel();
    if (!cel || !cel->contains(x, y)) return;
    const Cell cell = cel->at(std::uint32_t(x), std::uint32_t(y));
    if (cell.is_empty()) return;
    session.brush_glyph = cell.glyph ? std::optional(cell.glyph->id) : std::nullopt;
    if (cell.glyph) session.glyph_color = cell.glyph->color;
    session.background_color = cell.background;
    session.picked_glyph_color.reset();
    session.picked_background_color.reset();
}

}  // namespace

void record_erase_hint(Session& session) {
    if (session.writes.glyph || session.writes.background) {
        session.erase_hint.reset();
        return;
    }
    session.erase_hint = EraseHint{session.change_counter, session.current_layer, session.current_frame,
                                   session.left_tool,      session.right_tool,    session.writes};
}

Brush Session::brush_cells(const Points& points, std::optional<GlyphId> glyph) {
    WrittenColors written;
    if (const Grid* cel = current_cel()) {
        for (const Point p : points) {
            if (!cel->contains(p.x, p.y)) continue;
            const WrittenColors here =
                written_colors(cel->at(std::uint32_t(p.x), std::uint32_t(p.y)), writes, glyph.has_value());
            written.glyph_color |= here.glyph_color;
            written.background |= here.background;
            if (written.glyph_color && written.background) break;
        }
    }
    // A colour chosen in the picker enters the palette only when a stroke
    // really writes it.
    if (!current_layer_locked()) {
        if (written.glyph_color)
            if (const auto picked = std::exchange(picked_glyph_color, std::nullopt))
                glyph_color = find_or_add_color(*picked);
        if (written.background)
            if (const auto picked = std::exchange(picked_background_color, std::nullopt))
                background_color = find_or_add_color(*picked);
    }
    return Brush{glyph, background_color, glyph_color, writes};
}

std::optional<Op> Session::paint_cells_op(std::size_t frame, const Points& points, const Brush& brush) const {
    return cells_op(*this, frame, points, [&brush](const Cell& old) {
        return painted(old, brush.glyph, brush.glyph_color, brush.background, brush.writes);
    });
}

std::optional<Op> Session::erase_cells_op(std::size_t frame, const Points& points, const Writes& erase) const {
    return cells_op(*this, frame, points, [&erase](const Cell& old) { return erased(old, erase); });
}

std::optional<Op> Session::clear_rect_op(std::size_t frame, const CellRect& rect) const {
    const Grid* cel = writable_cel(*this, frame);
    if (!cel) return std::nullopt;
    const std::uint32_t width = cel->width;
    const auto right = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{rect.x} + rect.width, width));
    const auto bottom =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{rect.y} + rect.height, cel->height));
    const Writes everything{true, true, true};
    return changes_op(
        *this, frame, *cel,
        [&](auto&& visit) {
            for (std::uint32_t row = rect.y; row < bottom; ++row)
                for (std::uint32_t column = rect.x; column < right; ++column) visit(column, row);
        },
        [&everything](const Cell& old) { return erased(old, everything); });
}

void Session::paint_points(const Points& points) {
    const Brush brush = brush_cells(points, brush_glyph);
    if (auto op = paint_cells_op(current_frame, points, brush)) record_and_mark(std::move(*op));
}

void Session::pointer_pressed(PointerButton button, std::int32_t x, std::int32_t y) {
    if (gesture)
        if (const PointerGesture* held = gesture->pointer(); held && held->button != button) return;
    Tool tool = left_tool;
    if (button == PointerButton::Right) {
        if (floating) return;
        text_cursor.reset();
        tool = right_tool;
    }
    end_grouped_or_glyph_stroke();
    x = clamp_pointer(x);
    y = clamp_pointer(y);
    if (tool != Tool::Select && cancel_floating()) abandon_selection_drag();
    // A fill that would change nothing does nothing at all, not even a gesture.
    if (tool == Tool::Fill && !fill_changes_seed(*this, x, y)) return;

    commit_palette_edit();
    erase_hint.reset();
    end_gesture();

    PointerGesture pressed{selection, x, y, x, y, button, false, tool};
    if (tool == Tool::Select && (floating || selection)) {
        pressed.grabbed = floating || selection->contains(x, y);
        begin_gesture(pressed);
        if (pressed.grabbed)
            lift_selection(x, y);
        else
            selection.reset();
        return;
    }
    begin_gesture(pressed);
    switch (tool) {
        case Tool::Pencil:
            paint_points({{x, y}});
            break;
        case Tool::Eraser:
            record_erase_hint(*this);
            erase_points(*this, {{x, y}});
            break;
        case Tool::Line:
        case Tool::Rectangle:
            break;  // the gesture holds the anchor until the release
        case Tool::Fill:
            fill(*this, x, y);
            break;
        case Tool::ColorPicker:
            pick(*this, x, y);
            break;
        case Tool::Select:
            selection.reset();
            break;
        case Tool::Text: {
            const Grid* cel = current_cel();
            text_cursor = cel && cel->contains(x, y) ? std::optional(TextCursor{x, y, x}) : std::nullopt;
            break;
        }
    }
}

void Session::pointer_dragged(std::int32_t x, std::int32_t y) {
    PointerGesture* held = gesture ? gesture->pointer() : nullptr;
    if (!held) return;
    x = clamp_pointer(x);
    y = clamp_pointer(y);
    const Point previous{held->last_x, held->last_y};
    held->last_x = x;
    held->last_y = y;
    switch (held->tool) {
        // Only the segment from the previous cell, so a fast drag leaves no gaps.
        case Tool::Pencil:
            paint_points(line_points(previous.x, previous.y, x, y));
            break;
        case Tool::Eraser:
            erase_points(*this, line_points(previous.x, previous.y, x, y));
            break;
        case Tool::Select:
            if (held->grabbed && floating) move_floating(*floating, x - previous.x, y - previous.y);
            break;
        default:
            break;
    }
}

void Session::pointer_released(PointerButton button, std::int32_t x, std::int32_t y) {
    const PointerGesture* held = gesture ? gesture->pointer() : nullptr;
    if (!held || held->button != button) return;
    const PointerGesture released = *held;
    end_gesture();  // closes a Pencil or Eraser stroke's step: the whole stroke is one undo step
    x = clamp_pointer(x);
    y = clamp_pointer(y);
    switch (released.tool) {
        case Tool::Line:
        case Tool::Rectangle: {
            const Points points = released.tool == Tool::Line
                                      ? line_points(released.anchor_x, released.anchor_y, x, y)
                                      : rectangle_points(released.anchor_x, released.anchor_y, x, y);
            const Brush brush = brush_cells(points, brush_glyph);
            if (auto op = paint_cells_op(current_frame, points, brush)) apply_edit(std::move(*op));
            break;
        }
        case Tool::Select:
            if (!released.grabbed) {
                selection = clip_to_canvas(released.anchor_x, released.anchor_y, x, y, document.width, document.height);
            } else if (floating) {
                move_floating(*floating, x - released.last_x, y - released.last_y);
                // A pasted block stays floating until it is applied.
                if (floating->lifted) stamp_floating();
            }
            break;
        default:
            break;
    }
}

std::optional<RgbCell> Session::tool_preview_cell(Tool tool, std::int32_t x, std::int32_t y) const {
    const Grid* cel = current_cel();
    if (!cel || !cel->contains(x, y)) return std::nullopt;
    const Palette& palette = document.palette;
    auto lookup = [&palette](ColorId id) -> std::optional<Rgb> {
        return id < palette.size() ? std::optional(palette[id]) : std::nullopt;
    };
    const Cell& cell = cel->at(std::uint32_t(x), std::uint32_t(y));
    RgbCell old;
    if (cell.glyph) {
        const auto color = lookup(cell.glyph->color);
        if (!color) return std::nullopt;
        old.glyph = RgbGlyph{cell.glyph->id, *color};
    }
    if (cell.background) {
        old.background = lookup(*cell.background);
        if (!old.background) return std::nullopt;
    }
    switch (tool) {
        case Tool::Pencil:
        case Tool::Line:
        case Tool::Rectangle:
        case Tool::Fill: {
            const auto color = picked_glyph_color ? picked_glyph_color : lookup(glyph_color);
            if (!color) return std::nullopt;
            const auto background = picked_background_color ? picked_background_color
                                    : background_color      ? lookup(*background_color)
                                                            : std::nullopt;
            return painted(old, brush_glyph, *color, background, writes);
        }
        case Tool::Eraser:
            return erased(old, writes);
        default:
            return std::nullopt;
    }
}

}  // namespace vorlatine
