/*
 * Drives a Session built from sample_document() through edits, gestures, palette edits, undo and
 * redo, then checks its public state directly. Edits reach the history in two ways: apply_edit
 * records an op at once, while a stroke opens a step that record_and_mark fills until the gesture
 * ends. A palette edit works differently, since the colour is written straight into the document
 * and becomes a step only on commit. Floating selections, selection drags and open strokes are
 * pending state that undo, redo and tool changes must deal with first, so many tests count steps
 * to show what was recorded and what was merely dropped.
 */
#include "vorlatine_core/session.hpp"

#include <gtest/gtest.h>

#include "edit_fixture.hpp"

namespace vorlatine {
namespace {

using namespace testing;

// Builds an op that sets one cell to the given glyph in colour 1. Tests compare regions against x
// and y, so a single paint must cover exactly one cell.
Op paint(std::int32_t x, std::int32_t y, GlyphId glyph = 1) { return SetCells{{{glyph_cell(glyph, 1), x, y}}, 0, 0}; }

// Makes a one-cell block at (2, 2) that uses the session's own font. The session is only read
// here; a caller has to assign the result to s.floating itself.
FloatingSelection some_floating(const Session& s) {
    return FloatingSelection{Clipboard{{glyph_cell(1, 1)}, s.document.font, 1, 1}, 2, 2, std::nullopt, false, {}};
}

// ---- Construction ----

TEST(SessionCreate, StartValues) {
    Session s = Session::create(sample_document());
    EXPECT_EQ(s.glyph_color, 9u);                         // the default palette's white
    EXPECT_EQ(s.brush_glyph, std::optional<GlyphId>(0));  // '#'
    EXPECT_EQ(s.region_slots, std::vector<ChangedRegion>{ChangedRegion::all()});
    EXPECT_EQ(s.history.budget_bytes, 536'870'912u);
    EXPECT_EQ(s.left_tool, Tool::Pencil);
    EXPECT_EQ(s.right_tool, Tool::Eraser);
    EXPECT_EQ(s.writes, (Writes{true, true, true}));
    EXPECT_EQ(s.fill_scope, (FillScope{false, false}));
    EXPECT_FALSE(s.background_color.has_value());
}

TEST(SessionCreate, GlyphColourAndBrushFallBacks) {
    Document no_white = sample_document();
    no_white.palette = {Rgb{1, 1, 1}, Rgb{2, 2, 2}, Rgb{3, 3, 3}, Rgb{4, 4, 4}};
    // With no white entry the last palette index is taken, here 3 of the entries 0 to 3.
    EXPECT_EQ(Session::create(std::move(no_white)).glyph_color, 3u);

    Document empty_palette = *Document::create(2, 2, small_font());
    empty_palette.palette.clear();
    // An empty palette is not kept: create puts in a single white entry, so that glyph colour 0
    // refers to something.
    Session s = Session::create(std::move(empty_palette));
    EXPECT_EQ(s.glyph_color, 0u);
    EXPECT_EQ(s.document.palette, (Palette{Rgb{255, 255, 255}}));

    Shared<Font> no_hash = *Font::create(1, 1);
    (void)Font::insert_glyph(no_hash, 7, U'x', {1});
    (void)Font::insert_glyph(no_hash, 3, U'y', {0});
    // Without a '#' the brush falls back to a glyph the font does have. It is not the smallest id,
    // since 7 is chosen over 3. A font with no glyphs leaves the brush empty.
    EXPECT_EQ(Session::create(*Document::create(2, 2, no_hash)).brush_glyph, std::optional<GlyphId>(7));
    EXPECT_FALSE(Session::create(*Document::create(2, 2, *Font::create(1, 1))).brush_glyph.has_value());
}

// ---- Gestures ----

TEST(SessionGesture, BeginningAGestureClosesTheStepOfTheOldOne) {
    Session s = Session::create(sample_document());
    // Starting a glyph stroke opens a history step at once, before any pixel has been recorded.
    s.begin_gesture(Gesture::GlyphStroke{1, 0, 0, 1});
    ASSERT_TRUE(s.history.open_step.has_value());
    s.record_and_mark(SetGlyphPixels{1, {{1, 1}}});
    // Beginning the next gesture has to close the old stroke's step. Otherwise the recorded pixel
    // would stay in an open step and undo_steps would still be empty.
    s.begin_gesture(pointer_gesture(Tool::Line));
    EXPECT_EQ(s.history.undo_steps.size(), 1u);
    EXPECT_FALSE(s.history.open_step.has_value());  // a Line collects nothing
}

// The return value tells whether there was something to finish. Each call peels off a single layer
// of pending state, the floating selection before the stroke beneath it, so two calls are needed
// to reach the finished step.
TEST(SessionFinish, WhatEachStateGivesBack) {
    Session s = Session::create(sample_document());
    EXPECT_FALSE(s.finish_interaction());

    // A grouped gesture is left running and reported as nothing finished; only end_gesture closes
    // it here.
    s.begin_gesture(Gesture::Grouped{});
    EXPECT_FALSE(s.finish_interaction());
    EXPECT_TRUE(s.gesture && s.gesture->is_grouped());
    s.end_gesture();

    // A floating selection is only discarded; the stroke goes on.
    s.begin_gesture(pointer_gesture(Tool::Pencil));
    s.record_and_mark(paint(0, 0));
    s.floating = some_floating(s);
    EXPECT_TRUE(s.finish_interaction());
    EXPECT_FALSE(s.floating.has_value());
    EXPECT_TRUE(s.gesture.has_value());
    EXPECT_TRUE(s.history.undo_steps.empty());

    // Then the stroke ends and becomes its step.
    EXPECT_TRUE(s.finish_interaction());
    EXPECT_FALSE(s.gesture.has_value());
    EXPECT_EQ(s.history.undo_steps.size(), 1u);

    // A selection drag gives back the selection of its press.
    s.selection = CellRect{5, 5, 1, 1};
    s.begin_gesture(pointer_gesture(Tool::Select, CellRect{1, 1, 2, 2}));
    EXPECT_TRUE(s.finish_interaction());
    EXPECT_EQ(s.selection, (CellRect{1, 1, 2, 2}));
}

// Pencil is already the left tool of a fresh session, so the first call changes no tool and the
// block survives. The second call really switches, which drops the block and ends the selection
// drag without leaving a selection.
TEST(SessionLeftTool, SameToolKeepsTheFloatingBlockButClearsCursorAndHint) {
    Session s = Session::create(sample_document());
    s.floating = some_floating(s);
    s.text_cursor = TextCursor{1, 1, 1};
    s.erase_hint = EraseHint{};
    s.set_left_tool(Tool::Pencil);
    EXPECT_TRUE(s.floating.has_value());
    EXPECT_FALSE(s.text_cursor.has_value());
    EXPECT_FALSE(s.erase_hint.has_value());

    s.selection = CellRect{4, 4, 1, 1};
    s.begin_gesture(pointer_gesture(Tool::Select));
    s.set_left_tool(Tool::Text);
    EXPECT_FALSE(s.floating.has_value());
    EXPECT_FALSE(s.gesture.has_value());
    EXPECT_FALSE(s.selection.has_value());
    EXPECT_EQ(s.left_tool, Tool::Text);
}

// Both pixel ops land in one step, so a single undo takes back the whole stroke even when a tool
// change cut it off.
TEST(SessionLeftTool, EndsAGlyphStrokeAsOneStep) {
    Session s = Session::create(sample_document());
    s.begin_gesture(Gesture::GlyphStroke{2, 0, 0, 1});
    s.record_and_mark(SetGlyphPixels{2, {{0, 1}}});
    s.record_and_mark(SetGlyphPixels{2, {{3, 1}}});
    s.set_left_tool(Tool::Fill);
    EXPECT_FALSE(s.gesture.has_value());
    ASSERT_EQ(s.history.undo_steps.size(), 1u);
    EXPECT_EQ(s.history.undo_steps[0].ops.size(), 2u);
}

TEST(SessionSettle, TimelineEditSettlesEverything) {
    Session s = Session::create(sample_document());
    ASSERT_TRUE(s.begin_palette_edit(4));
    // Nothing is recorded by this write. The step appears when settling commits the edit, which
    // compares the entry with the colour saved by begin_palette_edit.
    s.document.palette[4] = Rgb{9, 9, 9};
    s.begin_gesture(Gesture::Grouped{});
    s.apply_edit(SetFrameDuration{0, 1});
    s.floating = some_floating(s);
    s.selection = CellRect{0, 0, 1, 1};
    s.text_cursor = TextCursor{};
    // The gesture's step must be closed before the colour is committed, giving two separate steps.
    // Settling keeps the new colour in the document; it does not roll the edit back.
    s.settle_for_timeline_edit();
    EXPECT_FALSE(s.gesture.has_value());
    EXPECT_FALSE(s.palette_edit.has_value());
    EXPECT_FALSE(s.floating.has_value());
    EXPECT_FALSE(s.selection.has_value());
    EXPECT_FALSE(s.text_cursor.has_value());
    EXPECT_FALSE(s.history.open_step.has_value());
    EXPECT_EQ(s.history.undo_steps.size(), 2u);  // the duration drag, then the colour
    EXPECT_EQ(s.document.palette[4], (Rgb{9, 9, 9}));
}

// ---- Palette edits ----

TEST(SessionPalette, ChangedBackBeforeCommitMakesNoStep) {
    Session s = Session::create(sample_document());
    const Rgb first = s.document.palette[3];
    ASSERT_TRUE(s.begin_palette_edit(3));
    s.document.palette[3] = Rgb{1, 2, 3};
    // The commit looks only at the saved and the final colour, so the detour through (1, 2, 3)
    // leaves no trace in the history.
    s.document.palette[3] = first;
    s.commit_palette_edit();
    EXPECT_TRUE(s.history.undo_steps.empty());
    EXPECT_FALSE(s.palette_edit.has_value());
}

TEST(SessionPalette, CommitIsOneStepHoldingTheSavedColour) {
    Session s = Session::create(sample_document());
    const Rgb first = s.document.palette[3];
    ASSERT_TRUE(s.begin_palette_edit(3));
    s.document.palette[3] = Rgb{1, 2, 3};
    s.document.palette[3] = Rgb{4, 5, 6};
    ASSERT_TRUE(s.begin_palette_edit(5));  // commits the first edit
    EXPECT_EQ(s.history.undo_steps.size(), 1u);
    // The new edit stores its index together with the entry's present colour, which is the value a
    // later undo would bring back.
    EXPECT_EQ(s.palette_edit, (PaletteEdit{5, s.document.palette[5]}));
    // Entry 5 was not changed, so this commit adds no step and the undo below reaches entry 3. It
    // goes back to the colour from before the edit, skipping the intermediate (1, 2, 3).
    s.commit_palette_edit();
    s.undo();
    EXPECT_EQ(s.document.palette[3], first);
    s.redo();
    EXPECT_EQ(s.document.palette[3], (Rgb{4, 5, 6}));
    // The sample palette has 64 entries, 0 to 63, so 64 is just past the end. The call is refused
    // and leaves no edit open.
    EXPECT_FALSE(s.begin_palette_edit(64));
    EXPECT_FALSE(s.palette_edit.has_value());
}

TEST(SessionPalette, UndoDuringAnEditCommitsItAndUndoesIt) {
    Session s = Session::create(sample_document());
    s.apply_edit(paint(0, 0));
    const Rgb first = s.document.palette[3];
    s.begin_palette_edit(3);
    s.document.palette[3] = Rgb{1, 2, 3};
    // Undo first turns the pending colour into a step, then undoes that same step. The paint below
    // it needs a second undo.
    s.undo();
    EXPECT_FALSE(s.palette_edit.has_value());
    EXPECT_EQ(s.document.palette[3], first);
    EXPECT_EQ(s.history.undo_steps.size(), 1u);  // the paint stays
    s.redo();
    EXPECT_EQ(s.document.palette[3], (Rgb{1, 2, 3}));
}

// A pending colour that differs from the saved one makes redo do nothing: the edit stays open and
// the waiting step stays in the redo queue.
TEST(SessionPalette, RedoWaitsForAnUncommittedColour) {
    Session s = Session::create(sample_document());
    s.apply_edit(SetLayer{0, "renamed", true, false});
    s.undo();
    s.begin_palette_edit(3);
    const Rgb first = s.document.palette[3];
    s.document.palette[3] = Rgb{1, 2, 3};
    s.redo();
    EXPECT_EQ(s.document.layers[0].name, "Layer 1");
    EXPECT_TRUE(s.palette_edit.has_value());
    EXPECT_EQ(s.history.redo_steps.size(), 1u);

    // Back at the saved colour the edit no longer holds redo up.
    s.document.palette[3] = first;
    s.redo();
    EXPECT_EQ(s.document.layers[0].name, "renamed");
    EXPECT_FALSE(s.palette_edit.has_value());
}

TEST(SessionPalette, FindOrAddColour) {
    Session s = Session::create(sample_document());
    // Makes white occur twice, at 9 and 20, to show that the search returns the lower index.
    s.document.palette[20] = s.document.palette[9];
    EXPECT_EQ(s.find_or_add_color(Rgb{255, 255, 255}), 9u);
    EXPECT_EQ(s.find_or_add_color(Rgb{1, 2, 3}), 64u);
    EXPECT_EQ(s.document.palette.size(), 65u);
    // An appended colour counts as a change but is not an undoable step, so the history revision
    // stays at 0. Asking for the same colour again finds entry 64 and appends nothing.
    EXPECT_EQ(s.change_counter, 1u);
    EXPECT_EQ(s.palette_append_counter, 1u);
    EXPECT_EQ(s.history.revision, 0u);
    EXPECT_EQ(s.find_or_add_color(Rgb{1, 2, 3}), 64u);
    EXPECT_EQ(s.palette_append_counter, 1u);
}

// ---- Undo and redo around floating selections and drags ----

TEST(SessionUndo, FloatingSelectionIsOnlyCancelled) {
    Session s = Session::create(sample_document());
    s.apply_edit(paint(0, 0));
    const Document painted = s.document.clone();
    // While a block floats, undo and redo use up their call on dropping it. The document and the
    // queues stay as they are, so the painted cell goes only with the second call.
    s.floating = some_floating(s);
    s.undo();
    EXPECT_FALSE(s.floating.has_value());
    EXPECT_TRUE(untouched(s.document, painted));
    s.undo();
    EXPECT_TRUE(documents_equal(s.document, sample_document()));

    s.floating = some_floating(s);
    s.redo();
    EXPECT_FALSE(s.floating.has_value());
    EXPECT_TRUE(documents_equal(s.document, sample_document()));
    s.redo();
    EXPECT_TRUE(documents_equal(s.document, painted));
}

TEST(SessionUndo, DuringASelectionDragOnlyRestoresTheSelection) {
    Session s = Session::create(sample_document());
    s.apply_edit(paint(0, 0));
    s.selection = std::nullopt;
    // The rectangle passed here is the selection from before the press. Undo restores it and stops
    // there, leaving the earlier paint in the undo queue.
    s.begin_gesture(pointer_gesture(Tool::Select, CellRect{2, 2, 3, 3}));
    s.undo();
    EXPECT_EQ(s.selection, (CellRect{2, 2, 3, 3}));
    EXPECT_FALSE(s.gesture.has_value());
    EXPECT_EQ(s.history.undo_steps.size(), 1u);
}

TEST(SessionUndo, EndsAPencilStrokeFirstAndUndoesIt) {
    Session s = Session::create(sample_document());
    s.begin_gesture(pointer_gesture(Tool::Pencil));
    s.record_and_mark(paint(0, 0));
    s.record_and_mark(paint(1, 0));
    // The stroke's step is still open, so undo has to close it before it can take it back. Both
    // cells then sit in one redo step.
    s.undo();
    EXPECT_FALSE(s.gesture.has_value());
    EXPECT_TRUE(documents_equal(s.document, sample_document()));
    EXPECT_EQ(s.history.redo_steps.size(), 1u);
}

TEST(SessionUndo, BrushGlyphFollowsTheFont) {
    Session s = Session::create(sample_document());
    Shared<Font> bigger = s.document.font;
    (void)Font::insert_glyph(bigger, 30, U'q', Bitmap(4, 1));
    s.apply_edit(SetFont{bigger});
    // Glyph 30 exists only in the bigger font. Once undo brings the old font back the brush would
    // name a missing glyph, so it falls back to 0, the '#' that create chose.
    s.brush_glyph = 30;
    s.undo();
    EXPECT_EQ(s.brush_glyph, std::optional<GlyphId>(0));

    // A brush that was already empty must stay empty across font changes; the fallback applies
    // only to a glyph that has gone missing.
    s.brush_glyph = std::nullopt;
    s.redo();
    s.undo();
    EXPECT_FALSE(s.brush_glyph.has_value());
}

TEST(SessionUndo, EmptyQueuesStillSettle) {
    Session s = Session::create(sample_document());
    s.begin_palette_edit(2);
    s.document.palette[2] = Rgb{7, 7, 7};
    s.begin_gesture(pointer_gesture(Tool::Line));
    s.redo();  // held up by the uncommitted colour: nothing at all
    EXPECT_TRUE(s.gesture.has_value());
    s.history.undo_steps.clear();
    // Undo ends the drag and the palette edit even when no step was waiting, unlike the blocked
    // redo above.
    s.undo();
    EXPECT_FALSE(s.gesture.has_value());
    EXPECT_FALSE(s.palette_edit.has_value());
}

// ---- Regions ----

TEST(SessionRegions, EveryRecordedRegionReachesEverySlot) {
    Session s = Session::create(sample_document());
    // A fresh session has a single slot already at all(), where growth could not be seen. These
    // slots start empty or far away instead.
    s.region_slots = {ChangedRegion::empty(), ChangedRegion::rect(7, 5, 1, 1), ChangedRegion::empty()};
    s.apply_edit(paint(1, 1));
    s.apply_edit(paint(2, 1));
    EXPECT_EQ(s.region_slots[0], ChangedRegion::rect(1, 1, 2, 1));
    // Slots hold one bounding rectangle. Joining (7, 5) with the cells (1, 1) and (2, 1) spans x 1
    // to 7 and y 1 to 5, hence 7 by 5.
    EXPECT_EQ(s.region_slots[1], ChangedRegion::rect(1, 1, 7, 5));
    EXPECT_EQ(s.region_slots[2], ChangedRegion::rect(1, 1, 2, 1));

    // Taking a slot also empties it. The following undo of the paint at (2, 1) therefore leaves
    // just that one cell in slot 0.
    EXPECT_EQ(take_region_slot(s.region_slots, 0), ChangedRegion::rect(1, 1, 2, 1));
    s.undo();
    EXPECT_EQ(s.region_slots[0], ChangedRegion::rect(2, 1, 1, 1));

    // A palette entry can show in cells anywhere, so this edit marks the whole canvas in every
    // slot.
    s.apply_edit(SetPaletteEntry{0, Rgb{0, 0, 1}});
    for (const ChangedRegion& slot : s.region_slots) EXPECT_EQ(slot, ChangedRegion::all());
}

// ---- What Undo and Redo may do ----

struct Enablement : ::testing::Test {
    Session session = Session::create(sample_document());
};

TEST_F(Enablement, AFreshDocumentHasNeither) {
    EXPECT_FALSE(session.can_undo());
    EXPECT_FALSE(session.can_redo());
}

TEST_F(Enablement, AChangedPaletteEditEnablesUndoAndBarsRedo) {
    // Applying and undoing one edit leaves an empty undo queue and one redo step, so the changes
    // below come from the palette edit alone.
    session.apply_edit(SetPaletteEntry{0, Rgb{1, 2, 3}});
    session.undo();
    ASSERT_TRUE(session.can_redo());
    ASSERT_FALSE(session.can_undo());
    ASSERT_TRUE(session.begin_palette_edit(1));
    EXPECT_FALSE(session.can_undo());  // not changed yet
    EXPECT_TRUE(session.can_redo());
    session.document.palette[1] = Rgb{9, 9, 9};
    EXPECT_TRUE(session.can_undo());
    EXPECT_FALSE(session.can_redo());
}

TEST_F(Enablement, AFloatingSelectionOrAnOpenStepWithOpsEnablesUndo) {
    session.floating = FloatingSelection{};
    EXPECT_TRUE(session.can_undo());
    session.floating.reset();
    // An open step counts only once it holds an op; the empty one must not enable undo.
    session.history.open_empty_step();
    EXPECT_FALSE(session.can_undo());
    session.history.open_step->ops.push_back(SetPaletteEntry{0, Rgb{}});
    EXPECT_TRUE(session.can_undo());
}

}  // namespace
}  // namespace vorlatine
