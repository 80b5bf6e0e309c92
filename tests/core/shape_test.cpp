/*
 * Checks the points and their order produced by the line and rectangle functions, then which cells
 * a fill reaches. Expected values are compared as whole sequences, so a change of visiting order
 * fails tests even if the same cells are covered. The fill tests build on one another: a table
 * fixes when two cells match, small cels show how matches spread from a seed, and a random test
 * holds flood_fill_marks to the result of flood_fill.
 */
#include "vorlatine_core/shape.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>

namespace vorlatine {
namespace {

// Without a background argument the cell has none, which is a different value from any background
// colour, 0 included.
Cell glyph(GlyphId id, ColorId color, std::optional<ColorId> background = std::nullopt) {
    return Cell{CellGlyph{id, color}, background};
}
Cell background(ColorId color) { return Cell{std::nullopt, color}; }

// The function pointer lets one table cover both shape functions, which take two corner or end
// points in any order.
struct ShapeCase {
    const char* name;
    Points (*shape)(std::int32_t, std::int32_t, std::int32_t, std::int32_t);
    std::int32_t x0, y0, x1, y1;
    Points expected;
};

TEST(Shape, PointOrders) {
    // Lines keep their direction: the reversed one starts at (3, 1). Rectangles sort their
    // corners, so the row given from 4 to 1 comes out from 1 to 4. Their points run column by
    // column, top then bottom, followed by the sides without corners. Outlines one cell wide or
    // high must not list a cell twice.
    const ShapeCase cases[] = {
        {"line right", line_points, 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"line back", line_points, 3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {"line point", line_points, 2, 5, 2, 5, {{2, 5}}},
        {"line diagonal up-left", line_points, 2, 2, 0, 0, {{2, 2}, {1, 1}, {0, 0}}},
        {"line steep", line_points, 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"rect 3x3", rectangle_points, 0, 0, 2, 2, {{0, 0}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 2}, {0, 1}, {2, 1}}},
        {"rect one row", rectangle_points, 4, 1, 1, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"rect one column", rectangle_points, 3, 0, 3, 3, {{3, 0}, {3, 3}, {3, 1}, {3, 2}}},
        {"rect point", rectangle_points, -2, 7, -2, 7, {{-2, 7}}},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(c.shape(c.x0, c.y0, c.x1, c.y1), c.expected) << c.name;
}

TEST(Shape, LinesAreEightConnectedAndEndAtTheTarget) {
    for (auto [x1, y1] : {std::pair{4096, -4096}, {-4096, 1234}, {17, 3}, {-5, -40}}) {
        const Points line = line_points(-3, 2, x1, y1);
        EXPECT_EQ(line.front(), (Point{-3, 2}));
        EXPECT_EQ(line.back(), (Point{x1, y1}));
        // Neighbouring points may differ by at most 1 on each axis but must differ somewhere, so a
        // line has neither gaps nor repeats.
        for (std::size_t i = 1; i < line.size(); ++i) {
            EXPECT_LE(std::abs(line[i].x - line[i - 1].x), 1);
            EXPECT_LE(std::abs(line[i].y - line[i - 1].y), 1);
            EXPECT_NE(line[i], line[i - 1]);
        }
    }
    // The diagonal takes 8192 steps, and the starting point makes it 8193.
    EXPECT_EQ(line_points(-4096, -4096, 4096, 4096).size(), 8193u);
}

TEST(Shape, RectangleOutlineHasEachCellOnce) {
    const Points outline = rectangle_points(5, 9, -2, 1);
    std::set<std::pair<int, int>> unique;
    for (Point p : outline) {
        EXPECT_TRUE(p.x == -2 || p.x == 5 || p.y == 1 || p.y == 9);
        unique.insert({p.x, p.y});
    }
    EXPECT_EQ(unique.size(), outline.size());
    // Columns -2 to 5 give 8 cells for the top and again for the bottom. Rows 1 to 9 less the two
    // corner rows leave 7 for each side, 30 in total.
    EXPECT_EQ(outline.size(), 2u * 8 + 2u * 7);
}

TEST(Fill, SeedOutsideGivesNothing) {
    // Valid cells are x 0 to 3 and y 0 to 2; each seed lies one step past a different edge.
    const Grid cel = Grid::create(4, 3);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}})
        EXPECT_TRUE(flood_fill(cel, x, y, Writes{}).empty()) << x << "," << y;
}

