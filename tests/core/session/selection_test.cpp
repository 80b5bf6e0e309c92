/*
 * Exercises the selection side of Session: copying and clipboard text, deleting, lifting a block
 * into `floating`, nudging and stamping it, and the outline and preview that the canvas draws. The
 * tests set Session fields directly, call the operations, then compare the document with a clone
 * taken earlier and look at the selection and the undo steps. A block is lifted or pasted, then
 * moved, and the document stays as it was until the stamp, which clears a lifted block's origin
 * and writes the block in a single step. Fixture drawing bypasses the history, so steps() counts
 * just what the operations record.
 */
#include "vorlatine_core/session/selection.hpp"

#include <gtest/gtest.h>

#include "core/edit_fixture.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {
namespace {

using namespace testing;

// A 10 x 10 canvas of two layers; the bottom layer holds a 3 x 2 drawing at (2, 3).
class SelectionTest : public ::testing::Test {
protected:
    // Also called by hand from a test that loops over cases, so it has to rebuild the whole
    // session and leave nothing of the previous one.
    void SetUp() override {
        Document doc = *Document::create(10, 10, small_font());
        doc.layers.push_back(Layer{"Layer 2", true, false});
        // The document has one frame, so the second layer needs exactly one more cel, placed after
        // the bottom layer's.
        doc.cels.push_back(Grid::create(10, 10));
        s = Session::create(std::move(doc));
        draw(2, 3, full_cell(1, 1, 2));
        draw(3, 3, glyph_cell(3, 4));
        draw(4, 3, background_cell(5));
        draw(2, 4, glyph_cell(2, 6));
        draw(4, 4, glyph_cell(0, 7));
    }

    // Writes straight into frame 0 without an undo step. The result of cel_mut is used unchecked,
    // so the layer must exist.
    void draw(std::int32_t x, std::int32_t y, const Cell& cell, std::size_t layer = 0) {
        s.document.cel_mut(layer, 0)->set(x, y, cell);
    }
    // Both lookups are dereferenced unchecked, so the position must lie on the canvas and the
    // layer must exist.
    const Cell& at(std::int32_t x, std::int32_t y, std::size_t layer = 0) const {
        return *s.document.cel(layer, 0)->get(x, y);
    }
    std::size_t steps() const { return s.history.undo_steps.size(); }

    Session s;
};

// ---- Copying and the clipboard ----

TEST_F(SelectionTest, SelectedCellsReadRowByRowAndTreatOffCelPositionsAsEmpty) {
    // Columns 8 to 11 and rows 3 and 4: eight cells, of which the four in columns 10 and 11 lie
    // off the canvas.
    s.selection = CellRect{8, 3, 4, 2};  // runs past the right edge
    draw(9, 4, glyph_cell(1, 1));
    const auto clip = s.selected_cells();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->width, 4u);
    EXPECT_EQ(clip->height, 2u);
    ASSERT_EQ(clip->cells.size(), 8u);
    EXPECT_TRUE(clip->font.same(s.document.font));
    // Index 5 is row 1, column 1 of the four-wide clip, which is canvas position (9, 4). The
    // off-canvas cells still take their places, so the clip keeps the full size of the selection.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(clip->cells[i], i == 5 ? glyph_cell(1, 1) : Cell{}) << i;

    // The selection is still set, so it is the missing frame alone that leaves nothing to read.
    s.current_frame = 4;  // no such frame
    EXPECT_FALSE(s.selected_cells());
}

