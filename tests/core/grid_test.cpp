/*
 * Checks a grid of cells and the cell type itself. A grid keeps its cells in one shared row-major
 * vector: copies of the grid point to the same vector, and a write that lands inside gives the
 * writer its own vector if another grid still uses the old one. The two parts of a cell read and
 * assign like optionals, with one reserved colour value standing for absence.
 */
#include "vorlatine_core/grid.hpp"

#include <gtest/gtest.h>

#include "core/edit_fixture.hpp"

namespace vorlatine {
namespace {

using testing::glyph_cell;

TEST(Grid, NewGridIsEmptyAndRowMajor) {
    Grid g = Grid::create(3, 2);
    ASSERT_EQ(g.cells->size(), 6u);
    for (const Cell& c : *g.cells) EXPECT_TRUE(c.is_empty());
    g.set(2, 1, glyph_cell(4, 1));
    // Row 1, column 2 of a 3-wide grid is index 5.
    EXPECT_EQ((*g.cells)[1 * 3 + 2], glyph_cell(4, 1));
}

TEST(Grid, SetOutsideDoesNothingAndKeepsSharing) {
    Grid g = Grid::create(4, 4);
    Grid copy = g;
    // One step past each of the four sides. A write outside must be noticed before the shared
    // vector is copied, as the sharing check below shows.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 4}}) {
        EXPECT_FALSE(g.set(x, y, glyph_cell(1, 1)).has_value()) << x << "," << y;
    }
    EXPECT_TRUE(g.cells.same(copy.cells));
}

TEST(Grid, WriteToSharedGridLeavesTheCopyUnchanged) {
    Grid g = Grid::create(2, 2);
    g.set(0, 0, glyph_cell(1, 2));
    Grid copy = g;
    ASSERT_TRUE(g.cells.same(copy.cells));
    auto old = g.set(0, 0, glyph_cell(9, 3));
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(*old, glyph_cell(1, 2));
    EXPECT_FALSE(g.cells.same(copy.cells));
    EXPECT_EQ(copy.at(0, 0), glyph_cell(1, 2));
    EXPECT_EQ(g.at(0, 0), glyph_cell(9, 3));
    // A grid that holds its vector alone writes in place.
    const Cell* before = &g.at(0, 0);
    g.set(0, 0, glyph_cell(5, 5));
    EXPECT_EQ(before, &g.at(0, 0));
}

TEST(Grid, ResizedMovesCellsAndDropsOutside) {
    Grid g = Grid::create(3, 1);
    g.set(0, 0, glyph_cell(1, 0));
    g.set(1, 0, glyph_cell(2, 0));
    g.set(2, 0, glyph_cell(3, 0));
    // The offset is added to a cell's position: with -1 the cell at column 1 moves to 0, the one
    // at 0 falls outside, and the freed column 2 is empty.
    Grid left = g.resized(3, 1, -1, 0);
    EXPECT_EQ(left.at(0, 0), glyph_cell(2, 0));
    EXPECT_EQ(left.at(1, 0), glyph_cell(3, 0));
    EXPECT_TRUE(left.at(2, 0).is_empty());

    Grid bigger = g.resized(5, 2, 1, 1);
    EXPECT_TRUE(bigger.at(0, 1).is_empty());
    EXPECT_EQ(bigger.at(1, 1), glyph_cell(1, 0));
    EXPECT_EQ(bigger.at(3, 1), glyph_cell(3, 0));
    EXPECT_TRUE(bigger.at(1, 0).is_empty());
    EXPECT_EQ(g.at(0, 0), glyph_cell(1, 0));  // the source is untouched
}

TEST(Cell, EqualityComparesBothParts) {
    EXPECT_EQ(Cell{}, Cell{});
    EXPECT_NE(glyph_cell(1, 2), glyph_cell(1, 3));
    EXPECT_NE(glyph_cell(1, 2), glyph_cell(2, 2));
    // Colour 0 is a real background, distinct from none.
    EXPECT_NE((Cell{std::nullopt, 0}), Cell{});
    // 4294967295 is an ordinary identifier, not a marker for "no glyph".
    EXPECT_FALSE(glyph_cell(UINT32_MAX, 0).is_empty());
}

TEST(Cell, PartsReadAndWriteAsOptionals) {
    Cell cell{CellGlyph{7, 3}, ColorId{5}};
    ASSERT_TRUE(cell.glyph.has_value());
    EXPECT_EQ(cell.glyph->id, 7u);
    EXPECT_EQ((*cell.glyph).color, 3u);
    EXPECT_EQ(cell.glyph, (CellGlyph{7, 3}));
    EXPECT_EQ(std::optional<CellGlyph>(cell.glyph), (CellGlyph{7, 3}));
    EXPECT_EQ(*cell.background, 5u);
    EXPECT_EQ(std::optional<ColorId>(cell.background), 5u);

    cell.glyph = std::nullopt;
    cell.background = std::optional<ColorId>{};
    EXPECT_FALSE(cell.glyph);
    EXPECT_FALSE(cell.background);
    EXPECT_EQ(std::optional<CellGlyph>(cell.glyph), std::nullopt);
    EXPECT_EQ(cell, Cell{});

    cell.background = 0;
    EXPECT_EQ(cell.background, ColorId{0});
    EXPECT_NE(cell, Cell{});
}

TEST(Cell, TheLargestColorMeansNoneAndEveryOtherIsKept) {
    // A glyph without colour is no glyph, whatever its identifier said.
    EXPECT_EQ((Cell{CellGlyph{9, no_color}, std::nullopt}), Cell{});
    EXPECT_TRUE((Cell{CellGlyph{9, no_color}, no_color}).is_empty());
    // no_color marks an absent part, so the colour just below it is the largest that can be
    // stored; the glyph identifier has no such reserved value.
    const ColorId largest = no_color - 1;
    const Cell kept{CellGlyph{UINT32_MAX, largest}, largest};
    EXPECT_EQ(kept.glyph, (CellGlyph{UINT32_MAX, largest}));
    EXPECT_EQ(kept.background, largest);
    // A palette of that size has indexes 0 to no_color - 1, so the marker can't be the index of a
    // colour in it.
    EXPECT_EQ(max_palette_size, std::uint64_t{no_color});
}

}  // namespace
}  // namespace vorlatine
