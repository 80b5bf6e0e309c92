/*
 * Checks undo and redo, mostly through a session that applies ops to its document and records them
 * in a History. Ops gather in an open step, which is closed into the undo queue; undoing a step
 * puts its inverse in the redo queue, and redoing brings it back. The byte total covers both
 * queues, the revision number identifies a document state, and a step's ops or a stamped location
 * decide which layer and frame become current. Long random sequences at the end check these rules
 * together.
 */
#include "vorlatine_core/history.hpp"

#include <gtest/gtest.h>

#include <numeric>

#include "edit_fixture.hpp"
#include "random_ops.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {
namespace {

using namespace testing;

Op paint(std::int32_t x, std::int32_t y, GlyphId glyph = 1, std::size_t layer = 0, std::size_t frame = 0) {
    return SetCells{{{glyph_cell(glyph, 1), x, y}}, layer, frame};
}

// Leaves the step's cost unset; push works it out.
HistoryStep step_of(Op op) {
    HistoryStep step;
    step.ops.push_back(std::move(op));
    return step;
}

// A step holding a SetCells of n changes.
HistoryStep cells_step(std::size_t n) {
    // The changes all target cell 0, 0, since only their number matters for the cost. An equal n
    // grows the vector in the same way, so two such steps cost the same.
    SetCells op;
    for (std::size_t i = 0; i < n; ++i) op.changes.push_back({Cell{}, 0, 0});
    return step_of(std::move(op));
}

// Adds the costs up afresh, to compare with the running total the history keeps.
std::uint64_t queued_bytes(const History& h) {
    std::uint64_t sum = 0;
    for (const HistoryStep& s : h.undo_steps) sum += s.cost;
    for (const HistoryStep& s : h.redo_steps) sum += s.cost;
    return sum;
}

// ---- Step costs ----

TEST(StepCost, CountsOpSlotsAndWhatEachOpHolds) {
    Document doc = sample_document(4, 3, 2, 2);

    HistoryStep zero;
    zero.ops.reserve(4);
    zero.ops.push_back(SetFrameDuration{0, 1});
    zero.ops.push_back(ReorderLayer{0, 1});
    zero.ops.push_back(SetPaletteEntry{0, {}});
    zero.ops.push_back(SetCellShape{});
    EXPECT_EQ(History::step_cost(zero), 72u * 4);

    SetCells cells;
    // Room for ten changes and one in use: the cost counts the ten reserved slots, because that is
    // the memory held.
    cells.changes.reserve(10);
    cells.changes.push_back({Cell{}, 0, 0});
    EXPECT_EQ(History::step_cost(step_of(std::move(cells))), 72u + 28 * 10);

    SetGlyphPixels pixels{1, {{0, 1}, {1, 1}, {2, 1}}};
    pixels.pixels.shrink_to_fit();
    EXPECT_EQ(History::step_cost(step_of(std::move(pixels))), 72u + 8 * 3);

    // 2 cels of 12 cells; a tag whose name keeps a 100-byte buffer.
    FrameChange frame{0, true, 1, {Grid::create(4, 3), Grid::create(4, 3)}, {Tag{"", 0, 0}}};
    frame.tags[0].name.reserve(100);
    const std::uint64_t name = frame.tags[0].name.capacity();  // read before the move below
    // 72 for the op slot, 32 for two cel slots, 480 for their 24 cells, 40 for the tag slot, and
    // then the name's buffer.
    EXPECT_EQ(History::step_cost(step_of(std::move(frame))), 72u + 16 * 2 + 20 * 24 + 40 + name);

    LayerChange removal{0, std::nullopt, {}};
    EXPECT_EQ(History::step_cost(step_of(removal)), 72u);

    ResizeCanvas resize{2, 2, {}};
    resize.cels.reserve(3);
    resize.cels.push_back(Grid::create(2, 2));
    EXPECT_EQ(History::step_cost(step_of(std::move(resize))), 72u + 16 * 3 + 20 * 4);

    // The sample font: 4 glyphs of 4 pixels, 3 of them with a character.
    SetFont font{doc.font};
    // The glyph vector may have spare slots and those count too. The step shares the document's
    // font, yet is charged for it in full.
    const std::uint64_t glyph_slots = doc.font->glyphs.capacity();
    EXPECT_EQ(History::step_cost(step_of(font)), 72u + 16 * glyph_slots + 16 * 4 + 8 * 3 + 4 * 4);
}

// ---- Budget trimming ----

TEST(HistoryBudget, TotalExactlyAtTheBudgetTrimsNothing) {
    History h;
    const std::uint64_t a = History::step_cost(cells_step(10));
    const std::uint64_t b = History::step_cost(cells_step(20));
    h.budget_bytes = a + b;
    h.push(cells_step(10));
    h.push(cells_step(20));
    EXPECT_EQ(h.undo_steps.size(), 2u);
    EXPECT_EQ(h.total_bytes, h.budget_bytes);

    // One byte more and the oldest goes.
    h.push(cells_step(0));
    // An empty SetCells still costs its op slot. The step of 10 changes is dropped, leaving those
    // of 20 and 0.
    ASSERT_EQ(h.undo_steps.size(), 2u);
    EXPECT_EQ(h.undo_steps.front().ops.size(), 1u);
    EXPECT_EQ(std::get<SetCells>(h.undo_steps.front().ops[0]).changes.size(), 20u);
    EXPECT_EQ(h.total_bytes, queued_bytes(h));
}

TEST(HistoryBudget, StepLargerThanTheBudgetStaysAlone) {
    History h;
    h.budget_bytes = History::step_cost(cells_step(50));
    h.push(cells_step(5));
    h.push(cells_step(6));
    h.push(cells_step(500));
    // The two small steps fit together in the budget. The large one exceeds it alone: the older
    // steps go, but the newest is kept, so the last change can still be undone.
    ASSERT_EQ(h.undo_steps.size(), 1u);
    EXPECT_EQ(std::get<SetCells>(h.undo_steps.back().ops[0]).changes.size(), 500u);
    EXPECT_EQ(h.total_bytes, History::step_cost(cells_step(500)));
}

TEST(HistoryBudget, RedoStepsCountButAreTrimmedOnlyFromTheUndoQueue) {
    Session s = Session::create(sample_document());
    for (int i = 0; i < 4; ++i) s.apply_edit(paint(i, 0));
    const std::uint64_t one = s.history.undo_steps.front().cost;
    s.undo();
    s.undo();
    EXPECT_EQ(s.history.redo_steps.size(), 2u);
    EXPECT_EQ(s.history.total_bytes, queued_bytes(s.history));

    // Redo pushes through the budget, and the remaining redo step counts:
    // with room for three steps the first redo drops the oldest undo step.
    s.history.budget_bytes = 3 * one;
    s.redo();
    // Three undo steps and one redo step make four, one over the budget, so the oldest undo step
    // goes and two stay.
    EXPECT_EQ(s.history.undo_steps.size(), 2u);
    EXPECT_EQ(s.history.redo_steps.size(), 1u);
    s.redo();
    EXPECT_EQ(s.history.undo_steps.size(), 3u);
    EXPECT_EQ(s.history.total_bytes, queued_bytes(s.history));
    // The oldest change stays in the document; only its undo step is gone.
    EXPECT_EQ(*s.document.cel(0, 0)->get(0, 0), glyph_cell(1, 1));
}

TEST(HistoryBudget, UndoNeverTrims) {
    Session s = Session::create(sample_document());
    for (int i = 0; i < 3; ++i) s.apply_edit(paint(i, 0));
    s.history.budget_bytes = 1;  // far below what the queues hold
    s.undo();
    s.undo();
    // Undoing moves steps between the queues and trims none, even with the total over budget, so
    // both undone steps can still be redone.
    EXPECT_EQ(s.history.undo_steps.size() + s.history.redo_steps.size(), 3u);
    EXPECT_GT(s.history.total_bytes, s.history.budget_bytes);
    EXPECT_EQ(s.history.total_bytes, queued_bytes(s.history));
}

// ---- Revisions ----

TEST(HistoryRevision, UndoAndRedoRestoreRevisionNumbers) {
    Session s = Session::create(sample_document());
    EXPECT_EQ(s.history.revision, 0u);
    s.apply_edit(paint(0, 0));
    s.apply_edit(paint(1, 0));
    EXPECT_EQ(s.history.revision, 2u);
    s.undo();
    EXPECT_EQ(s.history.revision, 1u);
    s.undo();
    EXPECT_EQ(s.history.revision, 0u);
    s.redo();
    EXPECT_EQ(s.history.revision, 1u);
    EXPECT_EQ(s.history.redo_steps.size(), 1u);

    // A new change after an undo gets a fresh number and empties the redo queue.
    s.apply_edit(paint(5, 5));
    // The counter goes on from its highest value, 2, instead of from the restored revision 1.
    // Number 2 already meant another state, and reusing it would make two different documents look
    // the same.
    EXPECT_EQ(s.history.revision, 3u);
    EXPECT_EQ(s.history.revision_counter, 3u);
    EXPECT_TRUE(s.history.redo_steps.empty());
    EXPECT_EQ(s.history.total_bytes, queued_bytes(s.history));
    EXPECT_EQ(s.change_counter, 6u);  // two edits, two undos, one redo, one edit
}

TEST(HistoryRevision, ChangeThatChangesNothingLeavesTheHistoryAlone) {
    Session s = Session::create(sample_document());
    s.apply_edit(SetFrameDuration{0, 7});
    // The undo leaves one redo step. Neither of the next two edits changes the document, so they
    // must not empty the redo queue as a real change would.
    s.undo();
    const std::uint64_t counter = s.change_counter;
    s.apply_edit(SetFrameDuration{0, 100});  // already 100
    s.apply_edit(SetCells{{}, 0, 0});
    EXPECT_EQ(s.history.revision, 0u);
    EXPECT_EQ(s.history.redo_steps.size(), 1u);
    EXPECT_TRUE(s.history.undo_steps.empty());
    EXPECT_FALSE(s.history.open_step.has_value());
    EXPECT_EQ(s.change_counter, counter);
}

TEST(HistoryRevision, RefusedEditChangesNothing) {
    Session s = Session::create(sample_document());
    s.region_slots = {ChangedRegion::empty()};
    // The sample is 8 cells wide, so column 99 is outside. The valid first change does not save
    // the op: no step, revision or changed region may appear.
    s.apply_edit(SetCells{{{glyph_cell(1, 1), 0, 0}, {glyph_cell(1, 1), 99, 0}}, 0, 0});
    EXPECT_EQ(s.history.revision, 0u);
    EXPECT_TRUE(s.history.undo_steps.empty());
    EXPECT_EQ(s.change_counter, 0u);
    EXPECT_EQ(s.region_slots[0], ChangedRegion::empty());
}

// ---- Grouping into steps ----

TEST(HistoryGrouping, StrokeIsOneStepAndAnEditSplitsIt) {
    Session s = Session::create(sample_document());
    s.begin_gesture(pointer_gesture(Tool::Pencil));
    EXPECT_TRUE(s.record_and_mark(paint(0, 0)));
    EXPECT_TRUE(s.record_and_mark(paint(1, 0)));
    // An ordinary edit in the middle of a pencil stroke closes the stroke's open step and takes a
    // step of its own; the next paint opens a third.
    s.apply_edit(SetLayer{1, "edit", true, false});
    s.record_and_mark(paint(2, 0));
    s.end_gesture();
    ASSERT_EQ(s.history.undo_steps.size(), 3u);
    EXPECT_EQ(s.history.undo_steps[0].ops.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<SetLayer>(s.history.undo_steps[1].ops[0]));
    EXPECT_EQ(s.history.undo_steps[2].ops.size(), 1u);
    // Each step returns to the revision before its first change.
    EXPECT_EQ(s.history.undo_steps[0].revision, 0u);
    // The two paints made revisions 1 and 2, so the edit starts from 2 and the last paint from 3.
    EXPECT_EQ(s.history.undo_steps[1].revision, 2u);
    EXPECT_EQ(s.history.undo_steps[2].revision, 3u);
}

TEST(HistoryGrouping, DurationDragCollectsIntoOneStep) {
    Session s = Session::create(sample_document());
    s.settle_for_timeline_edit();
    s.begin_gesture(Gesture::Grouped{});
    // Edits of one frame's duration join the open step during a grouped gesture. Undoing runs
    // through all three and ends at the sample's 100 + 10 * 1 = 110, not at 180.
    for (std::uint32_t d : {150u, 180u, 200u}) s.apply_edit(SetFrameDuration{1, d});
    s.settle_for_timeline_edit();
    ASSERT_EQ(s.history.undo_steps.size(), 1u);
    EXPECT_EQ(s.history.undo_steps[0].ops.size(), 3u);
    s.undo();
    EXPECT_EQ(s.document.frames[1].duration_ms, 110u);
}

TEST(HistoryGrouping, OtherEditDuringAGroupedGestureIsItsOwnStep) {
    Session s = Session::create(sample_document());
    s.begin_gesture(Gesture::Grouped{});
    s.apply_edit(SetFrameDuration{1, 1});
    // The palette edit is of another kind, so it closes the duration step, and the second duration
    // edit can't rejoin it.
    s.apply_edit(SetPaletteEntry{0, Rgb{1, 1, 1}});
    s.apply_edit(SetFrameDuration{1, 2});
    s.end_gesture();
    ASSERT_EQ(s.history.undo_steps.size(), 3u);
}

TEST(HistoryGrouping, WorkRecordedAsOneStep) {
    Session s = Session::create(sample_document());
    // Here different kinds of edit do share a step; the grouping flag and the open step must both
    // be cleared once the work is done.
    s.record_as_one_step([&] {
        s.apply_edit(paint(0, 0));
        s.apply_edit(SetCellShape{CellShape::Square});
        s.apply_edit(paint(1, 1));
    });
    ASSERT_EQ(s.history.undo_steps.size(), 1u);
    EXPECT_EQ(s.history.undo_steps[0].ops.size(), 3u);
    EXPECT_FALSE(s.grouping);
    EXPECT_FALSE(s.history.open_step.has_value());
    s.undo();
    EXPECT_TRUE(documents_equal(s.document, sample_document()));
}

TEST(HistoryGrouping, EmptyOneStepLeavesNoStep) {
    Session s = Session::create(sample_document());
    s.record_as_one_step([&] { s.apply_edit(SetCells{{}, 0, 0}); });
    EXPECT_TRUE(s.history.undo_steps.empty());
}

// ---- Where undo and redo go ----

TEST(HistoryLocation, UndoOfAStrokeInAnotherFrameMakesItCurrent) {
    Session s = Session::create(sample_document());
    s.begin_gesture(pointer_gesture(Tool::Pencil));
    s.record_and_mark(paint(0, 0, 1, 0, 1));
    s.record_and_mark(paint(0, 0, 1, 1, 2));  // the last SetCells decides
    s.end_gesture();
    s.selection = CellRect{0, 0, 2, 2};
    s.undo();
    EXPECT_EQ(s.current_layer, 1u);
    EXPECT_EQ(s.current_frame, 2u);
    EXPECT_FALSE(s.selection.has_value());
    // The redo step holds the inverses in reverse, so its last cell change is
    // the stroke's first.
    s.current_layer = 1;
    s.current_frame = 0;
    s.redo();
    EXPECT_EQ(s.current_layer, 0u);
    EXPECT_EQ(s.current_frame, 1u);
}

TEST(HistoryLocation, StampedLocationWinsOverTheOps) {
    Session s = Session::create(sample_document());
    s.record_as_one_step([&] {
        std::vector<Op> ops;
        ops.push_back(paint(0, 0, 1, 0, 1));
        ops.push_back(paint(0, 0, 1, 0, 2));
        // The location given here, layer 1 of frame 0, is touched by neither op, so arriving there
        // on undo proves the stamp was used.
        s.apply_ops(std::move(ops), 1, 0);
    });
    s.current_layer = 0;
    s.current_frame = 2;
    s.undo();
    EXPECT_EQ(s.current_layer, 1u);
    EXPECT_EQ(s.current_frame, 0u);
}

TEST(HistoryLocation, DurationStepGoesToItsFrame) {
    Session s = Session::create(sample_document());
    s.apply_edit(SetFrameDuration{2, 5});
    s.undo();
    EXPECT_EQ(s.current_frame, 2u);
    EXPECT_EQ(s.current_layer, 0u);
}

TEST(HistoryLocation, UndoingAnInsertionClampsTheCurrentPosition) {
    Session s = Session::create(sample_document());
    s.apply_edit(FrameChange{3, true, 10, std::vector<Grid>(2, Grid::create(8, 6)), s.document.tags});
    // The frame inserted above makes four frames, so the new layer needs four cels, where the new
    // frame needed two, one per layer.
    s.apply_edit(LayerChange{2, Layer{"top", true, false}, std::vector<Grid>(4, Grid::create(8, 6))});
    s.current_frame = 3;
    s.current_layer = 2;
    s.text_cursor = TextCursor{1, 1, 1};
    s.selection = CellRect{0, 0, 1, 1};
    s.region_slots = {ChangedRegion::empty(), ChangedRegion::empty()};
    // Removes the inserted layer: the current layer 2 no longer exists and becomes 1, and both
    // region slots must be marked in full.
    s.undo();
    EXPECT_EQ(s.current_layer, 1u);
    EXPECT_FALSE(s.text_cursor.has_value());
    EXPECT_FALSE(s.selection.has_value());
    EXPECT_EQ(s.region_slots, (std::vector<ChangedRegion>(2, ChangedRegion::all())));
    s.undo();
    EXPECT_EQ(s.current_frame, 2u);
}

TEST(HistoryLocation, UndoThatResizesTheCanvasDropsSelectionAndCursor) {
    Session s = Session::create(sample_document());
    std::vector<Grid> cels;
    // Crops from 8 x 6 to 3 x 3 and keeps the top left corner in place. The op brings a resized
    // cel for each existing one.
    for (const Grid& g : s.document.cels) cels.push_back(g.resized(3, 3, 0, 0));
    s.apply_edit(ResizeCanvas{3, 3, cels});
    s.selection = CellRect{0, 0, 1, 1};
    s.text_cursor = TextCursor{0, 0, 0};
    s.undo();
    EXPECT_EQ(s.document.width, 8u);
    EXPECT_FALSE(s.selection.has_value());
    EXPECT_FALSE(s.text_cursor.has_value());
}

// ---- Long random sequences of valid ops of every kind ----

TEST(HistoryRandom, UndoWalksBackThroughEveryStateAndRedoForward) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        Session s = Session::create(sample_document(6, 4, 2, 3));
        // states[k]: the document after k steps (clones share cells, so this is cheap).
        std::vector<Document> states = {s.document.clone()};
        std::vector<std::uint64_t> revisions = {0};
        RandomOps ops(seed);
        for (int i = 0; i < 400; ++i) {
            Op op = ops.next(s.document);
            const std::size_t kind = op.index();
            // The op is first tried on a clone, so that a refused one fails the test here instead
            // of passing as an edit without effect.
            Document probe = s.document.clone();
            ASSERT_TRUE(apply_op(probe, op).has_value()) << "the generator made a refused op of kind " << kind;
            s.apply_edit(std::move(op));
            ASSERT_TRUE(s.document.validate().has_value()) << "after an op of kind " << kind;
            // Before an edit there is one state more than there are steps. The sizes are equal
            // just after an edit that made a step; an edit without effect adds no state.
            if (s.history.undo_steps.size() == states.size()) {
                states.push_back(s.document.clone());
                revisions.push_back(s.history.revision);
            }
            // The generator picks among the document's layers and frames; keep
            // the session's position valid as the timeline panel would.
            s.clamp_current_position();
        }
        // This would also fail if the budget had dropped a step, and then the walk below could not
        // reach state 0.
        ASSERT_EQ(s.history.undo_steps.size() + 1, states.size());
        ASSERT_GT(states.size(), 200u);

        // The newest state is the present one, so the walk starts one below it and ends at 0.
        for (std::size_t k = states.size() - 1; k-- > 0;) {
            s.undo();
            ASSERT_TRUE(documents_equal(s.document, states[k])) << "after undoing to state " << k;
            ASSERT_EQ(s.history.revision, revisions[k]);
        }
        EXPECT_TRUE(s.history.undo_steps.empty());
        for (std::size_t k = 1; k < states.size(); ++k) {
            s.redo();
            ASSERT_TRUE(documents_equal(s.document, states[k])) << "after redoing to state " << k;
            ASSERT_EQ(s.history.revision, revisions[k]);
        }
        EXPECT_TRUE(s.history.redo_steps.empty());
    }
}

}  // namespace
}  // namespace vorlatine
