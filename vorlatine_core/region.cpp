/*
 * Joins changed areas into one region, exact while small and a mask of 32 x 32 tiles beyond that.
 * Single cells that add_cell cannot settle itself arrive as 1 x 1 rectangles and go through
 * union_of like larger areas. The slot functions keep one such region per view: a change is united
 * into every slot, and a view empties its own by taking it.
 */
#include "vorlatine_core/region.hpp"

#include <algorithm>

namespace vorlatine {

namespace {

// Stops at UINT32_MAX instead of wrapping: start 4294967290 with length 10 gives 4294967295, not
// 4, so an end never falls before its start.
std::uint32_t saturating_end(std::uint32_t start, std::uint32_t length) {
    const std::uint64_t end = std::uint64_t{start} + length;
    return end > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(end);
}

void mark(TileMask& mask, const ChangedRegion& r) { ChangedRegion::mark_tiles(mask, r.x, r.y, r.width, r.height); }

}  // namespace

ChangedRegion ChangedRegion::union_of(ChangedRegion a, ChangedRegion b) {
    if (a.kind == Kind::Empty) return b;
    if (b.kind == Kind::Empty) return a;
    if (a.kind == Kind::All || b.kind == Kind::All) return all();
    if (a.kind == Kind::Rect && b.kind == Kind::Rect) {
        const std::uint32_t x0 = std::min(a.x, b.x);
        const std::uint32_t y0 = std::min(a.y, b.y);
        const std::uint32_t right = std::max(saturating_end(a.x, a.width), saturating_end(b.x, b.width));
        const std::uint32_t bottom = std::max(saturating_end(a.y, a.height), saturating_end(b.y, b.height));
        const std::uint32_t w = right - x0;
        const std::uint32_t h = bottom - y0;
        // Cells (0, 0) and (31, 31) span 32 x 32 = 1024 and stay a rectangle; (0, 0) and (32, 31)
        // span 33 x 32 = 1056 and become bits 0 and 1 of word 0.
        if (std::uint64_t{w} * h <= 1024) return rect(x0, y0, w, h);
        TileMask mask{};
        mark(mask, a);
        mark(mask, b);
        return tile_mask(mask);
    }
    if (a.kind == Kind::Tiles && b.kind == Kind::Tiles) {
        for (std::size_t i = 0; i < a.tiles.size(); ++i) a.tiles[i] |= b.tiles[i];
        return a;
    }
    // Only one Tiles and one Rect can be left here, in either order.
    ChangedRegion& tiles = a.kind == Kind::Tiles ? a : b;
    const ChangedRegion& r = a.kind == Kind::Tiles ? b : a;
    mark(tiles.tiles, r);
    return tiles;
}

void ChangedRegion::add_cell_slowly(std::uint32_t cx, std::uint32_t cy) { *this = union_of(*this, rect(cx, cy, 1, 1)); }

void ChangedRegion::mark_tiles(TileMask& mask, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                               std::uint32_t height) {
    if (width == 0 || height == 0) return;
    const std::uint32_t right = std::min<std::uint32_t>(saturating_end(x, width), 1024);
    const std::uint32_t bottom = std::min<std::uint32_t>(saturating_end(y, height), 1024);
    const std::uint32_t col_end = (right + 31) / 32;
    const std::uint32_t row_end = (bottom + 31) / 32;
    std::uint32_t bits = 0;
    for (std::uint32_t c = x / 32; c < col_end; ++c) bits |= 1u << c;
    // An x of 1024 or more starts at column 32 or later while col_end is at most 32, so no bit is
    // set and no shift reaches the word's width.
    if (bits == 0) return;
    for (std::uint32_t r = y / 32; r < row_end; ++r) mask[r] |= bits;
}

void add_to_region_slots(std::vector<ChangedRegion>& slots, const ChangedRegion& region) {
    for (ChangedRegion& slot : slots) slot = ChangedRegion::union_of(slot, region);
}

ChangedRegion take_region_slot(std::vector<ChangedRegion>& slots, std::size_t index) {
    // A view asking for the first time gets All, since changes before that were never collected
    // for it.
    if (slots.size() < index + 1) slots.resize(index + 1, ChangedRegion::all());
    ChangedRegion taken = slots[index];
    slots[index] = ChangedRegion::empty();
    return taken;
}

}  // namespace vorlatine
