// The floating selection's cells as the canvas paints them: clipped to the canvas and the screen, with the
// selection's outline drawn whole.
#include "vorlatine_app/canvas/floating.hpp"

#include <gtest/gtest.h>

#include "app/canvas/canvas_geometry.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {
namespace {

using testing::everywhere;
using testing::small_canvas_cell;
using testing::small_canvas_image;

// Pastes a 3 x 2 block of identical cells at (x, y) on a 10 x 5 canvas and returns the session
// with the block still floating. The position may let the block hang over the canvas edge.
Session pasted_at(std::int32_t x, std::int32_t y) {
    Session session = Session::create(*Document::create(10, 5, builtin_fonts().front().font));
    // The clipboard carries the document's own font, so this glyph id means the same glyph on both
    // sides of the paste. Glyph colour 1 and background 2 differ, so a mix-up of the two would
    // show.
    const GlyphId glyph = session.document.font->glyphs.front().id;
    const Cell full{CellGlyph{glyph, 1}, ColorId{2}};
    session.clipboard = Clipboard{{full, full, full, full, full, full}, session.document.font, 3, 2};
    session.paste(x, y);
    return session;
}

// The block covers columns 8 to 10 and rows 4 to 5, but the canvas ends at column 9 and row 4, so
// two of its six cells remain.
TEST(FloatingCells, OnlyTheCellsOnTheCanvasAndOnScreen) {
    const Session session = pasted_at(8, 4);
    ASSERT_TRUE(session.floating.has_value());
    const FloatingCells floating = floating_cells(session, small_canvas_image, small_canvas_cell, everywhere);
    std::vector<std::pair<std::int32_t, std::int32_t>> at;
    for (const FloatingCell& shown : floating.cells) at.emplace_back(shown.x, shown.y);
    EXPECT_EQ(at, (std::vector<std::pair<std::int32_t, std::int32_t>>{{8, 4}, {9, 4}}));
    const Palette& palette = session.document.palette;
    EXPECT_EQ(floating.cells[0].look.background, palette[2]);
    ASSERT_TRUE(floating.cells[0].look.glyph.has_value());
    EXPECT_EQ(floating.cells[0].look.glyph->color, palette[1]);
    ASSERT_TRUE(floating.font.has_value());
    EXPECT_TRUE(floating.font->same(session.document.font));

    // Its outline is the whole block, off the canvas too.
    EXPECT_EQ(session.selection_outline(), (SelectionOutline{8, 4, 3, 2}));

    // A clip that leaves out column 9.
    const FloatingCells cut =
        floating_cells(session, small_canvas_image, small_canvas_cell, Rect{{0, 0}, {171.5f, 400}});
    // The count is asserted because the next line indexes the first cell.
    ASSERT_EQ(cut.cells.size(), 1u);
    EXPECT_EQ(cut.cells[0].x, 8);
}

// Two separate reasons for an empty list: a session that pasted nothing, and a clip that ends
// before the pasted block begins.
TEST(FloatingCells, NothingWithoutAFloatingSelectionOrOffScreen) {
    Session session = Session::create(*Document::create(10, 5, builtin_fonts().front().font));
    EXPECT_TRUE(floating_cells(session, small_canvas_image, small_canvas_cell, everywhere).cells.empty());
    const Session far = pasted_at(8, 4);
    EXPECT_TRUE(floating_cells(far, small_canvas_image, small_canvas_cell, Rect{{0, 0}, {150, 150}}).cells.empty());
}

}  // namespace
}  // namespace vorlatine
