/*
 * Tests how changed regions merge and how they are handed to their consumers. A region is empty,
 * everything, one rectangle or a mask of 32 by 32 cell tiles, and the tables pin down where a
 * union switches from rectangle to mask. The last test follows the slots, each of which gathers
 * changes until it is taken.
 */
#include "vorlatine_core/region.hpp"

#include <gtest/gtest.h>

namespace vorlatine {
namespace {

using R = ChangedRegion;

TileMask tiles_with(std::initializer_list<std::pair<int, int>> tiles) {
    TileMask m{};
    // One word for each tile row, one bit for each tile column.
    for (auto [col, row] : tiles) m[row] |= 1u << col;
    return m;
}

TEST(ChangedRegion, Union) {
    struct Case {
        const char* name;
        R a, b, expected;
    };
    TileMask row0{};
    row0[0] = 0xFFFFFFFFu;
    // The limit applies to the box around both rectangles. Corners (0,0) and (31,31) span 32 x 32
    // = 1024 cells and stay a rectangle, while (32,31) makes it 33 x 32 = 1056 and gives tiles.
    // Cell (40,70) falls in tile 40 / 32 = 1, 70 / 32 = 2. Column 1024 would be tile 32, beyond
    // the mask, so only row0 remains.
    const Case cases[] = {
        {"empty keeps rect", R::empty(), R::rect(5, 5, 1, 1), R::rect(5, 5, 1, 1)},
        {"rect keeps empty", R::rect(5, 5, 1, 1), R::empty(), R::rect(5, 5, 1, 1)},
        {"big rect stays with empty", R::rect(0, 0, 100, 100), R::empty(), R::rect(0, 0, 100, 100)},
        {"all absorbs", R::all(), R::rect(1, 1, 1, 1), R::all()},
        {"all absorbs tiles", R::tile_mask(tiles_with({{0, 0}})), R::all(), R::all()},
        {"1024 cells stay a rect", R::rect(0, 0, 1, 1), R::rect(31, 31, 1, 1), R::rect(0, 0, 32, 32)},
        {"1025 cells become tiles", R::rect(0, 0, 1, 1), R::rect(32, 31, 1, 1),
         R::tile_mask(tiles_with({{0, 0}, {1, 0}}))},
        {"a row of 1024", R::rect(0, 0, 1, 1), R::rect(1023, 0, 1, 1), R::rect(0, 0, 1024, 1)},
        {"past the canvas", R::rect(0, 0, 1024, 1), R::rect(1024, 0, 1, 1), R::tile_mask(row0)},
        {"rect into tiles", R::rect(40, 70, 1, 1), R::tile_mask(tiles_with({{0, 0}})),
         R::tile_mask(tiles_with({{0, 0}, {1, 2}}))},
        {"tiles or tiles", R::tile_mask(tiles_with({{3, 4}})), R::tile_mask(tiles_with({{0, 0}})),
         R::tile_mask(tiles_with({{0, 0}, {3, 4}}))},
    };
    for (const auto& c : cases) EXPECT_EQ(R::union_of(c.a, c.b), c.expected) << c.name;
}

TEST(ChangedRegion, MarkTiles) {
    struct Case {
        std::uint32_t x, y, w, h;
        TileMask expected;
    };
    TileMask row0{};
    // Cell 512 starts tile column 16, so bits 16 to 31 are set.
    row0[0] = 0xFFFF0000u;
    const Case cases[] = {
        {40, 40, 0, 10, {}},
        {40, 40, 10, 0, {}},
        {30, 0, 4, 1, tiles_with({{0, 0}, {1, 0}})},
        {1024, 0, 5, 5, {}},
        {512, 0, UINT32_MAX, 1, row0},  // saturates instead of wrapping
        {0, 31, 1, 2, tiles_with({{0, 0}, {0, 1}})},
    };
    for (const auto& c : cases) {
        TileMask m{};
        R::mark_tiles(m, c.x, c.y, c.w, c.h);
        EXPECT_EQ(m, c.expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST(RegionSlots, TakingExtendsWithAllAndEmptiesTheSlot) {
    std::vector<R> slots{R::empty()};
    // Taking a slot beyond the end grows the list. New slots start as everything, so a consumer
    // that has never drawn gets a full redraw.
    R taken = take_region_slot(slots, preview_region_slot);
    EXPECT_EQ(taken, R::all());
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[1], R::all());
    EXPECT_EQ(slots[2], R::empty());

    add_to_region_slots(slots, R::rect(2, 3, 1, 1));
    EXPECT_EQ(slots[0], R::rect(2, 3, 1, 1));
    // Slot 1 was never taken and still holds everything, which absorbs the rectangle.
    EXPECT_EQ(slots[1], R::all());
    EXPECT_EQ(slots[2], R::rect(2, 3, 1, 1));
    EXPECT_EQ(take_region_slot(slots, canvas_region_slot), R::rect(2, 3, 1, 1));
    EXPECT_EQ(slots[0], R::empty());
}

}  // namespace
}  // namespace vorlatine
