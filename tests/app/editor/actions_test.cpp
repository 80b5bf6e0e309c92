// The two modal slots and the actions and continuations that closed dialogs hand back.
#include <gtest/gtest.h>

#include "support/editor_fixture.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {
namespace {

using testing::message_in;
using testing::modal_as;
using testing::ScriptedEditor;
using testing::stroke;
using testing::TempFolder;

// The waiting slot is one deep: a message goes straight to the primary slot when that is empty,
// otherwise into the waiting one, where it overwrites whatever message was there. Here "second" is
// lost and "third" comes up.
TEST(ModalSlots, AMessageWaitsBehindTheShownDialogAndASecondReplacesIt) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    editor.show_message("first");
    EXPECT_EQ(message_in(editor.modal), "first");
    EXPECT_FALSE(editor.next_modal);

    editor.open_modal(Modal::Shortcuts{});
    editor.show_message("second");
    editor.show_message("third");
    EXPECT_NE(modal_as<Modal::Shortcuts>(editor.modal), nullptr);
    EXPECT_EQ(message_in(editor.next_modal), "third");

    // Closing the shown dialog brings the waiting one up.
    editor.close_modal(AppAction::Dismiss{});
    EXPECT_EQ(message_in(editor.modal), "third");
    EXPECT_FALSE(editor.next_modal);
    editor.close_modal(AppAction::Dismiss{});
    EXPECT_FALSE(editor.modal);
}

// The action runs before the waiting dialog may move up. The refused size puts its error into the
// slot that closing has just emptied, so "waiting" has to stay where it is and not overwrite that
// error.
TEST(ModalSlots, AWaitingDialogStaysBehindADialogTheActionOpens) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    editor.open_modal(Modal::Shortcuts{});
    editor.show_message("waiting");
    editor.close_modal(AppAction::NewDocument{0, 5});  // refused: its error goes to the empty primary slot
    // The expected text comes from the model's own refusal of the same 0 by 5 size, so the test
    // does not depend on its wording.
    EXPECT_EQ(message_in(editor.modal),
              Document::create(0, 5, editor.document.session.document.font).error().message());
    EXPECT_EQ(message_in(editor.next_modal), "waiting");
}

// A waiting quit question is judged again when its turn comes. With no changes it is skipped and
// the quit is confirmed; with a stroke in the document it is shown and the quit stays open.
TEST(ModalSlots, AWaitingQuitQuestionIsAnsweredAtOnceWhenNothingWouldBeLost) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    editor.open_modal(Modal::Shortcuts{});
    // Put into the slot by hand: confirm_then would confirm the quit at once on this unchanged
    // document and leave no question waiting.
    editor.next_modal.emplace(Modal::UnsavedChanges{"Untitled", PendingAction::Quit{}});
    editor.close_modal(AppAction::Dismiss{});
    EXPECT_FALSE(editor.modal);
    EXPECT_TRUE(editor.quit_confirmed);

    ScriptedEditor changed;
    stroke(changed.editor.document.session, 0, 0);
    changed.editor.open_modal(Modal::Shortcuts{});
    changed.editor.next_modal.emplace(Modal::UnsavedChanges{"Untitled", PendingAction::Quit{}});
    changed.editor.close_modal(AppAction::Dismiss{});
    EXPECT_NE(modal_as<Modal::UnsavedChanges>(changed.editor.modal), nullptr);
    EXPECT_FALSE(changed.editor.quit_confirmed);
}

// A pasted cell that still floats counts as something to lose, even though no stroke has changed
// the document, so quitting must ask first.
TEST(ConfirmThen, AsksWhenChangesOrAFloatingSelectionWouldBeLost) {
    ScriptedEditor clean;
    clean.editor.confirm_then(PendingAction::Quit{});
    EXPECT_TRUE(clean.editor.quit_confirmed);
    EXPECT_FALSE(clean.editor.modal);

    ScriptedEditor floating;
    Session& session = floating.editor.document.session;
    Cell cell;
    cell.glyph = CellGlyph{session.document.font->glyphs.front().id, 0};
    // A clipboard of one cell, 1 by 1, in the document's own font; pasting it is the shortest way
    // to a floating selection.
    session.clipboard = Clipboard{{cell}, session.document.font, 1, 1};
    session.paste(0, 0);
    // Gives the question a name to show: the file name without folder and extension, so
    // "/tmp/cat.vorlatine" becomes "cat".
    floating.editor.document.path = "/tmp/cat.vorlatine";
    floating.editor.confirm_then(PendingAction::Quit{});
    EXPECT_FALSE(floating.editor.quit_confirmed);
    const auto* question = modal_as<Modal::UnsavedChanges>(floating.editor.modal);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->name, "cat");
    // The question carries the pending action along, so that its answer can go on with the quit
    // that raised it.
    EXPECT_TRUE(question->then.is_quit());
}

