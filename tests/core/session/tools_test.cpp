/*
 * Drives Session through pointer presses, drags and releases and checks what each tool leaves in
 * the cels, the palette and the history. A press starts a gesture with the tool of its button,
 * drags carry it on and the release of that same button ends it, with the changed cells recorded
 * as at most one undo step. Pencil and eraser cover the segments between pointer positions, lines
 * and rectangles are written at the release, and a fill acts on the press. What a tool writes
 * depends on the session's Writes toggles, its brush and any picked colour still waiting to enter
 * the palette.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/edit_fixture.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_core/shape.hpp"

namespace vorlatine {
namespace {

using testing::background_cell;
using testing::documents_equal;
using testing::full_cell;
using testing::glyph_cell;
using testing::small_font;
using testing::untouched;

// An empty width x height document of `frames` frames and one layer, in a new
// session whose brush is glyph 0 ('#') in colour 5 over background 6.
Session paint_session(std::uint32_t width = 8, std::uint32_t height = 6, std::size_t frames = 1) {
    Document doc = *Document::create(width, height, small_font());
    // Starts at 1 because the new document already has its first frame. With one layer, each frame
    // adds one cel, so cels[f] belongs to frame f.
    for (std::size_t f = 1; f < frames; ++f) {
        doc.frames.push_back(Frame{});
        doc.cels.push_back(Grid::create(width, height));
    }
    Session s = Session::create(std::move(doc));
    s.glyph_color = 5;
    s.background_color = 6;
    return s;
}

// Reads the current layer but frame 0 unless told otherwise, not the session's current frame. The
// position must be on the canvas.
const Cell& cell_at(const Session& s, std::int32_t x, std::int32_t y, std::size_t frame = 0) {
    return s.document.cel(s.current_layer, frame)->at(std::uint32_t(x), std::uint32_t(y));
}

void click(Session& s, std::int32_t x, std::int32_t y, PointerButton button = PointerButton::Left) {
    s.pointer_pressed(button, x, y);
    s.pointer_released(button, x, y);
}

// What the pencil, the eraser and the fill write under each Writes setting,
// over a full cell and over an empty one. Brush: glyph 0, colour 5, background 6.
TEST(PointerTools, WritesMatrixForPencilEraserAndFill) {
    const Cell full = full_cell(1, 2, 3);
    const Cell empty{};
    struct Case {
        Tool tool;
        Writes writes;
        Cell old;
        Cell expected;
    };
    // The three flags stand for the glyph, its colour and the background, in that order.
    const Writes g{true, false, false}, c{false, true, false}, b{false, false, true};
    const Writes gc{true, true, false}, gb{true, false, true}, cb{false, true, true}, all{true, true, true};
    const Case cases[] = {
        {Tool::Pencil, all, full, full_cell(0, 5, 6)},
        {Tool::Pencil, g, full, full_cell(0, 2, 3)},  // the glyph colour already there stays
        {Tool::Pencil, c, full, full_cell(1, 5, 3)},
        {Tool::Pencil, b, full, full_cell(1, 2, 6)},
        {Tool::Pencil, gc, full, full_cell(0, 5, 3)},
        {Tool::Pencil, gb, full, full_cell(0, 2, 6)},
        {Tool::Pencil, cb, full, full_cell(1, 5, 6)},
        {Tool::Pencil, g, empty, glyph_cell(0, 5)},  // no colour there: the brush colour
        {Tool::Pencil, c, empty, empty},             // colour alone paints no glyph
        {Tool::Pencil, b, empty, background_cell(6)},
        {Tool::Eraser, all, full, empty},
        {Tool::Eraser, g, full, background_cell(3)},
        {Tool::Eraser, c, full, full},
        {Tool::Eraser, b, full, glyph_cell(1, 2)},
        {Tool::Eraser, gc, full, background_cell(3)},
        {Tool::Eraser, cb, full, glyph_cell(1, 2)},
        {Tool::Fill, all, full, full_cell(0, 5, 6)},
        {Tool::Fill, g, full, full_cell(0, 2, 3)},
        {Tool::Fill, c, full, full_cell(1, 5, 3)},
        {Tool::Fill, b, full, full_cell(1, 2, 6)},
        {Tool::Fill, gb, full, full_cell(0, 2, 6)},
        {Tool::Fill, g, empty, glyph_cell(0, 5)},
        {Tool::Fill, c, empty, empty},
        {Tool::Fill, b, empty, background_cell(6)},
    };
    // Every case gets its own session, a row of three equal cells, and a click on the middle one,
    // so that there is a neighbour on both sides. The eraser cases show that a glyph takes its
    // colour with it: with the glyph toggle alone, full_cell(1, 2, 3) becomes background 3.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        Session s = paint_session(3, 1);
        for (std::int32_t x = 0; x < 3; ++x) s.document.cels[0].set(x, 0, k.old);
        s.left_tool = k.tool;
        s.writes = k.writes;
        click(s, 1, 0);
        EXPECT_EQ(cell_at(s, 1, 0), k.expected) << "case " << i;
        // The fill reaches the matching neighbours; the others write one cell.
        const Cell& neighbour = k.tool == Tool::Fill ? k.expected : k.old;
        EXPECT_EQ(cell_at(s, 0, 0), neighbour) << "case " << i;
        EXPECT_EQ(cell_at(s, 2, 0), neighbour) << "case " << i;
        // Where the expected cell equals the old one, such as a colour alone over an empty cell,
        // the click must leave no step behind.
        EXPECT_EQ(s.history.undo_steps.size(), k.expected == k.old ? 0u : 1u) << "case " << i;
    }
}

TEST(PointerTools, FastStrokeWritesEveryCellOfTheSegmentsAsOneUndoStep) {
    Session s = paint_session(40, 20);
    const Document before = s.document.clone();
    s.pointer_pressed(PointerButton::Left, 1, 1);
    s.pointer_dragged(30, 12);  // one pointer move far across the canvas
    s.pointer_dragged(2, 18);
    s.pointer_released(PointerButton::Left, 2, 18);
    // The two segments share the corner (30, 12). Every point of both must be painted although the
    // pointer reported just three positions.
    for (const Points& segment : {line_points(1, 1, 30, 12), line_points(30, 12, 2, 18)})
        for (const Point p : segment) EXPECT_EQ(cell_at(s, p.x, p.y), full_cell(0, 5, 6)) << p.x << "," << p.y;
    ASSERT_EQ(s.history.undo_steps.size(), 1u);
    s.undo();
    EXPECT_TRUE(documents_equal(s.document, before));
    EXPECT_TRUE(s.history.undo_steps.empty());
}

TEST(PointerTools, EraserStrokeIsOneUndoStepAndOnlyChangedCellsEnterIt) {
    Session s = paint_session(10, 1);
    for (std::int32_t x : {2, 4, 6}) s.document.cels[0].set(x, 0, glyph_cell(1, 1));
    // The right button holds the eraser by default. The stroke crosses all ten cells, but only the
    // three that held a glyph are recorded, in a single SetCells.
    s.pointer_pressed(PointerButton::Right, 0, 0);
    s.pointer_dragged(9, 0);
    s.pointer_released(PointerButton::Right, 9, 0);
    ASSERT_EQ(s.history.undo_steps.size(), 1u);
    const auto& ops = s.history.undo_steps.back().ops;
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(std::get<SetCells>(ops[0]).changes.size(), 3u);
    for (std::int32_t x = 0; x < 10; ++x) EXPECT_TRUE(cell_at(s, x, 0).is_empty());
}

TEST(PointerTools, LineAndRectangleWriteAtTheReleaseAsOneStep) {
    Session s = paint_session(8, 6);
    s.left_tool = Tool::Line;
    s.pointer_pressed(PointerButton::Left, 0, 0);
    s.pointer_dragged(5, 5);
    EXPECT_TRUE(cell_at(s, 0, 0).is_empty());  // nothing until the release
    // The shape runs from the press to the release point, so the drag to (5, 5) has no effect on
    // what is written.
    s.pointer_released(PointerButton::Left, 3, 1);
    for (const Point p : line_points(0, 0, 3, 1)) EXPECT_FALSE(cell_at(s, p.x, p.y).is_empty());
    EXPECT_TRUE(cell_at(s, 5, 5).is_empty());
    EXPECT_EQ(s.history.undo_steps.size(), 1u);

    click(s, 7, 5);  // a line released at its own anchor writes that cell
    EXPECT_FALSE(cell_at(s, 7, 5).is_empty());

    s.left_tool = Tool::Rectangle;
    s.pointer_pressed(PointerButton::Left, 1, 4);
    // A rectangle one row high has its top and bottom edges on the same cells. Counting them once
    // gives four changes for columns 1 to 4.
    s.pointer_released(PointerButton::Left, 4, 4);
    const auto& last = std::get<SetCells>(s.history.undo_steps.back().ops[0]);
    EXPECT_EQ(last.changes.size(), 4u);  // one row, each cell once
    // The line, the single cell and the rectangle, one step each.
    EXPECT_EQ(s.history.undo_steps.size(), 3u);
}

TEST(PointerTools, CoordinatesBeyondTheLimitActAsTheLimit) {
    Session s = paint_session(4, 3);
    // Both ends are held to 4096 in size. The segment then spans 8193 columns instead of some four
    // billion, and still crosses the four columns of the canvas.
    s.pointer_pressed(PointerButton::Left, INT32_MIN, 1);
    s.pointer_dragged(INT32_MAX, 1);  // the segment (-4096, 1) to (4096, 1)
    ASSERT_TRUE(s.gesture && s.gesture->pointer());
    EXPECT_EQ(s.gesture->pointer()->anchor_x, -4096);
    EXPECT_EQ(s.gesture->pointer()->last_x, 4096);
    s.pointer_released(PointerButton::Left, INT32_MAX, 1);
    for (std::int32_t x = 0; x < 4; ++x) {
        EXPECT_FALSE(cell_at(s, x, 1).is_empty()) << x;
        EXPECT_TRUE(cell_at(s, x, 0).is_empty()) << x;
    }
}

TEST(PointerTools, OtherButtonDuringAStrokeIsIgnored) {
    Session s = paint_session(6, 1);
    s.pointer_pressed(PointerButton::Right, 0, 0);
    // The held right button owns the gesture until its own release. The left press neither paints
    // nor replaces the tool, and the left release does not end the stroke.
    s.pointer_pressed(PointerButton::Left, 3, 0);
    s.pointer_released(PointerButton::Left, 3, 0);  // not the held button
    EXPECT_TRUE(cell_at(s, 3, 0).is_empty());
    ASSERT_TRUE(s.gesture && s.gesture->pointer());
    EXPECT_EQ(s.gesture->pointer()->tool, Tool::Eraser);
    s.pointer_released(PointerButton::Right, 0, 0);
    EXPECT_FALSE(s.gesture.has_value());
}

TEST(PointerTools, RightPressClearsTheTextCursorButNotWithAFloatingBlock) {
    Session s = paint_session();
    s.left_tool = Tool::Text;
    click(s, 2, 2);
    ASSERT_TRUE(s.text_cursor);
    // The picker writes no cells, so it is the press itself that takes the text cursor away.
    s.right_tool = Tool::ColorPicker;
    click(s, 0, 0, PointerButton::Right);
    EXPECT_FALSE(s.text_cursor);

    s.floating = FloatingSelection{Clipboard{{glyph_cell(1, 1)}, s.document.font, 1, 1}, 0, 0, std::nullopt, false, {}};
    s.right_tool = Tool::Pencil;
    // While a block floats, a right press is ignored: the block is not stamped and the pencil
    // leaves no mark.
    click(s, 4, 4, PointerButton::Right);
    EXPECT_TRUE(s.floating);
    EXPECT_TRUE(cell_at(s, 4, 4).is_empty());
}

TEST(PointerTools, ColourOnlyEraseLeavesAHintThatTheNextPressClears) {
    Session s = paint_session(4, 1);
    s.document.cels[0].set(0, 0, glyph_cell(1, 1));
    // The eraser has no glyph or background to remove with these toggles, so the cell stays and
    // the hint is the only trace of the press.
    s.writes = Writes{false, true, false};
    click(s, 0, 0, PointerButton::Right);
    EXPECT_EQ(cell_at(s, 0, 0), glyph_cell(1, 1));
    EXPECT_TRUE(s.history.undo_steps.empty());
    ASSERT_TRUE(s.erase_hint);
    // The hint keeps the change counter, the position, both tools and the toggles of the moment it
    // was made. The counter equals the current one because the erase changed nothing.
    EXPECT_EQ(*s.erase_hint, (EraseHint{s.change_counter, 0, 0, Tool::Pencil, Tool::Eraser, s.writes}));
    click(s, 1, 0);
    EXPECT_FALSE(s.erase_hint);
    s.writes = Writes{true, false, false};
    // With the glyph toggle on, the same erase has something to do and leaves no hint.
    click(s, 0, 0, PointerButton::Right);
    EXPECT_FALSE(s.erase_hint);
}

TEST(PointerTools, PickedColourEntersThePaletteOnlyWhenWritten) {
    Session s = paint_session(4, 1);
    const std::size_t palette = s.document.palette.size();
    const Rgb new_glyph{1, 2, 3}, new_background{4, 5, 6};
    // Picked colours wait here as plain RGB values. One gets a palette entry when a tool writes
    // it, which keeps colours that were merely looked at out of the palette.
    s.picked_glyph_color = new_glyph;
    s.picked_background_color = new_background;
    s.writes = Writes{false, false, true};
    click(s, 0, 0);
    // Only the background was written: the glyph colour stays pending.
    ASSERT_EQ(s.document.palette.size(), palette + 1);
    EXPECT_EQ(s.document.palette.back(), new_background);
    // The new entry goes at the end, so its id is the size the palette had before, and the brush
    // now refers to it.
    EXPECT_EQ(s.background_color, ColorId(palette));
    EXPECT_EQ(s.picked_glyph_color, new_glyph);

    s.document.layers[0].locked = true;
    // The default turns all three writes on, so the lock is the one thing that stops this click
    // from using the pending glyph colour.
    s.writes = Writes{};
    click(s, 1, 0);
    EXPECT_EQ(s.document.palette.size(), palette + 1);  // a locked layer writes nothing, adds nothing
    EXPECT_EQ(s.picked_glyph_color, new_glyph);
}

TEST(PointerTools, PickerTakesTheCellOrNothing) {
    Session s = paint_session(4, 1);
    s.document.cels[0].set(1, 0, background_cell(9));
    s.left_tool = Tool::ColorPicker;
    s.picked_glyph_color = Rgb{1, 1, 1};
    // The brush and the waiting colour both survive a pick from an empty cell.
    click(s, 0, 0);  // empty: nothing picked
    EXPECT_EQ(s.brush_glyph, GlyphId{0});
    EXPECT_EQ(s.picked_glyph_color, (Rgb{1, 1, 1}));
    // A cell with a background only gives the brush that background and no glyph. The glyph colour
    // id stays at 5 because the cell has none to offer, but the waiting picked colour is dropped.
    click(s, 1, 0);
    EXPECT_EQ(s.brush_glyph, std::nullopt);
    EXPECT_EQ(s.background_color, ColorId{9});
    EXPECT_EQ(s.glyph_color, ColorId{5});
    EXPECT_FALSE(s.picked_glyph_color);
}

TEST(Fill, PressThatChangesNothingBeginsNothing) {
    Session s = paint_session(4, 4);
    s.left_tool = Tool::Fill;
    // An open palette edit shows whether a press counts as the start of an edit: one that did
    // would commit it and leave a step.
    s.begin_palette_edit(0);
    s.document.palette[0] = Rgb{9, 9, 9};
    // Locked layer, outside the canvas, and a seed that already holds the brush.
    s.document.layers[0].locked = true;
    s.pointer_pressed(PointerButton::Left, 1, 1);
    s.document.layers[0].locked = false;
    // Column 4 is the first one past the canvas.
    s.pointer_pressed(PointerButton::Left, 4, 0);
    s.document.cels[0].set(2, 2, full_cell(0, 5, 6));
    s.pointer_pressed(PointerButton::Left, 2, 2);
    EXPECT_FALSE(s.gesture);
    EXPECT_TRUE(s.palette_edit);  // still uncommitted
    EXPECT_TRUE(s.history.undo_steps.empty());
    // A picked colour the palette lacks counts as a change.
    s.picked_glyph_color = Rgb{7, 7, 7};
    // The cell holds colour 5 and not the picked one, so this time there is something to write.
    // The colour enters the palette first, at the last index, and the glyph then refers to it.
    s.pointer_pressed(PointerButton::Left, 2, 2);
    EXPECT_EQ(cell_at(s, 2, 2).glyph->color, ColorId(s.document.palette.size() - 1));
}

TEST(Fill, EverywhereInAllFramesIsOneStepWithOneSetCellsPerChangedFrame) {
    Session s = paint_session(5, 3, 4);
    // Frame 2 already holds the brush everywhere: nothing in it matches the empty seed.
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 5; ++x) s.document.cels[2].set(x, y, full_cell(0, 5, 6));
    // A wall in frame 0 that a touching fill would stop at.
    for (std::int32_t y = 0; y < 3; ++y) s.document.cels[0].set(2, y, glyph_cell(1, 1));
    const Document before = s.document.clone();
    // The seed is taken from frame 1, where (0, 0) is empty, and the same match is then applied to
    // the other frames.
    s.current_frame = 1;
    s.left_tool = Tool::Fill;
    s.fill_scope = FillScope{true, true};
    click(s, 0, 0);

    ASSERT_EQ(s.history.undo_steps.size(), 1u);
    const HistoryStep& step = s.history.undo_steps.back();
    // Three ops for four frames: frame 2 has nothing to change and gets no op of its own. The rest
    // stand in frame order.
    ASSERT_EQ(step.ops.size(), 3u);
    std::vector<std::size_t> frames;
    for (const Op& op : step.ops) frames.push_back(std::get<SetCells>(op).frame);
    EXPECT_EQ(frames, (std::vector<std::size_t>{0, 1, 3}));
    EXPECT_EQ(cell_at(s, 4, 2, 0), full_cell(0, 5, 6));  // past the wall
    EXPECT_EQ(cell_at(s, 2, 0, 0), glyph_cell(1, 1));

    // Moved elsewhere first, so that the check below proves the undo brings the frame back.
    s.current_frame = 3;
    s.undo();
    EXPECT_TRUE(documents_equal(s.document, before));
    EXPECT_EQ(s.current_frame, 1u);  // back where the fill started
}

// The first flag drops the need for cells to touch, the second adds the other frames. The second
// has an effect only together with the first, so {false, true} still changes one frame and stops
// at the wall in column 2.
TEST(Fill, ScopesDecideWhatIsReached) {
    struct Case {
        FillScope scope;
        std::size_t frames_changed;
        bool past_wall;
    };
    for (const Case k : {Case{{false, false}, 1, false}, Case{{false, true}, 1, false}, Case{{true, false}, 1, true},
                         Case{{true, true}, 2, true}}) {
        Session s = paint_session(5, 1, 2);
        s.document.cels[0].set(2, 0, glyph_cell(1, 1));
        s.left_tool = Tool::Fill;
        s.fill_scope = k.scope;
        click(s, 0, 0);
        ASSERT_EQ(s.history.undo_steps.size(), 1u);
        EXPECT_EQ(s.history.undo_steps.back().ops.size(), k.frames_changed);
        EXPECT_EQ(!cell_at(s, 4, 0).is_empty(), k.past_wall);
        EXPECT_EQ(cell_at(s, 2, 0), glyph_cell(1, 1));
    }
}

TEST(Fill, WritesWhatPaintingTheFilledPointsWrites) {
    // The fill finds its cells without listing them; the ops must be those of
    // paint_cells_op over the points of flood_fill or match_everywhere.
    std::mt19937 rng(9);
    // Some kinds differ in a single part, such as glyph_cell(1, 2) and glyph_cell(1, 3), which
    // share a glyph but not its colour. Whether such cells match can then depend on the toggles.
    const Cell kinds[] = {Cell{}, glyph_cell(1, 2), glyph_cell(1, 3), full_cell(2, 2, 4), background_cell(4)};
    for (int trial = 0; trial < 120; ++trial) {
        Session s = paint_session(1 + rng() % 12, 1 + rng() % 12, 3);
        // Half of the draws choose among the first two kinds and half among all five. The first
        // two come up about 35% of the time each and the others about 10%, so larger connected
        // areas form.
        for (Grid& cel : s.document.cels)
            for (std::uint32_t i = 0; i < cel.width * cel.height; ++i)
                cel.set(std::int32_t(i % cel.width), std::int32_t(i / cel.width), kinds[rng() % (rng() % 2 ? 2 : 5)]);
        s.left_tool = Tool::Fill;
        s.current_frame = rng() % 3;
        s.writes = Writes{rng() % 2 == 0, rng() % 2 == 0, rng() % 2 == 0};
        s.fill_scope = FillScope{rng() % 2 == 0, rng() % 2 == 0};
        s.brush_glyph = rng() % 4 == 0 ? std::nullopt : std::optional<GlyphId>(rng() % 4);
        const auto x = std::int32_t(rng() % s.document.width), y = std::int32_t(rng() % s.document.height);

        // Copied before the press, so both sessions start from the same cells and brush.
        Session by_points = s;
        // A copy and not a reference: the loop below repaints this very cell, and later frames
        // must still be matched against what it held before.
        const Cell seed = by_points.current_cel()->at(std::uint32_t(x), std::uint32_t(y));
        // A one-point brush anchored at the press, as a single cell is the pattern the fill
        // repeats.
        const Brush brush = by_points.brush_cells({{x, y}}, by_points.brush_glyph);
        const bool every_frame = s.fill_scope.everywhere && s.fill_scope.all_frames;
        std::vector<Op> inverses;
        // Runs over all three frames when both scope flags are set, and otherwise over the current
        // frame alone.
        for (std::size_t f = every_frame ? 0 : s.current_frame; f < (every_frame ? 3 : s.current_frame + 1); ++f) {
            const Grid& cel = by_points.document.cels[f];
            const Points points =
                s.fill_scope.everywhere ? match_everywhere(cel, seed, s.writes) : flood_fill(cel, x, y, s.writes);
            // A frame where nothing would change gives no op. Applying an op yields its inverse,
            // which is the form the history keeps, so the two lists can be compared one by one.
            if (auto op = by_points.paint_cells_op(f, points, brush))
                inverses.push_back(apply_op(by_points.document, std::move(*op))->inverse);
        }

        s.pointer_pressed(PointerButton::Left, x, y);
        s.pointer_released(PointerButton::Left, x, y);
        EXPECT_TRUE(documents_equal(s.document, by_points.document)) << "trial " << trial;
        // Nothing to paint must also mean no step, and the comparison below would have no step to
        // read.
        if (inverses.empty()) {
            EXPECT_TRUE(s.history.undo_steps.empty()) << "trial " << trial;
            continue;
        }
        ASSERT_EQ(s.history.undo_steps.size(), 1u) << "trial " << trial;
        const std::vector<Op>& recorded = s.history.undo_steps.back().ops;
        ASSERT_EQ(recorded.size(), inverses.size()) << "trial " << trial;
        for (std::size_t i = 0; i < recorded.size(); ++i)
            EXPECT_EQ(std::get<SetCells>(recorded[i]).changes, std::get<SetCells>(inverses[i]).changes)
                << "trial " << trial << " op " << i;
    }
}

TEST(PointerTools, RubberBandSelectionIsClippedToTheCanvas) {
    struct Case {
        Point from, to;
        std::optional<CellRect> selection;
    };
    // Both end cells belong to the selection, so (1, 1) to (3, 2) is 3 x 2 in either direction,
    // and columns 5 to 40 are cut to 5 to 7. The last case starts and ends beyond the coordinate
    // limit and still selects the whole canvas.
    const Case cases[] = {
        {{1, 1}, {3, 2}, CellRect{1, 1, 3, 2}},
        {{3, 2}, {1, 1}, CellRect{1, 1, 3, 2}},
        {{-9, 0}, {-2, 3}, std::nullopt},         // entirely left of the canvas
        {{5, 0}, {40, 1}, CellRect{5, 0, 3, 2}},  // clipped to the last column
        {{-5000, -5000}, {9000, 9000}, CellRect{0, 0, 8, 6}},
    };
    for (const Case& k : cases) {
        Session s = paint_session(8, 6);
        s.left_tool = Tool::Select;
        s.pointer_pressed(PointerButton::Left, k.from.x, k.from.y);
        s.pointer_dragged(k.to.x, k.to.y);
        s.pointer_released(PointerButton::Left, k.to.x, k.to.y);
        EXPECT_EQ(s.selection, k.selection) << k.from.x << "," << k.from.y << " " << k.to.x << "," << k.to.y;
    }
}

TEST(PointerTools, PencilOverCellsThatHoldTheBrushKeepsTheRedoQueueAndTheRevision) {
    Session s = paint_session(8, 1);
    s.pointer_pressed(PointerButton::Left, 0, 0);
    s.pointer_dragged(3, 0);
    s.pointer_released(PointerButton::Left, 3, 0);
    click(s, 6, 0);
    // A new step would empty the redo queue, so the waiting click reveals whether the stroke below
    // recorded anything.
    s.undo();  // the click waits in the redo queue
    ASSERT_EQ(s.history.redo_steps.size(), 1u);
    const std::uint64_t revision = s.history.revision;
    const std::uint64_t changes = s.change_counter;
    const Document before = s.document.clone();

    // Goes over the cells of the first stroke, there and back, with the same brush. Each cell
    // already holds what the pencil would write, so neither the revision nor the change counter
    // may move.
    s.pointer_pressed(PointerButton::Left, 0, 0);
    s.pointer_dragged(3, 0);
    s.pointer_dragged(1, 0);
    s.pointer_released(PointerButton::Left, 1, 0);
    EXPECT_EQ(s.history.redo_steps.size(), 1u);
    EXPECT_EQ(s.history.undo_steps.size(), 1u);
    EXPECT_EQ(s.history.revision, revision);
    EXPECT_EQ(s.change_counter, changes);
    EXPECT_TRUE(untouched(s.document, before));
    // Redo still has its step and paints the click again.
    s.redo();
    EXPECT_EQ(cell_at(s, 6, 0), full_cell(0, 5, 6));
}

// ---- The Select tool through the pointer ----

// An 8 x 6 canvas with a 3 x 2 drawing at (2, 2) selected, a glyph outside it
// at (5, 4), and the Select tool on the left button.
Session selected_drawing() {
    Session s = paint_session(8, 6);
    // Set directly in the cel, so the session starts with an empty history. Inside the selection
    // (3, 2), (2, 3) and (4, 3) stay empty, which leaves gaps in the block once it is lifted.
    Grid& cel = s.document.cels[0];
    cel.set(2, 2, full_cell(1, 1, 2));
    cel.set(4, 2, glyph_cell(3, 4));
    cel.set(3, 3, background_cell(5));
    cel.set(5, 4, glyph_cell(2, 6));
    s.left_tool = Tool::Select;
    s.selection = CellRect{2, 2, 3, 2};
    return s;
}

TEST(SelectTool, DragInsideTheSelectionMovesItsCellsAsOneStepThatUndoRestores) {
    Session s = selected_drawing();
    const Document before = s.document.clone();
    // The first drag to (4, 3) moves the block by (1, 1) and the second brings the total to (2,
    // 2), measured from the press. The corner therefore goes from (2, 2) to (4, 4).
    s.pointer_pressed(PointerButton::Left, 3, 2);
    s.pointer_dragged(4, 3);
    s.pointer_dragged(5, 4);
    ASSERT_TRUE(s.floating);
    EXPECT_EQ(s.floating->x, 4);
    EXPECT_EQ(s.floating->y, 4);
    EXPECT_TRUE(untouched(s.document, before)) << "nothing is written while the block is dragged";

    // A block lifted from the canvas is stamped by the release: its origin is cleared and its
    // cells are written in the same step.
    s.pointer_released(PointerButton::Left, 5, 4);
    EXPECT_FALSE(s.floating);
    EXPECT_FALSE(s.gesture);
    EXPECT_EQ(s.history.undo_steps.size(), 1u);
    EXPECT_EQ(s.selection, (CellRect{4, 4, 3, 2}));
    EXPECT_EQ(cell_at(s, 4, 4), full_cell(1, 1, 2));
    EXPECT_EQ(cell_at(s, 6, 4), glyph_cell(3, 4));
    EXPECT_EQ(cell_at(s, 5, 5), background_cell(5));
    // The block cell that lands here came from (3, 2), which was empty, so the glyph outside the
    // selection survives.
    EXPECT_EQ(cell_at(s, 5, 4), glyph_cell(2, 6));  // under an empty cell of the block
    for (const Point vacated : {Point{2, 2}, Point{4, 2}, Point{3, 3}})
        EXPECT_TRUE(cell_at(s, vacated.x, vacated.y).is_empty()) << vacated.x << "," << vacated.y;

    s.undo();
    EXPECT_TRUE(documents_equal(s.document, before));
    EXPECT_TRUE(s.history.undo_steps.empty());
}

TEST(SelectTool, ReleaseWhereThePressWasLeavesNoStepAndTheCelAsItWas) {
    struct Case {
        const char* name;
        std::vector<Point> drags;
    };
    const Case cases[] = {
        {"press and release", {}},
        {"dragged away and back", {{6, 5}, {3, 3}}},
    };
    for (const Case& k : cases) {
        Session s = selected_drawing();
        // Any step will do; (7, 0) lies clear of the drawing. Once undone it waits in the redo
        // queue, which a recorded step would empty.
        s.apply_edit(SetCells{{{glyph_cell(0, 1), 7, 0}}, 0, 0});
        s.undo();  // a step waiting in the redo queue
        const std::uint64_t revision = s.history.revision;
        const std::uint64_t changes = s.change_counter;
        const Document before = s.document.clone();

        s.pointer_pressed(PointerButton::Left, 3, 3);
        for (const Point p : k.drags) s.pointer_dragged(p.x, p.y);
        // Released on the pressed cell, so the block is back at its origin and stamping it changes
        // no cell. Both the plain click and the round trip must count as no edit at all.
        s.pointer_released(PointerButton::Left, 3, 3);
        EXPECT_FALSE(s.floating) << k.name;
        EXPECT_EQ(s.selection, (CellRect{2, 2, 3, 2})) << k.name;
        EXPECT_TRUE(s.history.undo_steps.empty()) << k.name;
        EXPECT_EQ(s.history.redo_steps.size(), 1u) << k.name;
        EXPECT_EQ(s.history.revision, revision) << k.name;
        EXPECT_EQ(s.change_counter, changes) << k.name;
        EXPECT_TRUE(untouched(s.document, before)) << k.name;
    }
}

TEST(SelectTool, ADraggedPasteStaysFloatingUntilItIsApplied) {
    Session s = selected_drawing();
    s.clipboard = Clipboard{{glyph_cell(1, 1), glyph_cell(3, 2)}, s.document.font, 2, 1};
    // A pasted block has no origin on the canvas, which is why lifted is false. The release then
    // leaves it floating, to be moved again.
    s.paste(0, 0);
    ASSERT_TRUE(s.floating);
    const Document before = s.document.clone();

    s.pointer_pressed(PointerButton::Left, 1, 0);  // inside the pasted block
    s.pointer_dragged(2, 1);
    // The release position counts too: from the press at (1, 0) to (3, 2) is (2, 2), while the
    // last drag alone would leave the corner at (1, 1).
    s.pointer_released(PointerButton::Left, 3, 2);
    ASSERT_TRUE(s.floating);
    EXPECT_FALSE(s.floating->lifted);
    EXPECT_EQ(s.floating->x, 2);
    EXPECT_EQ(s.floating->y, 2);
    EXPECT_FALSE(s.gesture);
    EXPECT_TRUE(s.history.undo_steps.empty());
    EXPECT_TRUE(untouched(s.document, before));

    s.stamp_floating();
    EXPECT_EQ(s.history.undo_steps.size(), 1u);
    // This cell held full_cell(1, 1, 2) and has lost its background: a block cell that holds
    // something replaces the whole cell, unlike an empty one, which leaves the canvas cell alone.
    EXPECT_EQ(cell_at(s, 2, 2), glyph_cell(1, 1));
    EXPECT_EQ(cell_at(s, 3, 2), glyph_cell(3, 2));
}

TEST(PointerTools, PreviewShowsWhatTheToolWouldLeave) {
    Session s = paint_session(4, 1);
    s.document.cels[0].set(0, 0, full_cell(1, 2, 3));
    const Palette& p = s.document.palette;
    // With the glyph toggle alone, the cell keeps its own colour 2 and background 3. The empty
    // neighbour has no colour to keep, so the brush colour 5 is shown there.
    s.writes = Writes{true, false, false};
    EXPECT_EQ(s.tool_preview_cell(Tool::Pencil, 0, 0), (RgbCell{RgbGlyph{0, p[2]}, p[3]}));
    EXPECT_EQ(s.tool_preview_cell(Tool::Fill, 1, 0), (RgbCell{RgbGlyph{0, p[5]}, std::nullopt}));
    EXPECT_EQ(s.tool_preview_cell(Tool::Eraser, 0, 0), (RgbCell{std::nullopt, p[3]}));
    s.writes = Writes{};
    // The picked colour appears in the preview as its RGB value, before any write has given it a
    // palette entry.
    s.picked_glyph_color = Rgb{1, 2, 3};
    EXPECT_EQ(s.tool_preview_cell(Tool::Line, 1, 0), (RgbCell{RgbGlyph{0, Rgb{1, 2, 3}}, p[6]}));
    // These tools write no brush cell, so there is nothing to preview.
    for (Tool none : {Tool::ColorPicker, Tool::Select, Tool::Text})
        EXPECT_FALSE(s.tool_preview_cell(none, 0, 0)) << tool_name(none);
    EXPECT_FALSE(s.tool_preview_cell(Tool::Pencil, 4, 0));
    // Nothing is previewed over such a cell, even though all three writes are on and the pencil
    // would replace each part of it.
    s.document.cels[0].set(2, 0, glyph_cell(1, 999));  // a colour outside the palette
    EXPECT_FALSE(s.tool_preview_cell(Tool::Pencil, 2, 0));
}

}  // namespace
}  // namespace vorlatine
