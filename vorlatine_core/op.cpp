/*
 * Applies an op to a document and returns its inverse, the changed region and whether anything
 * really changed. apply_op picks the overload for the op's type; frame, layer and cell list ops
 * are passed on to functions elsewhere. The overloads worked out here check the whole op before
 * the first write, so a refusal leaves the document as it was. They then exchange new values for
 * old ones, and the old ones become the inverse. The Document methods at the end check incoming
 * cels and find the cells that show a glyph.
 */
#include "vorlatine_core/op.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "vorlatine_core/document/timeline.hpp"
#include "vorlatine_core/op/set_cells.hpp"

namespace vorlatine {

namespace {

// A cell may enter the document when its glyph is in the font and both colours
// are in the palette.
std::expected<void, OpError> check_cell(CellCheck& check, const Cell& c) {
    if (const auto fault = check(c))
        return refuse(fault->kind == CellFault::UnknownGlyph ? OpError::UnknownGlyph : OpError::UnknownColor,
                      fault->value);
    return {};
}

// `known`: the sorted versions of cells already taken, which need no look.
std::expected<void, OpError> check_grid_cells(const Document& doc, const std::vector<Grid>& cels,
                                              const std::vector<std::uint64_t>& known = {}) {
    // One check serves all the cels, so the font and palette size are taken once and not per cell.
    CellCheck check(*doc.font, doc.palette.size());
    for (const Grid& cel : cels) {
        // The binary search relies on the caller having sorted the list; with the default empty
        // list every cel is looked at.
        if (std::ranges::binary_search(known, cel.cells.version())) continue;
        for (const Cell& c : *cel.cells)
            if (auto ok = check_cell(check, c); !ok) return ok;
    }
    return {};
}

std::expected<AppliedOp, OpError> apply(Document& doc, SetFrameDuration op) {
    if (op.frame >= doc.frames.size()) return refuse(OpError::IndexOutOfRange);
    // Setting the value already there is not refused: it succeeds with an inverse but reports no
    // change.
    const std::uint32_t old = std::exchange(doc.frames[op.frame].duration_ms, op.duration_ms);
    const bool changed = old != op.duration_ms;
    return AppliedOp{SetFrameDuration{op.frame, old}, all_if(changed), changed};
}

std::expected<AppliedOp, OpError> apply(Document& doc, SetLayer op) {
    if (op.layer >= doc.layers.size()) return refuse(OpError::IndexOutOfRange);
    Layer& layer = doc.layers[op.layer];
    // Compared before the next statement moves the new name out of op and the old one out of the
    // layer.
    const bool changed = layer.name != op.name || layer.visible != op.visible || layer.locked != op.locked;
    // The old flags are copied into the inverse here, so both assignments must stay below.
    SetLayer inverse{op.layer, std::exchange(layer.name, std::move(op.name)), layer.visible, layer.locked};
    layer.visible = op.visible;
    layer.locked = op.locked;
    return AppliedOp{std::move(inverse), all_if(changed), changed};
}

std::expected<AppliedOp, OpError> apply(Document& doc, SetCells op) { return apply_set_cells(doc, std::move(op)); }

std::expected<AppliedOp, OpError> apply(Document& doc, SetPaletteEntry op) {
    if (op.index >= doc.palette.size()) return refuse(OpError::UnknownColor, op.index);
    const Rgb old = std::exchange(doc.palette[op.index], op.color);
    const bool changed = old != op.color;
    return AppliedOp{SetPaletteEntry{op.index, old}, all_if(changed), changed};
}

// `region_of` gives the glyph's region once the pixels are written.
template <class RegionOf>
std::expected<AppliedOp, OpError> apply_pixels(Document& doc, SetGlyphPixels op, RegionOf&& region_of) {
    const Glyph* glyph = doc.font->glyph(op.glyph);
    if (!glyph) return refuse(OpError::UnknownGlyph, op.glyph);
    const Bitmap& bitmap = *glyph->bitmap;
    // Compares with the bitmap as it stands, not with the final result: writing 1 and then 0 to a
    // pixel that holds 0 still counts as a difference.
    bool any_differs = false;
    for (const auto& [index, value] : op.pixels) {
        if (index >= bitmap.size()) return refuse(OpError::OutsideBounds);
        any_differs = any_differs || bitmap[index] != value;
    }
    // Returning before make_mut spares a shared font a copy when nothing would differ.
    if (!any_differs) return AppliedOp{SetGlyphPixels{op.glyph, {}}, ChangedRegion::empty(), false};

    // Unshares the font first and then this glyph's bitmap. The references taken above may point
    // at the old shared data, so they are not used from here on. glyph_mut finds the glyph because
    // the lookup above did.
    Bitmap& pixels = doc.font.make_mut().glyph_mut(op.glyph)->bitmap.make_mut();
    for (auto& [index, value] : op.pixels) std::swap(pixels[index], value);
    // Needed when an index occurs twice. A pixel holding 0 with writes 1 then 2 leaves the swapped
    // list as 0, 1; reversed to 1, 0 it ends on the original 0 when undone.
    std::reverse(op.pixels.begin(), op.pixels.end());
    return AppliedOp{SetGlyphPixels{op.glyph, std::move(op.pixels)}, region_of(op.glyph), true};
}

std::expected<AppliedOp, OpError> apply(Document& doc, SetGlyphPixels op) {
    // This way of finding the region walks all the document's cels.
    return apply_pixels(doc, std::move(op), [&doc](GlyphId glyph) { return doc.glyph_region(glyph); });
}

std::expected<AppliedOp, OpError> apply(Document& doc, SetFont op) {
    const Font& next = *op.font;
    // Only the glyphs: the colours were checked when the cells went in.
    CellCheck check(next, doc.palette.size());
    for (const Grid& cel : doc.cels)
        for (const Cell& c : *cel.cells)
            if (c.glyph && !check.known_glyph(c.glyph->id)) return refuse(OpError::UnknownGlyph, c.glyph->id);
    // Shared storage settles equality without comparing the glyphs one by one.
    if (op.font.same(doc.font)) return AppliedOp{SetFont{doc.font}, ChangedRegion::empty(), false};
    // Must be known before the exchange, while the document still holds the old font.
    const bool changed = !Font::eq(next, *doc.font);
    SetFont inverse{std::exchange(doc.font, std::move(op.font))};
    return AppliedOp{std::move(inverse), all_if(changed), changed};
}

std::expected<AppliedOp, OpError> apply(Document& doc, ResizeCanvas op) {
    const auto mismatch = refuse(OpError::CelsMismatch, static_cast<std::uint32_t>(op.cels.size()));
    // The subtraction is unsigned, so a size of 0 wraps to the largest value and is refused by the
    // same comparison, while max_canvas_size itself passes.
    if (op.width - 1 >= max_canvas_size || op.height - 1 >= max_canvas_size) return mismatch;
    if (op.cels.size() != doc.cels.size()) return mismatch;
    for (const Grid& cel : op.cels)
        if (cel.width != op.width || cel.height != op.height) return mismatch;
    if (auto ok = check_grid_cells(doc, op.cels); !ok) return std::unexpected(ok.error());

    const bool resized = op.width != doc.width || op.height != doc.height;
    // The cels are compared only when the size stayed the same, and before the exchange moves the
    // old ones into the inverse.
    const bool changed = resized || !cels_equal(doc.cels, op.cels);
    ResizeCanvas inverse{doc.width, doc.height, std::exchange(doc.cels, std::move(op.cels))};
    doc.width = op.width;
    doc.height = op.height;
    return AppliedOp{std::move(inverse), all_if(changed), changed};
}

std::expected<AppliedOp, OpError> apply(Document& doc, SetCellShape op) {
    const CellShape old = std::exchange(doc.cell_shape, op.shape);
    const bool changed = old != op.shape;
    return AppliedOp{SetCellShape{old}, all_if(changed), changed};
}

std::expected<AppliedOp, OpError> apply(Document& doc, FrameChange op) {
    return apply_frame_change(doc, std::move(op));
}
std::expected<AppliedOp, OpError> apply(Document& doc, LayerChange op) {
    return apply_layer_change(doc, std::move(op));
}
std::expected<AppliedOp, OpError> apply(Document& doc, ReorderFrame op) {
    return apply_reorder_frame(doc, std::move(op));
}
std::expected<AppliedOp, OpError> apply(Document& doc, ReorderLayer op) { return apply_reorder_layer(doc, op); }

}  // namespace

// Only the last three kinds read value: a glyph identifier, a palette index or a count of cels.
ErrorText OpError::describe() const {
    switch (kind) {
        case IndexOutOfRange:
            return {"index out of range", "IndexOutOfRange"};
        case OutsideBounds:
            return {"position outside the bounds", "OutsideBounds"};
        case UnknownGlyph:
            return {fmt::format("unknown glyph {}", value), "UnknownGlyph(" + glyph_id_debug(value) + ")"};
        case UnknownColor:
            return {fmt::format("unknown color {}", value), fmt::format("UnknownColor({})", value)};
        case CelsMismatch:
            return {fmt::format("{} cels do not fit the document", value), fmt::format("CelsMismatch({})", value)};
    }
    return {};
}

std::expected<AppliedOp, OpError> apply_op(Document& document, Op op) {
    return std::visit([&](auto&& kind) { return apply(document, std::move(kind)); }, std::move(op));
}

// Does the same as the overload above except for SetGlyphPixels, where the caller's function
// supplies the region in place of the full walk. It is called after the pixels are written, and
// not at all when none differ.
std::expected<AppliedOp, OpError> apply_op(Document& document, Op op, const GlyphRegionOf& glyph_region) {
    SetGlyphPixels* pixels = std::get_if<SetGlyphPixels>(&op);
    if (!pixels) return apply_op(document, std::move(op));
    return apply_pixels(document, std::move(*pixels), [&](GlyphId glyph) { return glyph_region(document, glyph); });
}

std::expected<void, OpError> Document::check_cels(const std::vector<Grid>& new_cels, std::size_t expected_count) const {
    // The error carries the number of cels handed in, also when the fault is the size of one of
    // them.
    const auto mismatch = refuse(OpError::CelsMismatch, static_cast<std::uint32_t>(new_cels.size()));
    if (new_cels.size() != expected_count) return mismatch;
    for (const Grid& cel : new_cels)
        if (cel.width != width || cel.height != height) return mismatch;
    // A cel that shares its cells with one of the document's own, as a duplicated frame's cels do, holds only
    // cells the document took already: only the others are looked at.
    std::vector<std::uint64_t> own;
    own.reserve(cels.size());
    for (const Grid& cel : cels) own.push_back(cel.cells.version());
    std::ranges::sort(own);
    return check_grid_cells(*this, new_cels, own);
}

ChangedRegion Document::glyph_region(GlyphId glyph) const {
    ChangedRegion region;
    for (const Grid& cel : cels) {
        const std::vector<Cell>& cells = *cel.cells;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // The presence test has to come first: an absent glyph has identifier 0 and would
            // otherwise match glyph 0.
            if (!cells[i].glyph || cells[i].glyph->id != glyph) continue;
            // Cells are row-major: in a grid 80 wide, index 165 is column 5 of row 2.
            region.add_cell(static_cast<std::uint32_t>(i % width), static_cast<std::uint32_t>(i / width));
        }
    }
    return region;
}

std::vector<CellChange> changed_cells(const CellsByRow& cells, const Grid& grid) {
    std::vector<CellChange> out;
    for (const auto& [position, cell] : cells) {
        const auto [row, column] = position;
        // The key holds the row first, while get takes the column first. A position outside the
        // grid gives null and is still listed as a change, so the result may hold positions the
        // grid lacks.
        const Cell* old = grid.get(column, row);
        if (old && *old == cell) continue;
        out.push_back(CellChange{cell, column, row});
    }
    return out;
}

}  // namespace vorlatine