// Whether the quit goes on depends on the save's outcome. A cancelled dialog stops it silently, a
// failed write stops it with a message, and only the written document lets it through.
TEST(SaveThen, TheContinuationRunsOnlyAfterASave) {
    TempFolder folder;
    struct Case {
        const char* what;
        // What the scripted save dialog returns; no value stands for a cancelled dialog.
        std::optional<std::filesystem::path> answer;
        bool goes_on;
        bool message;
    };
    // The folder "missing" is never created, which makes the second write fail without touching
    // any permissions.
    const Case cases[] = {
        {"the save dialog is cancelled", std::nullopt, false, false},
        {"the write fails", folder / "missing" / "cat.vorlatine", false, true},
        {"the document is written", folder / "cat.vorlatine", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedEditor scripted;
        Editor& editor = scripted.editor;
        stroke(editor.document.session, 3, 3);
        // Queued before the action runs, because the save dialog is answered from this list during
        // the call.
        scripted.dialogs->answers.push_back(c.answer);
        editor.run_action(AppAction::SaveThen{PendingAction::Quit{}});
        EXPECT_EQ(editor.quit_confirmed, c.goes_on);
        // The document counts as saved exactly when the quit goes on, so a failed or cancelled
        // save keeps the changes marked as unsaved.
        EXPECT_EQ(editor.has_unsaved_changes(), !c.goes_on);
        EXPECT_EQ(message_in(editor.modal).has_value(), c.message);
        // The stroke's glyph is still there in all three cases: neither saving nor failing to save
        // may alter the drawing.
        EXPECT_EQ(editor.document.session.current_cel()->at(3, 3).glyph.has_value(), true);
    }
}

TEST(DiscardThen, TheFloatingCellsNeverReachTheDocument) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    Session& session = editor.document.session;
    Cell cell;
    cell.glyph = CellGlyph{session.document.font->glyphs.front().id, 0};
    session.clipboard = Clipboard{{cell}, session.document.font, 1, 1};
    session.paste(6, 4);
    // Taken after the paste and before the action, so the comparison below shows what discarding
    // does to the cel: dropping the floating cell must not stamp it at 6, 4.
    const Shared<std::vector<Cell>> before = session.current_cel()->cells;
    editor.run_action(AppAction::DiscardThen{PendingAction::New{}});
    EXPECT_FALSE(session.floating);
    EXPECT_TRUE(session.current_cel()->cells.same(before));
    // The continuation only opens the dialog for the new size. The old document is still in place,
    // which is why session can be examined above.
    EXPECT_NE(modal_as<Modal::NewDocument>(editor.modal), nullptr);
}

// Discarding in the middle of a drag has to end the gesture as well as undo its effect, or the
// session would go on with a half-made selection.
TEST(DiscardThen, ASelectionDragInProgressGivesBackTheSelectionFromBefore) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    Session& session = editor.document.session;
    session.set_left_tool(Tool::Select);
    // The selection to come back to, clearly apart from the drag below, which starts at 10, 10 and
    // moves to 14, 12.
    session.selection = CellRect{1, 1, 2, 2};
    session.pointer_pressed(PointerButton::Left, 10, 10);
    // No release follows, so the gesture is still open when the action runs.
    session.pointer_dragged(14, 12);
    editor.run_action(AppAction::DiscardThen{PendingAction::Quit{}});
    EXPECT_EQ(session.selection, (CellRect{1, 1, 2, 2}));
    EXPECT_FALSE(session.gesture);
    EXPECT_TRUE(editor.quit_confirmed);
}

// The cases sit on both sides of the limits: 1 and 1024 are accepted in either direction, 0 and
// 1025 are refused. An accepted size replaces the document and resets path and view; a refused one
// leaves the old document and shows the model's error.
TEST(NewDocumentAction, SizesTheModelAcceptsGiveASavedDocument) {
    struct Case {
        std::uint32_t columns;
        std::uint32_t rows;
        bool made;
    };
    const Case cases[] = {{1024, 1024, true}, {1, 1, true},      {0, 25, false},
                          {80, 0, false},     {1025, 25, false}, {80, 1025, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::pair{c.columns, c.rows}));
        ScriptedEditor scripted;
        Editor& editor = scripted.editor;
        // A path and a zoom that differ from a new document's, so that a forgotten reset, or a
        // reset after a refusal, becomes visible.
        editor.document.path = "/tmp/old.vorlatine";
        editor.document.canvas_view.zoom = 5.0f;
        editor.run_action(AppAction::NewDocument{c.columns, c.rows});
        const Document& doc = editor.document.session.document;
        if (c.made) {
            EXPECT_EQ(doc.width, c.columns);
            EXPECT_EQ(doc.height, c.rows);
            EXPECT_FALSE(editor.has_unsaved_changes());
            EXPECT_FALSE(editor.document.path);
            EXPECT_EQ(editor.document.canvas_view.zoom, 1.0f);
            // Zoom 1 is just the starting value; the request is left standing for the view to be
            // fitted later.
            EXPECT_TRUE(editor.document.canvas_view.fit_requested);
            EXPECT_FALSE(editor.modal);
        } else {
            // After a refusal doc is still the old document, so its font can be used to ask the
            // model for the same error.
            EXPECT_EQ(message_in(editor.modal), Document::create(c.columns, c.rows, doc.font).error().message());
            EXPECT_EQ(doc.width, 80u);
            EXPECT_EQ(editor.document.path, std::filesystem::path("/tmp/old.vorlatine"));
        }
    }
}