TEST_F(SelectionTest, CopyTakesTheFloatingBlockFirstAndKeepsTheClipboardWithoutASource) {
    s.selection = CellRect{2, 3, 3, 2};
    const Document before = s.document.clone();
    s.copy();
    ASSERT_TRUE(s.clipboard);
    EXPECT_EQ(s.clipboard->cells[0], full_cell(1, 1, 2));
    EXPECT_TRUE(untouched(s.document, before));
    EXPECT_EQ(steps(), 0u);

    s.selection.reset();
    s.copy();  // nothing to copy: the clipboard stays
    ASSERT_TRUE(s.clipboard);
    EXPECT_EQ(s.clipboard->width, 3u);

    Clipboard block{{glyph_cell(3, 1)}, s.document.font, 1, 1};
    // In order: the block, its corner, the prepared font, the lifted flag and the origin. Built by
    // hand as a pasted block, so it has no origin on the canvas to clear.
    s.floating = FloatingSelection{block, 7, 7, std::nullopt, false, {}};
    // These four canvas cells are empty, so a copy that read the rectangle and not the block would
    // give a 2 x 2 clipboard of empty cells.
    s.selection = CellRect{0, 0, 2, 2};
    s.copy();
    EXPECT_EQ(s.clipboard->cells, block.cells);
    EXPECT_TRUE(s.clipboard->font.same(block.font));
    EXPECT_TRUE(s.floating);
}

// One clipboard and the text it should give. The cells run row by row and number width times
// height; rows are joined by a newline, with none after the last row.
struct TextCase {
    const char* name;
    std::vector<Cell> cells;
    std::uint32_t width;
    std::uint32_t height;
    std::string text;
};

TEST_F(SelectionTest, ClipboardTextGivesCharactersQuestionMarksAndSpaces) {
    // The clipboard carries this font with it, so the glyphs added here are the ones its cells
    // refer to, whatever the document's font holds.
    Shared<Font> font = small_font();
    (void)Font::insert_glyph(font, 9, U'\u00e9', {0, 0, 0, 1});
    (void)Font::insert_glyph(font, 10, U'\u0007', {0, 0, 1, 1});  // a control character is not usable
    const TextCase cases[] = {
        {"a character, a background only, no character; an empty row with its trailing spaces",
         {glyph_cell(1, 0), background_cell(1), glyph_cell(2, 0), Cell{}, Cell{}, Cell{}},
         3,
         2,
         "a ?\n   "},
        {"no character and background only", {glyph_cell(2, 0), background_cell(3)}, 2, 1, "? "},
        {"glyph missing from the font", {glyph_cell(77, 0)}, 1, 1, "?"},
        {"unusable character", {glyph_cell(10, 0)}, 1, 1, "?"},
        {"two-byte character and a background under a glyph",
         {glyph_cell(9, 0), full_cell(3, 0, 1)},
         1,
         2,
         "\u00e9\nb"},
        {"no cells", {}, 0, 0, ""},
    };
    // No clipboard gives no text at all, which differs from the empty string that a clipboard
    // without cells gives in the last case.
    EXPECT_FALSE(s.clipboard_text());
    for (const TextCase& c : cases) {
        s.clipboard = Clipboard{c.cells, font, c.width, c.height};
        EXPECT_EQ(s.clipboard_text(), c.text) << c.name;
    }
}

// ---- Deleting and cutting ----

TEST_F(SelectionTest, DeleteClearsGlyphsAndBackgroundsAsOneStepThatUndoRestores) {
    const Document before = s.document.clone();
    // Only the glyph colour toggle is on; if the toggles applied here, no glyph or background
    // would be cleared.
    s.writes = Writes{false, true, false};  // the toggles do not limit a delete
    // Columns and rows 3 to 11, cut to 3 to 9 by the canvas. Of the drawing, (3, 3), (4, 3) and
    // (4, 4) fall inside, while column 2 stays outside and must survive.
    s.selection = CellRect{3, 3, 9, 9};
    s.delete_selection();
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(at(2, 3), full_cell(1, 1, 2));
    EXPECT_EQ(at(2, 4), glyph_cell(2, 6));
    EXPECT_EQ(at(3, 3), Cell{});
    EXPECT_EQ(at(4, 3), Cell{});
    EXPECT_EQ(at(4, 4), Cell{});
    const auto& op = std::get<SetCells>(s.history.undo_steps.back().ops.front());
    EXPECT_EQ(op.changes.size(), 3u);  // only the cells that held something

    s.undo();
    EXPECT_TRUE(documents_equal(s.document, before));

    // The undo above took the only step off the undo list, so a count of 0 below shows that
    // clearing empty cells records nothing.
    s.selection = CellRect{6, 6, 2, 2};  // nothing drawn there
    s.delete_selection();
    EXPECT_EQ(steps(), 0u);
}

