/*
 * Tests the session's timeline edits: inserting, duplicating, moving and deleting frames, and
 * adding, moving, deleting and changing layers. Most tests set the current frame or layer
 * directly, run one edit, then compare the document, the tags and the number of undo steps. They
 * also check that frames share cel storage until a write, and that a refused edit leaves the
 * session's state as it was. The last two tests hold the can_ queries against what the edits then
 * do.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/edit_fixture.hpp"
#include "support/timeline_documents.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {
namespace {

using namespace testing;

class TimelineEditTest : public ::testing::Test {
protected:
    // Two layers, five frames with distinct drawings, tags on 0..1 and 2..4.
    void SetUp() override {
        Document doc = sample_document(8, 6, 2, 5);
        doc.tags = tags_of({{0, 1}, {2, 4}});
        // Replaces the whole session, history included, so a test may call SetUp again to start
        // over.
        s = Session::create(std::move(doc));
    }
    std::size_t steps() const { return s.history.undo_steps.size(); }
    Ranges tag_ranges() const { return ranges_of(s.document.tags); }

    Session s;
};

TEST_F(TimelineEditTest, EachEditIsOneStepThatUndoReversesExactly) {
    struct Edit {
        const char* name;
        std::function<void(Session&)> run;
    };
    const Edit edits[] = {
        {"add frame", [](Session& s) { s.insert_frame(false); }},
        {"duplicate frame", [](Session& s) { s.insert_frame(true); }},
        {"move frame left", [](Session& s) { s.move_frame(s.current_frame - 1); }},
        {"move frame right", [](Session& s) { s.move_frame(s.current_frame + 1); }},
        {"delete frame", [](Session& s) { s.delete_frame(); }},
        {"add layer", [](Session& s) { s.add_layer(); }},
        {"delete layer", [](Session& s) { s.delete_layer(); }},
        {"rename and hide layer",
         [](Session& s) {
             s.set_layer_properties(Layer{"Ink", false, true});
         }},
    };
    for (const Edit& edit : edits) {
        // Without a new session the undo steps of earlier edits would add up and the count of one
        // would fail.
        SetUp();
        // Frame 2 of 0 to 4 has a neighbour on both sides, so both moves are possible.
        s.current_frame = 2;
        s.current_layer = 1;
        // The selection and text cursor are set only so that the checks below can see the edit
        // clear them.
        s.selection = CellRect{0, 0, 2, 2};
        s.text_cursor = TextCursor{1, 1, 1};
        const Document before = s.document.clone();
        edit.run(s);
        EXPECT_EQ(steps(), 1u) << edit.name;
        EXPECT_FALSE(documents_equal(s.document, before)) << edit.name;
        EXPECT_FALSE(s.selection) << edit.name;
        EXPECT_FALSE(s.text_cursor) << edit.name;
        s.undo();
        EXPECT_TRUE(documents_equal(s.document, before)) << edit.name;
        // A second round trip shows that redo leaves the step able to restore the document again.
        s.redo();
        s.undo();
        EXPECT_TRUE(documents_equal(s.document, before)) << edit.name << " after redo and undo";
    }
}

TEST_F(TimelineEditTest, InsertingAFrameFollowsTheCurrentFrameAndItsDuration) {
    s.current_frame = 1;
    s.insert_frame(false);
    EXPECT_EQ(s.current_frame, 2u);
    ASSERT_EQ(s.document.frames.size(), 6u);
    EXPECT_EQ(s.document.frames[2].duration_ms, s.document.frames[1].duration_ms);
    // The new frame lands at index 2, just past the first tag, which keeps 0..1. The second tag
    // moves from 2..4 to 3..5.
    EXPECT_EQ(tag_ranges(), (Ranges{{0, 1}, {3, 5}}));
    for (std::size_t layer = 0; layer < 2; ++layer) {
        const Grid& cel = *s.document.cel(layer, 2);
        EXPECT_EQ(cel.width, 8u);
        EXPECT_TRUE(std::all_of(cel.cells->begin(), cel.cells->end(), [](const Cell& c) { return c.is_empty(); }));
    }

    // The insertion makes seven frames with 5 current. The first undo leaves six, where 5 is still
    // valid; the second leaves five, so 5 is clamped to 4.
    s.current_frame = 4;
    s.insert_frame(false);
    EXPECT_EQ(s.current_frame, 5u);
    s.undo();
    EXPECT_EQ(s.document.frames.size(), 6u);
    EXPECT_EQ(s.current_frame, 5u);
    s.undo();
    EXPECT_EQ(s.document.frames.size(), 5u);
    EXPECT_EQ(s.current_frame, 4u);  // clamped once the frame went
}

TEST_F(TimelineEditTest, ADuplicatedFrameSharesItsCelsUntilOneIsWritten) {
    s.current_frame = 3;
    s.insert_frame(true);
    ASSERT_EQ(s.current_frame, 4u);
    for (std::size_t layer = 0; layer < 2; ++layer)
        EXPECT_TRUE(s.document.cel(layer, 4)->cells.same(s.document.cel(layer, 3)->cells)) << layer;

    // This copy and the snapshot hold on to the cel storage from before the write, so the checks
    // below can tell a shared cel from a copied one.
    const Grid original = *s.document.cel(0, 3);
    const Document snapshot = s.document.clone();
    // Writes the bottom right cell of the 8 x 6 canvas, on layer 0 of the duplicate. Layer 1 is
    // not written and must stay shared.
    s.apply_edit(SetCells{{{glyph_cell(1, 1), 7, 5}}, 0, 4});
    EXPECT_FALSE(s.document.cel(0, 4)->cells.same(s.document.cel(0, 3)->cells));
    EXPECT_TRUE(s.document.cel(0, 3)->cells.same(original.cells));  // the original was not copied
    EXPECT_EQ(*s.document.cel(0, 3)->get(7, 5), Cell{});
    EXPECT_TRUE(s.document.cel(1, 4)->cells.same(s.document.cel(1, 3)->cells));
    EXPECT_EQ(*snapshot.cel(0, 4)->get(7, 5), Cell{});
}

TEST_F(TimelineEditTest, InsertingWithoutACurrentFrameDoesNothing) {
    // Index 9 lies outside the five frames. The refusal must come before the selection is dropped,
    // so the selection survives.
    s.current_frame = 9;
    s.selection = CellRect{0, 0, 1, 1};
    const Document before = s.document.clone();
    s.insert_frame(true);
    s.insert_frame(false);
    EXPECT_TRUE(untouched(s.document, before));
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(s.current_frame, 9u);
    EXPECT_TRUE(s.selection);
}

TEST_F(TimelineEditTest, MovingAFrameCarriesItsCelsAndTags) {
    const Grid moved = *s.document.cel(0, 3);
    s.current_frame = 3;
    s.move_frame(0);
    EXPECT_EQ(s.current_frame, 0u);
    EXPECT_TRUE(s.document.cel(0, 0)->cells.same(moved.cells));
    EXPECT_EQ(s.document.frames[0].duration_ms, 130u);
    // Frames 0 and 1 shift to 1 and 2, and their tag follows. Frames 2, 3 and 4 end up at 3, 0 and
    // 4, so their tag widens to 0..4, covering the lowest to the highest.
    EXPECT_EQ(tag_ranges(), (Ranges{{1, 2}, {0, 4}}));

    s.move_frame(0);  // already there
    s.move_frame(5);  // past the end
    EXPECT_EQ(steps(), 1u);
}

TEST_F(TimelineEditTest, DeletingTheLastFrameMakesTheOneBeforeCurrentAndRedrawsAll) {
    s.current_frame = 4;
    // The slots start empty, so a full region in them can only come from the deletion.
    s.region_slots = {ChangedRegion::empty(), ChangedRegion::empty()};
    s.delete_frame();
    EXPECT_EQ(s.document.frames.size(), 4u);
    EXPECT_EQ(s.current_frame, 3u);
    for (const ChangedRegion& slot : s.region_slots) EXPECT_EQ(slot, ChangedRegion::all());
    // The second tag ended on the deleted frame and shrinks from 2..4 to 2..3.
    EXPECT_EQ(tag_ranges(), (Ranges{{0, 1}, {2, 3}}));
}

TEST_F(TimelineEditTest, TheOnlyFrameOrLayerAndALockedLayerStay) {
    Session one = Session::create(sample_document(4, 4, 1, 1));
    const Document before = one.document.clone();
    one.delete_frame();
    one.delete_layer();
    EXPECT_TRUE(untouched(one.document, before));

    s.current_layer = 1;
    // Written straight into the document, so the lock itself adds no undo step and the count below
    // stays at zero.
    s.document.layers[1].locked = true;
    s.delete_layer();
    EXPECT_EQ(s.document.layers.size(), 2u);
    EXPECT_EQ(steps(), 0u);
}

TEST_F(TimelineEditTest, AddedLayersAreNamedByCountAndGoAboveTheCurrentOne) {
    Session fresh = Session::create(*Document::create(4, 4, small_font()));
    // Renaming the first layer shows that the number in a new name comes from the layer count, not
    // from existing names.
    fresh.set_layer_properties(Layer{"Sky", true, false});
    fresh.add_layer();
    EXPECT_EQ(fresh.document.layers[1].name, "Layer 2");
    EXPECT_EQ(fresh.current_layer, 1u);
    fresh.current_layer = 0;
    // With layer 0 current, the third layer goes to index 1 and pushes "Layer 2" up to 2. It
    // becomes current itself, so the fourth lands at index 2.
    fresh.add_layer();
    ASSERT_EQ(fresh.document.layers.size(), 3u);
    EXPECT_EQ(fresh.document.layers[1].name, "Layer 3");
    EXPECT_EQ(fresh.document.layers[2].name, "Layer 2");
    fresh.add_layer();
    EXPECT_EQ(fresh.document.layers[2].name, "Layer 4");
    EXPECT_TRUE(fresh.document.layers[2].visible);
    EXPECT_FALSE(fresh.document.layers[2].locked);
}

TEST_F(TimelineEditTest, DeletingALayerBringsItsCelsBackOnUndo) {
    s.current_layer = 1;
    const Grid cel = *s.document.cel(1, 2);
    s.delete_layer();
    EXPECT_EQ(s.document.layers.size(), 1u);
    EXPECT_EQ(s.current_layer, 0u);
    s.undo();
    ASSERT_EQ(s.document.layers.size(), 2u);
    // Undo puts back the very same cell storage, not an equal copy.
    EXPECT_TRUE(s.document.cel(1, 2)->cells.same(cel.cells));
}

TEST_F(TimelineEditTest, UnchangedLayerPropertiesRecordNothingAndKeepTheSelection) {
    s.selection = CellRect{1, 1, 1, 1};
    s.text_cursor = TextCursor{2, 2, 2};
    // Passing the layer's own values back is no change, so nothing is recorded and the selection
    // and cursor are not cleared.
    s.set_layer_properties(s.document.layers[0]);
    EXPECT_EQ(steps(), 0u);
    EXPECT_TRUE(s.selection);
    EXPECT_TRUE(s.text_cursor);

    s.set_layer_properties(Layer{"Layer 1", true, true});
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(s.document.layers[0].locked);
}

TEST_F(TimelineEditTest, ANameLongerThanAnyFileHoldsIsRefusedAndChangesNothing) {
    s.selection = CellRect{1, 1, 1, 1};
    const Layer before = s.document.layers[0];
    // One byte over the limit. The flags are sent along to show that a refused name holds them
    // back too.
    const auto refused = s.set_layer_properties(Layer{std::string(max_name_bytes + 1, 'n'), false, true});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "a name holds at most 65536 bytes");
    EXPECT_EQ(s.document.layers[0], before) << "neither the name nor the flags";
    EXPECT_EQ(steps(), 0u);
    EXPECT_TRUE(s.selection) << "nothing was settled";

    // The limit is inclusive: a name of exactly max_name_bytes is accepted.
    ASSERT_TRUE(s.set_layer_properties(Layer{std::string(max_name_bytes, 'n'), false, true}));
    EXPECT_EQ(s.document.layers[0].name.size(), max_name_bytes);
    EXPECT_EQ(steps(), 1u);
}

TEST_F(TimelineEditTest, AnEditFirstDropsTheFloatingBlockAndCommitsTheColour) {
    s.selection = CellRect{0, 0, 3, 3};
    s.lift_selection(0, 0);
    ASSERT_TRUE(s.floating);
    s.begin_palette_edit(2);
    // The colour is changed directly in the palette while the edit is open. The next edit has to
    // close it as a step of its own.
    s.document.palette[2] = Rgb{9, 9, 9};
    s.insert_frame(false);
    EXPECT_FALSE(s.floating);
    EXPECT_FALSE(s.palette_edit);
    EXPECT_EQ(steps(), 2u);  // the colour, then the frame
    // Undo takes back only the frame. The colour was committed earlier and stays, and the dropped
    // floating block added no step.
    s.undo();
    EXPECT_EQ(s.document.frames.size(), 5u);
    EXPECT_EQ(s.document.palette[2], (Rgb{9, 9, 9}));
}

TEST(MoveCurrentLayer, ARefusedMoveLeavesTheCurrentLayer) {
    Session session = testing::timeline_session({100}, 2);
    session.current_layer = 1;
    // With two layers the valid targets are 0 and 1, so 2 is refused without an undo step.
    session.move_current_layer(2);
    EXPECT_EQ(session.current_layer, 1u);
    EXPECT_TRUE(session.history.undo_steps.empty());
    // The current index follows the moved layer, so "Layer 2" is now at index 0 and still current.
    session.move_current_layer(0);
    EXPECT_EQ(session.current_layer, 0u);
    EXPECT_EQ(session.document.layers[0].name, "Layer 2");
}

// The timeline's buttons ask the same question the session answers when it deletes.
TEST(TimelineDeletes, WhatTheButtonsMayDoIsWhatTheSessionDoes) {
    struct Case {
        const char* what;
        std::size_t layers;
        std::size_t frames;
        bool locked;
        bool frame_deletable;
        bool layer_deletable;
    };
    const Case cases[] = {
        {"one frame, one layer", 1, 1, false, false, false},
        {"two frames, two layers", 2, 2, false, true, true},
        {"a locked current layer", 2, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s = Session::create(sample_document(4, 4, c.layers, c.frames));
        // A new session starts on layer 0, so this locks the current layer.
        s.document.layers[0].locked = c.locked;
        EXPECT_EQ(s.can_delete_frame(), c.frame_deletable);
        EXPECT_EQ(s.can_delete_layer(), c.layer_deletable);
        s.delete_frame();
        // The flag counts as 1 or 0, so the expected size drops by one only where deletion is
        // allowed.
        EXPECT_EQ(s.document.frames.size(), c.frames - c.frame_deletable);
        s.delete_layer();
        EXPECT_EQ(s.document.layers.size(), c.layers - c.layer_deletable);
    }
}

TEST(TimelineMoves, WhatTheButtonsMayDoIsWhatTheSessionDoes) {
    struct Case {
        std::size_t current;
        std::size_t to;
        bool movable;
    };
    // Three frames and three layers: 3 lies outside both.
    const Case cases[] = {{0, 1, true}, {1, 0, true}, {1, 1, false}, {2, 3, false}, {3, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " to " << c.to);
        Session s = Session::create(sample_document(4, 4, 3, 3));
        s.current_frame = c.current;
        s.current_layer = c.current;
        EXPECT_EQ(s.can_move_frame(c.to), c.movable);
        EXPECT_EQ(s.can_move_layer(c.to), c.movable);
        // Each accepted move raises the counter by exactly one and a refused move leaves it alone.
        // Both moves are measured from this value, so the layer move expects 2.
        const std::uint64_t before = s.change_counter;
        s.move_frame(c.to);
        EXPECT_EQ(s.change_counter - before, c.movable ? 1u : 0u);
        EXPECT_EQ(s.current_frame, c.movable ? c.to : c.current);
        s.move_current_layer(c.to);
        EXPECT_EQ(s.change_counter - before, c.movable ? 2u : 0u);
        EXPECT_EQ(s.current_layer, c.movable ? c.to : c.current);
    }
}
}  // namespace
}  // namespace vorlatine