TEST(OpenLoadedAction, TheDocumentOpensSavedAtZoomOneWithAFit) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    CanvasView& old_view = editor.document.canvas_view;
    // Zoom, pan and fit request are all set away from what an opened document should have, so each
    // reset is checked on its own.
    old_view.zoom = 6.0f;
    old_view.pan = {40.0f, 12.0f};
    old_view.fit_requested = false;
    // Leaves an unsaved change behind. The action replaces the document without asking, and the
    // change must not make the opened one count as unsaved.
    stroke(editor.document.session, 0, 0);
    Document loaded = *Document::create(12, 7, editor.document.session.document.font);
    // The document arrives already loaded, so the path is only taken over as its name and no file
    // needs to exist there.
    editor.run_action(AppAction::OpenLoaded{"/tmp/opened.vorlatine", std::move(loaded)});
    const CanvasView& view = editor.document.canvas_view;
    EXPECT_EQ(view.zoom, 1.0f);
    EXPECT_EQ(view.pan, (std::pair{0.0f, 0.0f}));
    EXPECT_TRUE(view.fit_requested);
    EXPECT_EQ(editor.document.session.document.width, 12u);
    EXPECT_EQ(editor.document.path, std::filesystem::path("/tmp/opened.vorlatine"));
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_EQ(editor.title_name(), "opened");
}

// Open asks for a file and OpenPath goes straight to the one it names. Both end with the 9 column
// document, while a cancelled dialog leaves the 80 column one untouched and shows no message.
TEST(RunPending, OpenAsksForAProjectAndACancelDoesNothing) {
    TempFolder folder;
    const auto path = folder / "small.vorlatine";
    testing::write_file(path, write_project(*Document::create(9, 4, builtin_fonts().front().font)));

    ScriptedEditor cancelled;
    // No answer is queued, which the scripted dialogs treat as a cancel; the call itself is still
    // recorded.
    cancelled.editor.run_pending(PendingAction::Open{});
    EXPECT_EQ(cancelled.dialogs->calls, (std::vector<testing::DialogCall>{{"open_project", ""}}));
    EXPECT_EQ(cancelled.editor.document.session.document.width, 80u);
    EXPECT_FALSE(cancelled.editor.modal);

    ScriptedEditor chosen;
    chosen.dialogs->answers.push_back(path);
    chosen.editor.run_pending(PendingAction::Open{});
    // Checked directly after the call, with no frame in between: a project this small is open by
    // the time run_pending returns.
    EXPECT_EQ(chosen.editor.document.session.document.width, 9u);
    EXPECT_EQ(chosen.editor.document.path, path);

    ScriptedEditor named;
    named.editor.run_pending(PendingAction::OpenPath{path});
    EXPECT_TRUE(named.dialogs->calls.empty());
    EXPECT_EQ(named.editor.document.session.document.width, 9u);
}

TEST(WriteFileAction, WritesTheBytesOrReportsWhyNot) {
    TempFolder folder;
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    // One shared buffer serves both actions, so the refusal below can only come from the target
    // and not from the contents.
    const SharedBytes bytes(std::vector<std::uint8_t>{'p', 'n', 'g'});
    editor.run_action(AppAction::WriteFile{folder / "image.png", bytes});
    EXPECT_EQ(testing::read_file(folder / "image.png"), "png");
    EXPECT_FALSE(editor.modal);

    editor.run_action(AppAction::WriteFile{folder / "image.vorlatine", bytes});
    // The refusal goes by the target's name: no such project exists in the folder, yet the
    // extension alone is enough to stop the write.
    EXPECT_EQ(message_in(editor.modal), (folder / "image.vorlatine").string() + ": refusing to overwrite a project");
    // The target must not even be created, since an empty file left behind would pass for a
    // project.
    EXPECT_FALSE(std::filesystem::exists(folder / "image.vorlatine"));
}

TEST(ShowMessageAction, OpensTheMessage) {
    ScriptedEditor scripted;
    scripted.editor.run_action(AppAction::ShowMessage{"it failed"});
    EXPECT_EQ(message_in(scripted.editor.modal), "it failed");
}

}  // namespace
}  // namespace vorlatine