// Every cell of the canvas drawn: a delete clears exactly the selected cells that lie on the canvas, edges and
// corners included, whatever part of the selection runs past the canvas.
TEST_F(SelectionTest, DeleteClearsExactlyTheSelectedCellsOnTheCanvas) {
    for (std::int32_t y = 0; y < 10; ++y)
        for (std::int32_t x = 0; x < 10; ++x) draw(x, y, full_cell(1, 2, 3));
    const Document before = s.document.clone();
    // The whole canvas, two single corner cells, a block in the interior, then three that run past
    // the bottom-right corner, the right edge and the bottom edge.
    const CellRect selections[] = {{0, 0, 10, 10}, {0, 0, 1, 1},  {9, 9, 1, 1}, {3, 2, 4, 5},
                                   {7, 8, 6, 9},   {9, 0, 5, 10}, {0, 9, 10, 4}};
    for (const CellRect& r : selections) {
        s.selection = r;
        s.delete_selection();
        for (std::int32_t y = 0; y < 10; ++y)
            for (std::int32_t x = 0; x < 10; ++x)
                EXPECT_EQ(at(x, y), r.contains(x, y) ? Cell{} : full_cell(1, 2, 3))
                    << r.x << "," << r.y << " " << r.width << "x" << r.height << " at " << x << "," << y;
        // Each case needs a fully drawn canvas again, so the undo both checks the inverse and
        // prepares the next round.
        s.undo();
        EXPECT_TRUE(documents_equal(s.document, before)) << r.x << "," << r.y;
    }
}

TEST_F(SelectionTest, CutFillsTheClipboardAndClearsInOneStep) {
    const Document before = s.document.clone();
    s.selection = CellRect{2, 3, 3, 2};
    // A cut is a copy followed by a delete. The copy must come first, since the delete empties the
    // cells it would read.
    s.copy();
    s.delete_selection();
    ASSERT_TRUE(s.clipboard);
    EXPECT_EQ(s.clipboard->cells[1], glyph_cell(3, 4));
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(at(3, 3), Cell{});
    s.undo();
    EXPECT_TRUE(documents_equal(s.document, before));
}

TEST_F(SelectionTest, DeleteOrCutOfAFloatingBlockLeavesTheCanvasUntouched) {
    const Document before = s.document.clone();
    s.selection = CellRect{2, 3, 3, 2};
    // The press position lies outside the selection, yet the selection is lifted. Lifting writes
    // nothing, so the original cells are still on the canvas.
    s.lift_selection(0, 0);
    ASSERT_TRUE(s.floating);
    s.copy();
    // With a block floating, the delete drops that block and leaves the canvas cells under the
    // selection alone. The clipboard filled just before is kept.
    s.delete_selection();
    EXPECT_FALSE(s.floating);
    EXPECT_TRUE(s.clipboard);
    EXPECT_TRUE(untouched(s.document, before));
    EXPECT_EQ(steps(), 0u);
}

TEST_F(SelectionTest, DeleteOnALockedLayerOrDuringASelectionDragDoesNothing) {
    const Document before = s.document.clone();
    s.selection = CellRect{2, 3, 3, 2};
    // In order: the saved selection, the anchor, the last position, the button, whether a
    // selection is being moved, and the tool. With false this is a rubber band, and the first
    // delete cancels it without clearing any cell.
    s.gesture = PointerGesture{CellRect{0, 0, 1, 1}, 2, 3, 4, 4, PointerButton::Left, false, Tool::Select};
    s.delete_selection();
    EXPECT_EQ(s.selection, (CellRect{0, 0, 1, 1}));  // the drag's saved selection is back
    EXPECT_FALSE(s.gesture);

    // The cancelled drag left a selection over an empty cell. It is set over the drawing again, so
    // that the lock is what stops this second delete.
    s.selection = CellRect{2, 3, 3, 2};
    s.document.layers[0].locked = true;
    s.delete_selection();
    // Unlocked before the comparison, so that the flag itself is no difference from the clone.
    s.document.layers[0].locked = false;
    EXPECT_TRUE(untouched(s.document, before));
    EXPECT_EQ(steps(), 0u);
}