TEST(Fill, EmptyCelIsReachedWholeInStackOrder) {
    const Grid cel = Grid::create(3, 3);
    const Points reached = flood_fill(cel, 1, 1, Writes{true, false, false});
    ASSERT_EQ(reached.size(), 9u);
    // The up neighbour was pushed last, so it is popped first after the seed.
    EXPECT_EQ(reached[0], (Point{1, 1}));
    EXPECT_EQ(reached[1], (Point{1, 0}));
    // From (1, 0) the left neighbour (0, 0) was pushed after the right one.
    EXPECT_EQ(reached[2], (Point{0, 0}));
}

// One table for the match criterion: which toggles join which pairs of cells.
TEST(Fill, MatchCriterionFollowsTheWritesToggles) {
    struct Case {
        Cell a, b;
        Writes writes;
        bool matches;
    };
    // The toggles compare glyph id, glyph colour and background, in that order. Each one switched
    // on adds a condition, and with all three off any two cells match. A missing glyph or
    // background equals only another missing one, so an empty cell matches background(4) by glyph
    // but not background(3) by background.
    const Case cases[] = {
        {glyph(1, 2, 3), glyph(1, 5, 6), {true, false, false}, true},
        {glyph(1, 2), glyph(2, 2), {true, false, false}, false},
        {Cell{}, background(4), {true, false, false}, true},
        {glyph(1, 2), glyph(7, 2), {false, true, false}, true},
        {glyph(1, 2), glyph(1, 3), {false, true, false}, false},
        {glyph(1, 2), Cell{}, {false, true, false}, false},
        {glyph(1, 2, 3), glyph(8, 9, 3), {false, false, true}, true},
        {background(3), Cell{}, {false, false, true}, false},
        {glyph(1, 2, 3), glyph(1, 2, 4), {true, true, true}, false},
        {glyph(1, 2, 3), background(9), {false, false, false}, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cell_matches(cases[i].a, cases[i].b, cases[i].writes), cases[i].matches) << "case " << i;
        // Swapping the two cells must not change the answer.
        EXPECT_EQ(cell_matches(cases[i].b, cases[i].a, cases[i].writes), cases[i].matches) << "case " << i;
    }
}

TEST(Fill, BackgroundOnlyJoinsCellsWithDifferentGlyphs) {
    Grid cel = Grid::create(3, 1);
    cel.set(0, 0, glyph(1, 0, 5));
    cel.set(1, 0, glyph(2, 0, 5));
    cel.set(2, 0, background(6));
    const Points reached = flood_fill(cel, 0, 0, Writes{false, false, true});
    EXPECT_EQ(reached, (Points{{0, 0}, {1, 0}}));
}

TEST(Fill, CornerContactJoinsOnlyMatchEverywhere) {
    // A diagonal wall of glyphs: (2, 0) touches the seed's region only at a corner.
    Grid cel = Grid::create(3, 2);
    cel.set(1, 0, glyph(1, 0));
    cel.set(0, 1, glyph(1, 0));
    cel.set(2, 1, glyph(1, 0));
    const Writes writes{true, false, false};
    // The fill spreads across edges only, so the glyphs at (1, 0) and (0, 1) shut the seed in.
    // match_everywhere takes a cell value instead of a seed and lists its matches row by row.
    const Points touching = flood_fill(cel, 0, 0, writes);
    EXPECT_EQ(touching, (Points{{0, 0}}));
    const Points everywhere = match_everywhere(cel, Cell{}, writes);
    EXPECT_EQ(everywhere, (Points{{0, 0}, {2, 0}, {1, 1}}));
}

