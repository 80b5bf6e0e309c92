// The editor's frame: the title, the close flows, the dialog layer's answers
// and the preferences record, driven frame by frame through the headless GUI.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/autosave/fixture.hpp"
#include "support/counted_wakes.hpp"
#include "support/headless_editor.hpp"
#include "support/job_spawners.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/editor/editor.hpp"

namespace vorlatine {
namespace {

using testing::HeadlessEditor;
using testing::modal_as;
using testing::stroke;

// True when the slot holds the unsaved-changes question, its follow-up is quitting and it names
// the document "Untitled". modal_as gives null for a slot without that dialog, so the null test
// has to come first.
bool asks_to_quit(const std::optional<Modal>& slot) {
    const auto* question = modal_as<Modal::UnsavedChanges>(slot);
    return question != nullptr && question->then.is_quit() && question->name == "Untitled";
}

// An application folder with this run's autosave slot and a backup file in it.
struct BackedUpRun {
    testing::TempFolder app;
    std::filesystem::path backup;

    explicit BackedUpRun(Editor& editor) {
        const auto recovery = app / "recovery";
        std::filesystem::create_directories(recovery);
        editor.autosave.emplace(Autosave::create(recovery));
        // The path comes from the autosave itself, so the file written next stands exactly where
        // this run's backup would. No backup has to run to put it there.
        backup = editor.autosave->backup_path;
        testing::write_file(backup, "vorlatine 1\n");
    }
};

TEST(EditorFrame, TheTitleIsSentOnlyWhenItChanges) {
    HeadlessEditor run;
    Editor& editor = run.editor;
    EXPECT_EQ(run.frame().title, "Untitled \u2014 Vorlatine");
    // Nothing changed since the first frame sent the title, so this one carries none.
    EXPECT_EQ(run.frame().title, std::nullopt);
    stroke(editor.document.session, 0, 0);
    EXPECT_EQ(run.frame().title, "Untitled * \u2014 Vorlatine");
    EXPECT_EQ(run.frame().title, std::nullopt);
    editor.document.path = "/tmp/cat.vorlatine";
    // Once the saved marker equals the current one the document counts as saved, and the star
    // goes. The path set above supplies the new name, without its folder and extension.
    editor.document.saved_marker = editor.document.current_marker();
    EXPECT_EQ(run.frame().title, "cat \u2014 Vorlatine");
}

TEST(EditorClose, ACleanDocumentClosesAndRemovesThisRunsBackup) {
    HeadlessEditor run;
    BackedUpRun backed_up(run.editor);
    const FrameRequests requests = run.close_request();
    EXPECT_TRUE(HeadlessEditor::closes(requests, true));
    // A clean document leaves nothing to recover, so the close takes the backup with it.
    EXPECT_FALSE(std::filesystem::exists(backed_up.backup));
    EXPECT_FALSE(run.editor.modal);
}

TEST(EditorClose, UnsavedChangesCancelTheCloseAndAskOnceInThePrimarySlot) {
    HeadlessEditor run;
    Editor& editor = run.editor;
    BackedUpRun backed_up(editor);
    // The shortcuts dialog fills the primary slot first, so the test can tell a question that
    // replaces it from one that queues behind it.
    editor.open_modal(Modal::Shortcuts{});
    stroke(editor.document.session, 1, 1);

    FrameRequests requests = run.close_request();
    EXPECT_FALSE(HeadlessEditor::closes(requests, true));
    EXPECT_TRUE(asks_to_quit(editor.modal)) << "the question replaces the dialog shown";
    EXPECT_FALSE(editor.next_modal);
    EXPECT_TRUE(std::filesystem::exists(backed_up.backup)) << "unsaved work keeps its backup";

    // Asking again while the question is up must not queue a second copy, so the next slot stays
    // empty.
    requests = run.close_request();
    EXPECT_FALSE(HeadlessEditor::closes(requests, true));
    EXPECT_TRUE(asks_to_quit(editor.modal));
    EXPECT_FALSE(editor.next_modal);
}

TEST(EditorClose, DuringWorkTheQuestionQueuesAndACleanDocumentThenQuitsAtOnce) {
    HeadlessEditor run;
    Editor& editor = run.editor;
    // The spawner keeps the job's body instead of running it, which leaves the export unfinished
    // until the test calls the body itself.
    testing::HoldingSpawner holding;
    editor.job_spawner = &holding;
    testing::TempFolder folder;
    editor.start_png_export(1, folder / "frame.png");
    ASSERT_TRUE(modal_as<Modal::Work>(editor.modal));
    // The call to front() further down needs a body to be there.
    ASSERT_EQ(holding.bodies.size(), 1u);

    // No stroke was made, so the document is clean. The question is still raised, but it waits in
    // next_modal because the work dialog keeps the primary slot.
    FrameRequests requests = run.close_request();
    EXPECT_FALSE(HeadlessEditor::closes(requests, true)) << "a running job holds the close even when clean";
    EXPECT_TRUE(modal_as<Modal::Work>(editor.modal));
    EXPECT_TRUE(asks_to_quit(editor.next_modal));

    // The worker runs to its end; the dialog hands back its file, the question
    // moves up and, with nothing to lose, quits without being shown.
    (*holding.bodies.front())();
    // The deadline turns a quit that never comes into a failed assertion instead of an endless
    // loop. The steady clock is not moved by changes to the system time.
    const auto until = std::chrono::steady_clock::now() + testing::job_deadline;
    while (!editor.quit_confirmed && std::chrono::steady_clock::now() < until) run.frame();
    ASSERT_TRUE(editor.quit_confirmed);
    EXPECT_FALSE(editor.modal);
    EXPECT_FALSE(editor.next_modal);
    // The export that was running when the close was asked for still delivers its file.
    EXPECT_TRUE(std::filesystem::exists(folder / "frame.png"));
    EXPECT_TRUE(run.frame().close) << "every frame after the quit asks to close";
}

TEST(EditorAutosave, TheTickReportsItsErrorAndAsksForItsNextCheck) {
    HeadlessEditor run;
    Editor& editor = run.editor;
    testing::TempFolder app;
    // A file where the recovery folder should be: the slot lock cannot be taken.
    testing::write_file(app / "recovery", "not a folder");
    editor.autosave.emplace(Autosave::create(app / "recovery"));
    // Creating the autosave succeeds even though its folder cannot be used; the failure is kept in
    // last_error. This confirms the setup before the frame is checked.
    ASSERT_TRUE(editor.autosave->last_error);
    // Nothing new for the preferences, so only the autosave asks for a frame.
    editor.preferences.last = editor.current_preferences(run.gui.state().window);
    const FrameRequests requests = run.frame();
    EXPECT_EQ(editor.autosave_error, "Automatic backup failed: " + *editor.autosave->last_error);
    // A failed autosave is not given up: the next check is due a whole interval later.
    EXPECT_EQ(requests.repaint_after, autosave_interval);
}

// The window shell draws a frame on input, on a wake, or once the delay the last frame asked for has passed. While
// only a backup runs, the editor asks for no frame: the thread's wake brings the one that takes its result.
TEST(EditorAutosave, WhileOnlyABackupRunsTheEditorAsksForNoFrameUntilTheThreadWakesIt) {
    HeadlessEditor run;
    Editor& editor = run.editor;
    testing::TempFolder app;
    editor.autosave.emplace(Autosave::create(app / "recovery"));
    // The hold stops the backup thread at its before_gate hook, so the backup stays in progress
    // for as long as the test needs. The hook and the wake have to be in place before the frame
    // that starts the thread.
    auto hold = testing::GateHold::make();
    editor.autosave->hooks.before_gate = hold->hook();
    testing::CountedWakes wakes;
    editor.autosave->wake = wakes.wake();
    stroke(editor.document.session, 1, 1);
    // With the GUI's clock not yet moved on, this frame lets the autosave meet the edit before a
    // backup is due.
    run.frame();
    // Nothing new for the preferences, so only the autosave asks for frames.
    editor.preferences.last = editor.current_preferences(run.gui.state().window);

    // The clock is set by hand, so the interval passes without any waiting.
    run.gui.state().time = autosave_interval;
    const FrameRequests started = run.frame();
    ASSERT_TRUE(editor.autosave->worker);
    // Once the thread has arrived at the hook it cannot finish before the release, so the checks
    // that no frame was asked for and no wake came do not depend on timing.
    ASSERT_TRUE(hold->wait_for_arrivals(1));
    EXPECT_FALSE(started.repaint_after) << "the frame that starts the backup asks for no other";
    EXPECT_EQ(wakes.count(), 0);

    hold->release();
    // Waiting for the wake ensures that the next frame finds a finished backup to take.
    ASSERT_TRUE(wakes.wait_for(1));
    run.gui.state().time = autosave_interval + 0.5;
    const FrameRequests woken = run.frame();
    EXPECT_FALSE(editor.autosave->worker) << "the woken frame joined the thread";
    // The document was not touched during the backup, so the change counter recorded for it still
    // equals the session's.
    EXPECT_EQ(editor.autosave->backed_up, editor.document.session.change_counter);
    ASSERT_TRUE(woken.repaint_after);
    // The next check counts from the start of the backup, not from its end. It started at one
    // interval, the clock now reads half a second more, and the next check falls at two intervals.
    // With an interval of 10 seconds the delay would be 9.5.
    EXPECT_DOUBLE_EQ(*woken.repaint_after, autosave_interval - 0.5);
    EXPECT_EQ(wakes.count(), 1);
}

TEST(EditorAutosave, AfterTheQuitTheTickNoLongerRuns) {
    HeadlessEditor run;
    Editor& editor = run.editor;
    testing::TempFolder app;
    // This is the failing setup of the tick test above, where a single frame fills autosave_error.
    // Here the error must stay empty, which shows that the tick was skipped after the quit.
    testing::write_file(app / "recovery", "not a folder");
    editor.autosave.emplace(Autosave::create(app / "recovery"));
    ASSERT_TRUE(editor.autosave->last_error);
    editor.quit_confirmed = true;
    const FrameRequests requests = run.frame();
    EXPECT_FALSE(editor.autosave_error);
    EXPECT_TRUE(requests.close);
}

TEST(EditorDialogs, CtrlNAfterAnEditAsksThenDiscardOpensNewDocumentAndCreateMakesIt) {
    HeadlessEditor h;
    testing::stroke(h.editor.document.session, 1, 1);
    h.frame({testing::key_press(Key::N, testing::ctrl())});
    const auto* question = modal_as<Modal::UnsavedChanges>(h.editor.modal);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->name, "Untitled") << "the name without the unsaved mark";
    // A new dialog needs a few frames to settle its size and place before its widgets can be found
    // and clicked.
    for (int settle = 0; settle < 3; ++settle) h.frame();
    EXPECT_NE(h.gui.probe().find("Save the changes to \u201cUntitled\u201d first?"), nullptr);
    // The click draws frames of its own, so it is handed the editor's update as their body. The
    // answer puts another dialog in the slot, so the question pointer from above must not be used
    // after this line.
    ASSERT_TRUE(h.gui.click("Discard changes", [&](UiContext& ui) { h.editor.update(ui); }));
    auto* form = modal_as<Modal::NewDocument>(h.editor.modal);
    ASSERT_NE(form, nullptr);
    // The size is set in the dialog's own state instead of being typed into its fields; Create
    // then reads it from there.
    form->columns = 40;
    form->rows = 10;
    // The new dialog takes its size and place.
    for (int settle = 0; settle < 3; ++settle) h.frame();
    ASSERT_TRUE(h.gui.click("Create", [&](UiContext& ui) { h.editor.update(ui); }));
    EXPECT_FALSE(h.editor.modal);
    EXPECT_EQ(h.editor.document.session.document.width, 40u);
    EXPECT_EQ(h.editor.document.session.document.height, 10u);
    // The edit that raised the question belonged to the discarded document; the new one starts out
    // saved.
    EXPECT_FALSE(h.editor.has_unsaved_changes());
}

TEST(EditorDialogs, F1ShowsTheShortcutsAndEscapeClosesThem) {
    HeadlessEditor h;
    h.frame({testing::key_press(Key::F1)});
    const auto* shortcuts = modal_as<Modal::Shortcuts>(h.editor.modal);
    ASSERT_NE(shortcuts, nullptr);
    // The dialog carries one entry per command, so a command missing from the list shows up in the
    // count.
    EXPECT_EQ(shortcuts->commands.size(), command_count);
    h.frame();
    h.frame();
    // The list is filled as soon as the dialog opens, but its text reaches the probe only when
    // drawn, hence the two frames before this check.
    EXPECT_NE(h.gui.probe().find("Ctrl+Shift+S"), nullptr);
    h.frame({testing::key_press(Key::Escape)});
    EXPECT_FALSE(h.editor.modal);
}

TEST(EditorDialogs, TheExportDialogsSettingsAreKeptEveryFrame) {
    HeadlessEditor run;
    Editor& editor = run.editor;
    editor.run_command(Command::Export);
    auto* dialog = modal_as<Modal::Export>(editor.modal);
    ASSERT_NE(dialog, nullptr);
    // The pointer leads into the open dialog, so these lines act like choices made in it. The
    // dialog is never answered: a single frame has to copy its settings to export_settings.
    dialog->scale = 9;
    dialog->format = ExportFormat::Gif;
    run.frame();
    EXPECT_EQ(editor.export_settings.scale, 9u);
    EXPECT_EQ(editor.export_settings.format, ExportFormat::Gif);
}

TEST(EditorDialogs, AnAnsweredDialogLetsTheWaitingMessageUp) {
    HeadlessEditor run;
    Editor& editor = run.editor;
    editor.show_message("first");
    // The first message holds the primary slot, so this one waits in next_modal.
    editor.show_message("second");
    run.frame();
    run.frame();
    ASSERT_TRUE(run.gui.click("OK", [&](UiContext& ui) { editor.update(ui); }));
    // Answering the first message moves the second up and leaves the waiting slot empty.
    EXPECT_EQ(testing::message_in(editor.modal), "second");
    EXPECT_FALSE(editor.next_modal);
    run.frame({testing::key_press(Key::Escape)});
    EXPECT_FALSE(editor.modal) << "Escape closes the dialog layer";
}

TEST(EditorDialogs, TheFontsWindowsExportButtonAsksForAFontFile) {
    HeadlessEditor run;
    Editor& editor = run.editor;
    editor.fonts.open = true;
    // A new window takes its size and place over its first frames.
    run.frame();
    run.frame();
    // The body's scroll area takes its content's height in the frame after.
    run.frame();
    run.frame();
    // The button sits in the collapsed save section.
    ASSERT_TRUE(run.gui.click("Save document font", [&](UiContext& ui) { editor.update(ui); }));
    // The window grows around the opened section and is centred again.
    run.frame();
    run.frame();
    ASSERT_TRUE(run.gui.click("Export .vorlafont\u2026", [&](UiContext& ui) { editor.update(ui); }));
    // The scripted dialogs record the request instead of opening a system dialog. The size is
    // asserted first because the next line reads entry 0.
    ASSERT_EQ(run.scripted.dialogs->calls.size(), 1u);
    EXPECT_EQ(run.scripted.dialogs->calls[0], (testing::DialogCall{"save_font", "Untitled"}));
    // Asking for a file leaves the fonts window open; Escape, pressed below, closes it.
    EXPECT_TRUE(editor.fonts.open);
    run.frame({testing::key_press(Key::Escape)});
    EXPECT_FALSE(editor.fonts.open);
}

TEST(EditorDialogs, WhileADialogIsUpTheFontsWindowIsNeitherDrawnNorPolled) {
    HeadlessEditor run;
    Editor& editor = run.editor;
    editor.fonts.open_on_document_font(editor.document.session.document.font, std::nullopt);
    // With the job's body held back, the test decides when the font is delivered. It runs the body
    // before the dialog opens, so the result is already waiting during the frames under the
    // dialog.
    testing::HoldingSpawner spawner;
    auto read = spawn_job(
        FontFileLoad::create(std::make_shared<const std::string>("vorlafont 1\nfont 2 2 1\nglyph 1 U+0041\n##\n..\n")),
        spawner);
    ASSERT_TRUE(read);
    editor.fonts.font_read.emplace(FontRead{std::move(*read), "Mine"});
    (*spawner.bodies.front())();  // the font is delivered and waits for a poll
    editor.open_modal(Modal::Shortcuts{});
    // Three frames give the fonts window ample time to appear and to take the result, so finding
    // neither is down to the dialog.
    for (int i = 0; i < 3; ++i) run.frame();
    EXPECT_EQ(run.gui.probe().find("Apply font"), nullptr);
    EXPECT_TRUE(editor.fonts.font_read) << "polled under the dialog";
    EXPECT_TRUE(editor.fonts.open);

    // Emptying the slot by hand brings the fonts window back. One frame is then enough to poll the
    // read, empty font_read and take over the name that was stored with it.
    editor.modal.reset();
    run.frame();
    EXPECT_FALSE(editor.fonts.font_read);
    EXPECT_EQ(editor.fonts.name, "Mine");
    EXPECT_NE(run.gui.probe().find("Apply font"), nullptr);
}

// A store in memory: it has no text to load, and it keeps each text written in order, so a test
// can check how often a write happened.
struct CountingStore final : PreferencesStore {
    std::vector<std::string> written;
    std::optional<std::string> read_text() override { return std::nullopt; }
    bool write_text(const std::string& text) override {
        written.push_back(text);
        return true;
    }
};

TEST(EditorPreferences, AChangeIsWrittenAfterASecondOrAtOnceOnClose) {
    HeadlessEditor run;
    Editor& editor = run.editor;
    auto store = std::make_shared<CountingStore>();
    editor.apply_preferences(Preferences{}, store);
    // The window's size is news to the default record.
    EXPECT_EQ(run.frame().repaint_after, 1.0);
    EXPECT_TRUE(store->written.empty());
    // A second change arrives while the first still waits. The GUI's clock is not moved on, so the
    // one-second delay does not run out and nothing is written yet.
    editor.workspace.canvas_view_state.show_grid = true;
    run.frame();
    EXPECT_TRUE(store->written.empty());
    run.close_request();
    // Closing writes at once, without waiting for the delay, and both changes share that one
    // write.
    ASSERT_EQ(store->written.size(), 1u);
    EXPECT_TRUE(editor.preferences.last.grid);
}

// One row of the table: last is the geometry the preferences held before, and stored is what the
// new record must hold for the given window state.
struct GeometryCase {
    const char* what;
    WindowState window;
    std::optional<WindowGeometry> last;
    std::optional<WindowGeometry> stored;
};

TEST(EditorPreferences, WindowGeometryByTheWindowsState) {
    const WindowGeometry normal{std::pair(30.0f, 40.0f), {1000.0f, 700.0f}, false};
    const WindowGeometry normal_maximized{std::pair(30.0f, 40.0f), {1000.0f, 700.0f}, true};
    // With nothing stored, a maximized window falls back to the default size without a corner. Its
    // own 1600 by 1000 must not be recorded as the normal size, or leaving the maximized state
    // would restore that.
    const WindowGeometry default_maximized{std::nullopt, {1240.0f, 820.0f}, true};
    const std::vector<GeometryCase> cases = {
        {"normal with its corner",
         {false, false, true, 900, 600, std::pair(5, 6)},
         normal,
         WindowGeometry{std::pair(5.0f, 6.0f), {900.0f, 600.0f}, false}},
        {"normal without a known corner",
         {false, false, true, 900, 600, std::nullopt},
         normal,
         WindowGeometry{std::nullopt, {900.0f, 600.0f}, false}},
        {"maximized keeps the normal size and corner",
         {false, true, true, 1600, 1000, std::pair(0, 0)},
         normal,
         normal_maximized},
        {"maximized with nothing stored",
         {false, true, true, 1600, 1000, std::pair(0, 0)},
         std::nullopt,
         default_maximized},
        {"minimized changes nothing", {true, false, false, 0, 0, std::nullopt}, normal_maximized, normal_maximized},
        {"minimized with nothing stored", {true, false, false, 0, 0, std::nullopt}, std::nullopt, std::nullopt},
        {"no inner size reported", {false, false, true, 0, 0, std::nullopt}, normal, normal},
    };
    for (const GeometryCase& c : cases) {
        HeadlessEditor run;
        Editor& editor = run.editor;
        // The old record says 300 for the timeline height and the workspace says 250, so the
        // number in the new record tells which of the two it was taken from.
        Preferences last;
        last.window = c.last;
        last.timeline_height = 300.0f;
        // No store is given: the test needs the record computed, not written.
        editor.apply_preferences(last, nullptr);
        editor.workspace.timeline_height = 250.0f;
        const Preferences record = editor.current_preferences(c.window);
        EXPECT_EQ(record.window, c.stored) << c.what;
        // A minimized window keeps the old height as well as the old geometry; in the other states
        // the workspace's height is taken.
        EXPECT_EQ(record.timeline_height, c.window.minimized ? 300.0f : 250.0f) << c.what;
    }
}

TEST(EditorPreferences, TheRecordTakesTheEditorsSettings) {
    HeadlessEditor run;
    Editor& editor = run.editor;
    // The settings are put where the editor keeps them, spread over the export settings, the
    // workspace, the session and the file dialogs. The record has to gather them from all four.
    editor.export_settings = {7, ExportFormat::Txt, false};
    editor.workspace.canvas_view_state.show_transparency = true;
    editor.workspace.timeline.onion_skin = true;
    editor.workspace.timeline.loop_playback = false;
    editor.workspace.side_panel_tab = SidePanelTab::Animation;
    editor.document.session.right_tool = Tool::Fill;
    editor.file_dialogs->set_last_folder("/tmp/pictures");
    // The default window state serves only to make the call; the geometry is covered by the test
    // above.
    const Preferences record = editor.current_preferences(WindowState{});
    EXPECT_EQ(record.export_scale, 7u);
    EXPECT_EQ(record.export_format, ExportFormat::Txt);
    EXPECT_FALSE(record.export_loop);
    EXPECT_TRUE(record.transparency);
    EXPECT_TRUE(record.onion);
    EXPECT_FALSE(record.looping);
    // The record keeps the side panel's tab as a flag that is true for the Animation tab.
    EXPECT_TRUE(record.animation_tab);
    EXPECT_EQ(record.right_tool, Tool::Fill);
    EXPECT_EQ(record.last_dir, std::filesystem::path("/tmp/pictures"));
}

}  // namespace
}  // namespace vorlatine