// ---- Deselect and select all ----

TEST_F(SelectionTest, DeselectDropsTheFloatingBlockFirstAndTheRectangleSecond) {
    s.selection = CellRect{2, 3, 3, 2};
    s.lift_selection(2, 3);
    // The first call gives up the block and keeps the rectangle it was lifted from; it takes a
    // second call to clear that.
    s.deselect();
    EXPECT_FALSE(s.floating);
    EXPECT_EQ(s.selection, (CellRect{2, 3, 3, 2}));
    s.deselect();
    EXPECT_FALSE(s.selection);
}

TEST_F(SelectionTest, SelectAllReplacesADragAndTheFloatingBlock) {
    s.selection = CellRect{2, 3, 3, 2};
    s.lift_selection(2, 3);
    s.gesture = PointerGesture{std::nullopt, 2, 3, 4, 4, PointerButton::Left, true, Tool::Select};
    s.document.layers[0].locked = true;  // applies on a locked layer too
    s.select_all();
    EXPECT_FALSE(s.floating);
    EXPECT_FALSE(s.gesture);
    EXPECT_EQ(s.selection, (CellRect{0, 0, 10, 10}));
}

// ---- Lifting, nudging and stamping ----

TEST_F(SelectionTest, NudgeMovesTheSelectionOneColumnInOneStep) {
    const Document before = s.document.clone();
    s.selection = CellRect{2, 3, 3, 2};
    // Without a floating block, a nudge lifts the selection, moves it and stamps it in one call,
    // so no block is left and there is a single step.
    s.nudge_floating(1, 0);
    EXPECT_FALSE(s.floating);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(s.selection, (CellRect{3, 3, 3, 2}));
    EXPECT_EQ(at(2, 3), Cell{});
    EXPECT_EQ(at(2, 4), Cell{});
    EXPECT_EQ(at(3, 3), full_cell(1, 1, 2));
    EXPECT_EQ(at(4, 3), glyph_cell(3, 4));
    EXPECT_EQ(at(5, 3), background_cell(5));
    EXPECT_EQ(at(3, 4), glyph_cell(2, 6));
    // (4, 4) held a glyph and belongs to the origin, so it is cleared. The block cell that lands
    // there came from (3, 4), which was empty, so nothing refills it.
    EXPECT_EQ(at(4, 4), Cell{});  // the block's empty cell is transparent
    EXPECT_EQ(at(5, 4), glyph_cell(0, 7));

    s.undo();
    EXPECT_TRUE(documents_equal(s.document, before));
}

TEST_F(SelectionTest, NudgeByNothingOrOnALockedLayerDoesNotLift) {
    s.selection = CellRect{2, 3, 3, 2};
    // A zero move returns before lifting; otherwise an idle key press would leave a block
    // floating.
    s.nudge_floating(0, 0);
    EXPECT_FALSE(s.floating);
    s.document.layers[0].locked = true;
    s.nudge_floating(1, 0);
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(at(2, 3), full_cell(1, 1, 2));
}

TEST_F(SelectionTest, NudgingAFloatingBlockWritesNothingAndStopsAtTheLimit) {
    s.clipboard = Clipboard{{glyph_cell(1, 1)}, s.document.font, 1, 1};
    s.paste(3, 3);
    const Document before = s.document.clone();
    // With a block already floating, a nudge only moves it. 3 - 5000 would be -4997, which is held
    // at -4096.
    s.nudge_floating(-5000, 0);
    // -4096 plus INT32_MIN does not fit in 32 bits, so the limit has to hold without the sum
    // wrapping round. The row still moves from 3 to 4.
    s.nudge_floating(INT32_MIN, 1);
    ASSERT_TRUE(s.floating);
    EXPECT_EQ(s.floating->x, -4096);
    EXPECT_EQ(s.floating->y, 4);
    EXPECT_TRUE(untouched(s.document, before));
}