TEST(Fill, LargestCanvasFillsWithoutRecursionAndVisitsEachCellOnce) {
    // A serpentine corridor makes the deepest possible path through the cel.
    const std::uint32_t side = 1024;
    Grid cel = Grid::create(side, side);
    // Odd rows are walls with one gap, at the right end in row 1, the left end in row 3 and so on.
    // The fill must cross the full width to get from one open row to the next.
    for (std::uint32_t row = 1; row < side; row += 2)
        for (std::uint32_t x = 0; x < side; ++x)
            if (x != ((row / 2) % 2 ? 0 : side - 1)) cel.set(std::int32_t(x), std::int32_t(row), glyph(1, 0));
    const Points reached = flood_fill(cel, 0, 0, Writes{});
    // There are 512 walls of 1023 cells, which leaves 1,048,576 - 523,776 = 524,800 cells to
    // reach.
    const std::size_t walls = std::size_t{side / 2} * (side - 1);
    EXPECT_EQ(reached.size(), std::size_t{side} * side - walls);
    std::vector<std::uint8_t> seen(std::size_t{side} * side, 0);
    // The post-increment yields the count before this visit, so a second visit to a cell would
    // give 1 and fail.
    for (Point p : reached) EXPECT_EQ(seen[std::size_t(p.y) * side + std::size_t(p.x)]++, 0);
}

// Cels of few distinct cells in blobs, corridors and scattered dots, so that
// fills meet every shape of boundary.
Grid random_cel(std::mt19937& rng, std::uint32_t width, std::uint32_t height) {
    // Several kinds differ in a single property, such as glyph(1, 2) and glyph(1, 3), so the
    // choice of toggles decides whether they join.
    const Cell kinds[] = {Cell{}, glyph(1, 2), glyph(1, 3), glyph(2, 2, 4), background(4), background(5)};
    Grid cel = Grid::create(width, height);
    const std::uint32_t runs = rng() % 2 == 0 ? 1 : 5;  // long runs make regions, short ones noise
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width;) {
            const Cell& kind = kinds[rng() % std::size(kinds)];
            // A run has at least one cell, so x always advances, and it is cut off at the end of
            // the row.
            for (std::uint32_t n = 1 + rng() % runs; n > 0 && x < width; --n, ++x)
                cel.set(std::int32_t(x), std::int32_t(y), kind);
        }
    return cel;
}

TEST(Fill, MarksHoldExactlyTheCellsTheFloodFillReaches) {
    // The fixed seed makes the trials repeatable. Adding or dropping an rng call shifts the cels
    // and seeds that follow.
    std::mt19937 rng(21);
    for (int trial = 0; trial < 300; ++trial) {
        const std::uint32_t width = 1 + rng() % 24, height = 1 + rng() % 24;
        const Grid cel = random_cel(rng, width, height);
        const Writes writes{rng() % 2 == 0, rng() % 2 == 0, rng() % 2 == 0};
        // Seeds range from -1 to width and from -1 to height, so some fall just outside the cel.
        const auto x = std::int32_t(rng() % (width + 2)) - 1, y = std::int32_t(rng() % (height + 2)) - 1;
        // Stays empty for a seed outside the cel: the marks must then be an empty vector, not one
        // full of zeros.
        std::vector<std::uint8_t> expected;
        if (cel.contains(x, y)) {
            expected.assign(std::size_t{width} * height, 0);
            for (Point p : flood_fill(cel, x, y, writes)) expected[std::size_t(p.y) * width + std::size_t(p.x)] = 1;
        }
        EXPECT_EQ(flood_fill_marks(cel, x, y, writes), expected)
            << "trial " << trial << " " << width << "x" << height << " seed " << x << "," << y;
    }
}

}  // namespace
}  // namespace vorlatine
