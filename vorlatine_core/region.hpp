#pragma once
// Which cells of the canvas may look different after a change, and the
// per-view slots that collect it until each view redraws.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlatine {

using TileMask = std::array<std::uint32_t, 32>;  // bit c of word r: cells 32c.. x 32r..

struct ChangedRegion {
    enum class Kind : std::uint8_t { Empty = 0, Rect = 1, Tiles = 2, All = 3 };

    Kind kind = Kind::Empty;
    std::uint32_t x = 0, y = 0, width = 0, height = 0;  // Rect
    TileMask tiles{};                                   // Tiles

    static ChangedRegion empty() { return {}; }
    static ChangedRegion all() { return {Kind::All}; }
    static ChangedRegion rect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
        return {Kind::Rect, x, y, width, height};
    }
    static ChangedRegion tile_mask(const TileMask& mask) { return {Kind::Tiles, 0, 0, 0, 0, mask}; }

    bool is_empty() const { return kind == Kind::Empty; }

    // A region covering both; rectangles stay exact up to 1024 cells.
    static ChangedRegion union_of(ChangedRegion a, ChangedRegion b);
    // Unites the 1 x 1 rectangle at (x, y) into this region, as union_of
    // would; the common cases of a long run of cells (a cell inside the
    // rectangle so far, a cell of a tile mask) cost a test or two.
    void add_cell(std::uint32_t cx, std::uint32_t cy) {
        if (kind == Kind::Tiles) {
            if (cx < 1024 && cy < 1024) tiles[cy / 32] |= 1u << (cx / 32);
            return;
        }
        if (kind == Kind::Rect && cx >= x && cx - x < width && cy >= y && cy - y < height) return;
        add_cell_slowly(cx, cy);
    }

    // Sets the bit of every 32 x 32 tile the rectangle touches.
    static void mark_tiles(TileMask& mask, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);

    bool operator==(const ChangedRegion&) const = default;

private:
    void add_cell_slowly(std::uint32_t cx, std::uint32_t cy);
};

// Slot indexes of the views that redraw from changed regions.
inline constexpr std::size_t canvas_region_slot = 0;
inline constexpr std::size_t onion_region_slot = 1;
inline constexpr std::size_t preview_region_slot = 2;

// Unites a region into every slot.
void add_to_region_slots(std::vector<ChangedRegion>& slots, const ChangedRegion& region);
// Takes a view's slot (extending the list with All first) and leaves it Empty.
ChangedRegion take_region_slot(std::vector<ChangedRegion>& slots, std::size_t index);

}  // namespace vorlatine
