/*
 * Tests how a session changes its canvas size and cell shape, and what its document snapshot
 * holds. A size change has two entry points: resize_canvas_op checks the size and builds an op
 * without applying it, while apply_canvas_settings takes size and shape together and applies them.
 * Both return a failure for a bad size, so a result is tested on two levels: whether the call
 * succeeded, then whether there is an op or whether something was cropped. Cells are mostly
 * written straight into the cel, which leaves the history empty, so step counts measure the call
 * under test.
 */
#include <gtest/gtest.h>

#include "core/edit_fixture.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {
namespace {

using namespace testing;

Session session_of(std::uint32_t width, std::uint32_t height) {
    return Session::create(*Document::create(width, height, small_font()));
}

// Where the cell went, or none when it was cut off.
std::optional<std::pair<std::int32_t, std::int32_t>> find_cell(const Grid& cel, const Cell& cell) {
    // The scan goes row by row and returns the first equal cell, so the cell looked for has to
    // differ from the rest of the canvas.
    for (std::uint32_t y = 0; y < cel.height; ++y)
        for (std::uint32_t x = 0; x < cel.width; ++x)
            if (cel.at(x, y) == cell) return std::pair{std::int32_t(x), std::int32_t(y)};
    // The empty result makes a comparison with an expected position fail, so a marker that was cut
    // off shows up as an ordinary mismatch.
    return std::nullopt;
}

// One width to resize an 80-column canvas to, with the shift expected for its cells. When centred,
// the shift is half the difference rounded down: 81 gives 1 / 2, so 0, but 79 gives -1 / 2, so -1.
struct OffsetCase {
    std::uint32_t width;
    std::uint8_t anchor;
    std::int32_t dx;
};

TEST(CanvasSize, AnchorsPlaceTheOldCanvasAtTheStartCentreOrEnd) {
    const OffsetCase cases[] = {
        {81, 1, 0}, {79, 1, -1}, {82, 1, 1}, {78, 1, -1}, {79, 2, -1}, {81, 2, 1}, {79, 0, 0}, {90, 0, 0}, {90, 2, 10},
    };
    const Cell marker = full_cell(1, 2, 3);
    for (const OffsetCase& c : cases) {
        Session s = session_of(80, 25);
        s.document.cel_mut(0, 0)->set(10, 5, marker);
        // The height stays 25, so the vertical anchor has nothing to shift and row 5 must remain
        // row 5.
        auto resize = s.resize_canvas_op(c.width, 25, c.anchor, c.anchor);
        ASSERT_TRUE(resize && *resize);
        s.apply_edit(std::move((*resize)->op));
        EXPECT_EQ(s.document.width, c.width);
        EXPECT_EQ(find_cell(s.document.cels[0], marker), (std::pair{10 + c.dx, 5}))
            << c.width << " anchor " << int(c.anchor);
    }
}

// Anchors with the old cell expected in the new top-left corner.
struct KeepCase {
    std::uint8_t anchor_x;
    std::uint8_t anchor_y;
    std::uint32_t first_x;  // the old column that lands in column 0
    std::uint32_t first_y;
};

TEST(CanvasSize, ShrinkingAboutEachAnchorKeepsTheCellsOnThatSide) {
    // Shrinking 5 x 5 to 3 x 2: a distinct cell everywhere shows which part stays.
    const KeepCase cases[] = {
        // Centred, an odd shrink goes one further up: 5 to 2 rows drops 2 above, 1 below.
        {0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}, {0, 1, 0, 2}, {1, 1, 1, 2},
        {2, 1, 2, 2}, {0, 2, 0, 3}, {1, 2, 1, 3}, {2, 2, 2, 3},
    };
    for (const KeepCase& c : cases) {
        Session s = session_of(5, 5);
        Grid& cel = *s.document.cel_mut(0, 0);
        // The value y * 5 + x encodes the old position, so a surviving cell tells where it came
        // from: 11 was column 1, row 2.
        for (std::uint32_t y = 0; y < 5; ++y)
            for (std::uint32_t x = 0; x < 5; ++x) cel.set(x, y, background_cell(y * 5 + x));
        const Document before = s.document.clone();

        auto cropped = s.apply_canvas_settings(3, 2, c.anchor_x, c.anchor_y, CellShape::Native);
        ASSERT_TRUE(cropped);
        EXPECT_TRUE(*cropped);
        const Grid& after = s.document.cels[0];
        // These sizes are asserted first because the loop below reads 3 x 2 cells.
        ASSERT_EQ(after.width, 3u);
        ASSERT_EQ(after.height, 2u);
        // With both anchors 1, the new cell (0, 0) must hold (2 + 0) * 5 + 1 + 0 = 11, which is
        // the old column 1, row 2.
        for (std::uint32_t y = 0; y < 2; ++y)
            for (std::uint32_t x = 0; x < 3; ++x)
                EXPECT_EQ(after.at(x, y), background_cell((c.first_y + y) * 5 + c.first_x + x))
                    << "anchor " << int(c.anchor_x) << "," << int(c.anchor_y) << " at " << x << "," << y;

        // A single undo has to bring back the cropped cells as well as the size, so the step must
        // carry the old contents.
        EXPECT_EQ(s.history.undo_steps.size(), 1u);
        s.undo();
        EXPECT_TRUE(documents_equal(s.document, before));
    }
}

TEST(CanvasSize, AnInvalidSizeChangesNothingNotEvenTheFloatingBlock) {
    // A floating paste, a text cursor and the Text tool are set up because a successful resize
    // would settle the first two; they show whether a failing call stops before that.
    Session s = session_of(10, 10);
    s.clipboard = Clipboard{{glyph_cell(1, 1)}, s.document.font, 1, 1};
    s.paste(2, 2);
    s.text_cursor = TextCursor{1, 1, 1};
    s.left_tool = Tool::Text;
    const Document before = s.document.clone();
    // Each pair has one bad side, either 0 or one past the limit of 1024, next to a valid 10, so
    // both sides are checked on their own.
    for (const auto& [width, height] : {std::pair{0u, 10u}, {1025u, 10u}, {10u, 0u}, {10u, 1025u}}) {
        auto op = s.resize_canvas_op(width, height, 1, 1);
        ASSERT_FALSE(op);
        EXPECT_EQ(op.error().kind, DocumentError::BadCanvasSize);
        // Another cell shape is asked for too: the bad size has to stop the shape change along
        // with the resize.
        auto applied = s.apply_canvas_settings(width, height, 1, 1, CellShape::Square);
        ASSERT_FALSE(applied);
        EXPECT_EQ(applied.error().kind, DocumentError::BadCanvasSize);
    }
    EXPECT_TRUE(s.floating);
    EXPECT_TRUE(s.text_cursor);
    EXPECT_TRUE(untouched(s.document, before));
    EXPECT_EQ(s.history.undo_steps.size(), 0u);

    // This stays after the checks above, since building an op for a valid new size settles the
    // floating block they look for.
    EXPECT_TRUE(s.resize_canvas_op(1, 1024, 0, 0));  // the limits themselves are fine
}

TEST(CanvasSize, BuildingTheOpSettlesButAppliesNothing) {
    Session s = session_of(10, 10);
    s.selection = CellRect{0, 0, 2, 2};
    s.lift_selection(0, 0);
    s.text_cursor = TextCursor{1, 1, 1};
    s.begin_gesture(GroupedGesture{});
    const Document before = s.document.clone();

    // Success with an empty inside means that the size is already right and there is no op to
    // apply.
    auto same = s.resize_canvas_op(10, 10, 1, 1);
    ASSERT_TRUE(same);
    EXPECT_FALSE(*same);
    EXPECT_TRUE(s.floating);  // an unchanged size settles nothing

    auto op = s.resize_canvas_op(12, 10, 1, 1);
    // From here the size differs, so the floating block, the selection and the text cursor are
    // settled before the op is handed back, although the canvas is still 10 x 10.
    ASSERT_TRUE(op && *op);
    EXPECT_FALSE((*op)->cropped);
    EXPECT_FALSE(s.floating);
    EXPECT_FALSE(s.selection);
    EXPECT_FALSE(s.text_cursor);
    EXPECT_TRUE(s.gesture && s.gesture->is_grouped());  // left alone
    EXPECT_TRUE(untouched(s.document, before));
}

TEST(CanvasSize, OnlyAnotherCellShapeRecordsOneStepAndKeepsTheSelection) {
    Session s = session_of(10, 10);
    s.selection = CellRect{1, 1, 2, 2};
    auto cropped = s.apply_canvas_settings(10, 10, 1, 1, CellShape::Square);
    ASSERT_TRUE(cropped);
    EXPECT_FALSE(*cropped);
    EXPECT_EQ(s.document.cell_shape, CellShape::Square);
    ASSERT_EQ(s.history.undo_steps.size(), 1u);
    // The step starts with the shape op rather than a resize to the same size, which is why the
    // selection can stay.
    EXPECT_TRUE(std::holds_alternative<SetCellShape>(s.history.undo_steps.back().ops.front()));
    EXPECT_EQ(s.selection, (CellRect{1, 1, 2, 2}));

    EXPECT_TRUE(s.apply_canvas_settings(10, 10, 1, 1, CellShape::Square));  // nothing left to change
    EXPECT_EQ(s.history.undo_steps.size(), 1u);
}

TEST(CanvasSize, SizeAndShapeTogetherAreOneStep) {
    Session s = session_of(10, 10);
    s.document.cel_mut(0, 0)->set(9, 9, glyph_cell(1, 1));
    const Document before = s.document.clone();
    // An unfinished pencil stroke with one recorded cell is open when the settings arrive. Its
    // edit must not be merged into the resize step.
    s.begin_gesture(PointerGesture{std::nullopt, 0, 0, 0, 0, PointerButton::Left, false, Tool::Pencil});
    s.record_and_mark(SetCells{{{glyph_cell(3, 1), 0, 0}}, 0, 0});

    auto cropped = s.apply_canvas_settings(6, 6, 0, 0, CellShape::Square);
    ASSERT_TRUE(cropped);
    EXPECT_TRUE(*cropped);
    EXPECT_FALSE(s.gesture);  // the stroke ended with its own step
    ASSERT_EQ(s.history.undo_steps.size(), 2u);
    // One op is the size and the other the shape, so the first undo below reverts both and leaves
    // the stroke in place.
    EXPECT_EQ(s.history.undo_steps.back().ops.size(), 2u);
    s.undo();
    EXPECT_EQ(s.document.width, 10u);
    EXPECT_EQ(s.document.cell_shape, CellShape::Native);
    // The cell at (9, 9) lay outside the 6 x 6 canvas, so it can only come back from what the step
    // saved.
    EXPECT_EQ(*s.document.cel(0, 0)->get(9, 9), glyph_cell(1, 1));
    s.undo();
    EXPECT_TRUE(documents_equal(s.document, before));
}

TEST(CanvasSize, GrowingCropsNothingAndEveryCelIsResized) {
    Session s = Session::create(sample_document(8, 6, 2, 3));
    auto op = s.resize_canvas_op(9, 7, 2, 2);
    ASSERT_TRUE(op && *op);
    EXPECT_FALSE((*op)->cropped);
    const auto& resize = std::get<ResizeCanvas>((*op)->op);
    // The sample has 2 x 3 = 6 cels, and the op carries a resized grid for all of them, not just
    // the one being drawn on.
    ASSERT_EQ(resize.cels.size(), 6u);
    for (const Grid& cel : resize.cels) EXPECT_EQ(std::pair(cel.width, cel.height), std::pair(9u, 7u));
}

TEST(Snapshot, SharesTheDataAndShowsTheCommittedPalette) {
    Session s = Session::create(sample_document(8, 6, 2, 3));
    const Rgb committed = s.document.palette[4];
    s.begin_palette_edit(4);
    s.document.palette[4] = Rgb{1, 2, 3};  // the picker writes the entry directly

    // The open palette edit remembers the colour from before the picker wrote; the snapshot shows
    // that one while the live document keeps the trial colour.
    const Document copy = s.snapshot_document();
    EXPECT_EQ(copy.palette[4], committed);
    EXPECT_EQ(s.document.palette[4], (Rgb{1, 2, 3}));
    EXPECT_TRUE(copy.font.same(s.document.font));
    // Sharing is checked by identity, not by equal contents: a snapshot that copied the cells
    // would fail here.
    for (std::size_t i = 0; i < copy.cels.size(); ++i) EXPECT_TRUE(copy.cels[i].cells.same(s.document.cels[i].cells));
    EXPECT_TRUE(tags_equal(copy.tags, s.document.tags));

    s.apply_edit(SetCells{{{glyph_cell(1, 1), 7, 5}}, 0, 0});
    EXPECT_EQ(*copy.cel(0, 0)->get(7, 5), Cell{});  // the live document copied before writing

    s.palette_edit = PaletteEdit{200, Rgb{}};  // an index past the palette is ignored
    // With no entry 200 to put back, the snapshot's palette is simply the live one, trial colour
    // included.
    EXPECT_EQ(s.snapshot_document().palette, s.document.palette);
}

}  // namespace
}  // namespace vorlatine