TEST_F(SelectionTest, LiftingAndStampingInPlaceLeavesNoStep) {
    const Document before = s.document.clone();
    s.selection = CellRect{2, 3, 3, 2};
    s.lift_selection(3, 3);
    ASSERT_TRUE(s.floating);
    EXPECT_TRUE(s.floating->lifted);
    EXPECT_EQ(s.floating->origin, (CellRect{2, 3, 3, 2}));
    EXPECT_EQ(s.floating->x, 2);  // lifted at the selection's own corner
    EXPECT_TRUE(untouched(s.document, before));

    // Cleared to show that the stamp sets the selection from the block's own place and size and
    // does not rely on the old rectangle.
    s.selection.reset();
    s.stamp_floating();
    // Clearing the origin and writing the same cells back cancel out, and a result with no changed
    // cell is not recorded.
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(s.selection, (CellRect{2, 3, 3, 2}));
    EXPECT_TRUE(untouched(s.document, before));
}

TEST_F(SelectionTest, APressOutsideTheFloatingBlockMovesItsCorner) {
    // A block two wide and one high: pasted at (3, 3) it covers columns 3 and 4, so a press at
    // column 5 is the first one outside.
    s.clipboard = Clipboard{{glyph_cell(1, 1), glyph_cell(1, 1)}, s.document.font, 2, 1};
    s.paste(3, 3);
    s.lift_selection(4, 3);  // inside
    EXPECT_EQ(s.floating->x, 3);
    s.lift_selection(5, 3);  // just past the right column
    EXPECT_EQ(s.floating->x, 5);
    EXPECT_EQ(s.floating->y, 3);
}

TEST_F(SelectionTest, ADraggedBlockIsStampedInOneStepThatUndoReverses) {
    const Document before = s.document.clone();
    s.selection = CellRect{2, 3, 3, 2};
    s.lift_selection(3, 3);
    // Moves the block as a drag would. Its new place, rows 0 and 1, does not overlap the origin,
    // so clearing and writing can be told apart.
    s.floating->x = 0;
    s.floating->y = 0;
    s.stamp_floating();
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(at(0, 0), full_cell(1, 1, 2));
    EXPECT_EQ(at(2, 0), background_cell(5));
    EXPECT_EQ(at(3, 3), Cell{});
    EXPECT_EQ(s.selection, (CellRect{0, 0, 3, 2}));
    s.undo();
    EXPECT_TRUE(documents_equal(s.document, before)) << "after undo";
}

// Where a 4 x 2 block is pasted and what its stamp should leave. The selection is the part of the
// block on the canvas, or nothing if no part of it is.
struct OffCanvasCase {
    const char* name;
    std::int32_t x;
    std::int32_t y;
    std::optional<CellRect> selection;
    std::size_t written;  // cells of the block that land on the canvas
};

TEST_F(SelectionTest, ABlockPartlyOrWhollyOffTheCanvasWritesOnlyWhatShows) {
    const OffCanvasCase cases[] = {
        {"half off the right edge", 8, 0, CellRect{8, 0, 2, 2}, 2},
        {"half off the top-left corner", -2, -1, CellRect{0, 0, 2, 1}, 1},
        {"wholly off to the right", 10, 0, std::nullopt, 0},
        {"wholly above", 0, -2, std::nullopt, 0},
    };
    // At (8, 0) block columns 0 and 1 show, which gives two glyphs, and the glyph of row 1 falls
    // on column 10. At (-2, -1) only columns 2 and 3 of row 1 show, so its one glyph lands on (0,
    // 0).
    for (const OffCanvasCase& c : cases) {
        SetUp();
        // Columns 0..3 of row 0 and column 2 of row 1.
        std::vector<Cell> cells(8);
        cells[0] = glyph_cell(1, 1);
        cells[1] = glyph_cell(1, 2);
        cells[2] = glyph_cell(1, 3);
        cells[3] = glyph_cell(1, 4);
        cells[6] = glyph_cell(3, 1);
        s.clipboard = Clipboard{cells, s.document.font, 4, 2};
        s.paste(c.x, c.y);
        const Document before = s.document.clone();
        s.stamp_floating();
        EXPECT_EQ(s.selection, c.selection) << c.name;
        std::size_t written = 0;
        // Compares the bottom layer cell by cell, so a cell wrapped round to another row would add
        // to the count.
        for (std::size_t i = 0; i < s.document.cels[0].cells->size(); ++i)
            if ((*s.document.cels[0].cells)[i] != (*before.cels[0].cells)[i]) ++written;
        EXPECT_EQ(written, c.written) << c.name;
        EXPECT_EQ(steps(), c.written > 0 ? 1u : 0u) << c.name;
    }
}

TEST_F(SelectionTest, StampingOnALockedLayerDiscardsTheBlock) {
    s.selection = CellRect{2, 3, 3, 2};
    s.lift_selection(2, 3);
    // Moved off its origin so that a stamp would have cells to change. On the locked layer the
    // selection stays at the origin and does not follow the block to column 0.
    s.floating->x = 0;
    const Document before = s.document.clone();
    s.document.layers[0].locked = true;
    s.stamp_floating();
    s.document.layers[0].locked = false;
    EXPECT_FALSE(s.floating);
    EXPECT_EQ(s.selection, (CellRect{2, 3, 3, 2}));
    EXPECT_TRUE(untouched(s.document, before));
    EXPECT_EQ(steps(), 0u);
}

TEST_F(SelectionTest, StampingAPreparedBlockWithoutACurrentFrameRecordsNothing) {
    // A pasted block whose glyph the document font lacks, and no frame to write into:
    // adding the glyph alone would leave a step that drew nothing.
    Shared<Font> prepared = s.document.font;
    const GlyphId added = *Font::insert_glyph_fresh_id(prepared, U'z', {1, 1, 0, 0});
    // The block's font and the prepared font are the same one, holding the added glyph; a stamp
    // that went ahead would have to bring that glyph into the document.
    s.floating = FloatingSelection{Clipboard{{glyph_cell(added, 1)}, prepared, 1, 1}, 1, 1, prepared, false, {}};
    s.current_frame = 3;
    const Document before = s.document.clone();
    s.stamp_floating();
    EXPECT_FALSE(s.floating);
    EXPECT_TRUE(untouched(s.document, before));
    EXPECT_EQ(steps(), 0u);
}

TEST_F(SelectionTest, AStampEndsAStrokeAndCommitsAPaletteEditBeforeItsOwnStep) {
    s.selection = CellRect{2, 3, 3, 2};
    s.lift_selection(2, 3);
    s.floating->y = 6;
    s.begin_palette_edit(0);
    // Changed directly between begin_palette_edit and its commit, so the new colour is in the
    // document but not yet in the history.
    s.document.palette[0] = Rgb{1, 2, 3};
    s.gesture = PointerGesture{std::nullopt, 0, 0, 0, 0, PointerButton::Left, true, Tool::Select};
    s.stamp_floating();
    EXPECT_FALSE(s.gesture);
    EXPECT_FALSE(s.palette_edit);
    EXPECT_EQ(steps(), 2u);  // the colour, then the stamp
    // Takes back the stamp alone: the colour stays and the drawing returns to its origin. With the
    // two steps in the other order, the colour would be lost first.
    s.undo();
    EXPECT_EQ(s.document.palette[0], (Rgb{1, 2, 3}));
    EXPECT_EQ(at(2, 3), full_cell(1, 1, 2));
}

// ---- What the canvas draws ----

TEST_F(SelectionTest, SelectionOutlineFollowsTheFloatingBlockTheDragOrTheRectangle) {
    EXPECT_FALSE(s.selection_outline());
    s.selection = CellRect{2, 3, 3, 2};
    EXPECT_EQ(s.selection_outline(), (SelectionOutline{2, 3, 3, 2}));

    // A move from (2, 3) to (-1, 5) shifts the rectangle by (-3, 2). The outline keeps its full 3
    // x 2 size and is not clipped to the canvas.
    s.gesture = PointerGesture{s.selection, 2, 3, -1, 5, PointerButton::Left, true, Tool::Select};
    EXPECT_EQ(s.selection_outline(), (SelectionOutline{-1, 5, 3, 2}));
    // Cells of a locked layer cannot be moved, so the outline stays on the rectangle although the
    // drag goes on.
    s.document.layers[0].locked = true;
    EXPECT_EQ(s.selection_outline(), (SelectionOutline{2, 3, 3, 2}));
    s.document.layers[0].locked = false;

    // A rubber band covers both end cells: columns -3 to 5 and rows 2 to 5, clipped to columns 0
    // to 5, which gives 6 x 4.
    s.gesture = PointerGesture{std::nullopt, 5, 5, -3, 2, PointerButton::Left, false, Tool::Select};
    EXPECT_EQ(s.selection_outline(), (SelectionOutline{0, 2, 6, 4}));
    // Both ends lie left of the canvas. The old rectangle is still set, but the rubber band takes
    // its place and has nothing to show.
    s.gesture = PointerGesture{std::nullopt, -5, 2, -3, 2, PointerButton::Left, false, Tool::Select};
    EXPECT_FALSE(s.selection_outline());

    s.gesture.reset();
    // The block comes before the rectangle that is still set, and its outline is not clipped even
    // wholly off the canvas.
    s.floating = FloatingSelection{Clipboard{{Cell{}, Cell{}}, s.document.font, 2, 1}, -7, 40, std::nullopt, false, {}};
    EXPECT_EQ(s.selection_outline(), (SelectionOutline{-7, 40, 2, 1}));
}

// The two corners are cells that both belong to the result, so equal corners give 1 x 1 and (8, 0)
// to (11, 1) keeps columns 8 and 9. Overlap in one direction is not enough: the last case crosses
// the canvas rows but none of its columns.
TEST(ClipToCanvas, ClipsEitherCornerOrderAndRejectsWhatLiesOutside) {
    EXPECT_EQ(clip_to_canvas(5, 5, -3, 2, 10, 10), (CellRect{0, 2, 6, 4}));
    EXPECT_EQ(clip_to_canvas(8, 0, 11, 1, 10, 10), (CellRect{8, 0, 2, 2}));
    EXPECT_EQ(clip_to_canvas(3, 3, 3, 3, 10, 10), (CellRect{3, 3, 1, 1}));
    EXPECT_FALSE(clip_to_canvas(10, 0, 12, 0, 10, 10));
    EXPECT_FALSE(clip_to_canvas(-4, -4, -1, 9, 10, 10));
}

// A returned empty cell and no result differ: the first tells the canvas to draw the position as
// empty, the second to leave the drawn document as it is.
TEST_F(SelectionTest, PreviewShowsTheStampedLookAndNothingWhereItWouldNotChange) {
    draw(5, 4, glyph_cell(3, 9), 1);  // the upper layer has a glyph at one position
    s.selection = CellRect{2, 3, 3, 2};
    s.lift_selection(2, 3);
    s.floating->x = 3;
    s.floating->y = 2;
    // Block cell (2, 3) of the drawing now sits over (3, 2).
    EXPECT_EQ(s.floating_preview_cell(3, 2), full_cell(1, 1, 2));
    // The background-only block cell over an empty cell.
    EXPECT_EQ(s.floating_preview_cell(5, 2), background_cell(5));
    // The vacated origin shows what lies below the current layer: nothing here.
    EXPECT_EQ(s.floating_preview_cell(2, 4), Cell{});
    // A block cell over the very same cell changes nothing.
    s.floating->x = 2;
    s.floating->y = 3;
    EXPECT_FALSE(s.floating_preview_cell(2, 3));
    EXPECT_FALSE(s.floating_preview_cell(4, 4));
    EXPECT_FALSE(s.floating_preview_cell(3, 4));  // the block's empty cell over an empty cell
    // The upper layer's glyph stays on top of the block's background under it.
    s.floating->x = 3;
    s.floating->y = 4;
    EXPECT_EQ(s.floating_preview_cell(5, 4), full_cell(3, 9, 5));
    EXPECT_FALSE(s.floating_preview_cell(-1, 0));
    // On the canvas, but outside both the block and its origin.
    EXPECT_FALSE(s.floating_preview_cell(8, 8));
}

}  // namespace
}  // namespace vorlatine
