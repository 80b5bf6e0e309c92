// The editor's side of autosave, with real files in a temporary application folder: this run's slot and the
// recovery offer at start, recovering and discarding earlier backups, and the hooks that keep a backup from
// outliving the work it protects (a save, Quit, another document, the end of the run).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <initializer_list>
#include <memory>
#include <optional>

#include "app/autosave/fixture.hpp"
#include "support/autosave_editor.hpp"
#include "support/editor_fixture.hpp"
#include "support/job_spawners.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// The project text of a start document with the cells of the top row at these columns painted.
std::string painted_project(std::initializer_list<std::int32_t> columns) {
    // Painting in a real editor gives the same size and font as the documents under test, so the
    // texts can be compared directly.
    ScriptedEditor scripted;
    for (std::int32_t x : columns) paint_cell(scripted.editor.document.session, x, 0);
    return write_project(scripted.editor.document.session.document);
}

// Reads the project back and checks the size before the cells. A text that cannot be read counts
// as different.
bool same_cells(const Document& document, const std::string& project) {
    auto read = read_project(project);
    return read && read->width == document.width && read->height == document.height &&
           cels_equal(read->cels, document.cels);
}

std::string project_of(const Editor& editor) { return write_project(editor.document.session.document); }

unsigned mode_of(const fs::path& path) {
    // The mask drops the file type bits. A failed stat gives 0, which cannot pass for the 0700 the
    // tests expect.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// A temporary application folder and an editor that has not yet reached the recovery offer of the start.
struct StartingEditor {
    // The order of the members matters: folder is built from root and editor refers into scripted.
    // Destruction runs backwards, so the editor ends while its folder still exists.
    TempFolder root;
    fs::path folder = root.path() / "Vorlatine" / "recovery";
    // Optional, so that a test can end the editor with reset() and look at the files it leaves.
    // The editor reference must not be used after that.
    std::optional<ScriptedEditor> scripted{std::in_place};
    Editor& editor = scripted->editor;

    // Valid only once offer_recovery has set up autosave. The reference points into the editor, so
    // a test that ends the editor copies the path first.
    const fs::path& backup() const { return editor.autosave->backup_path; }
    fs::path slot_lock() const { return lock_of(backup()); }
};

// Points into the modal, so the result must be fetched again after a close_modal that offers anew.
const RecoveryModal* offer_in(const Editor& editor) { return modal_as<Modal::Recovery>(editor.modal); }

// ---- The start ----

TEST(OfferRecovery, TakesThisRunsSlotInAPrivateFolderAndOffersNothingWhenNoRunLeftABackup) {
    StartingEditor start;
    start.editor.offer_recovery(start.folder);
    ASSERT_TRUE(start.editor.autosave);
    EXPECT_EQ(start.editor.autosave->last_error, std::nullopt);
    // Taking the slot creates just its lock file. The backup itself appears with the first unsaved
    // change.
    EXPECT_EQ(folder_names(start.folder), std::vector{start.slot_lock().filename().string()});
    EXPECT_EQ(mode_of(start.folder), 0700u) << "backups hold the user's work";
    // The parent did not exist either, and it must be as private as the recovery folder inside it.
    EXPECT_EQ(mode_of(start.folder.parent_path()), 0700u);
    EXPECT_FALSE(start.editor.modal);
}

TEST(OfferRecovery, TheOfferComesInFrontOfTheShownDialog) {
    struct Case {
        const char* what;
        bool backups_left;
        std::optional<std::string> shown, waiting;
        // There is one secondary slot. The offer pushes a shown message into it, and a message
        // already waiting there is dropped: shown and waiting become the offer and shown.
        std::optional<std::string> waiting_after;  // the message in the secondary slot afterwards
    };
    const Case cases[] = {
        {"nothing shown", true, std::nullopt, std::nullopt, std::nullopt},
        {"a message shown", true, "shown", std::nullopt, "shown"},
        {"a message shown and one waiting", true, "shown", "waiting", "shown"},
        {"only a message waiting", true, std::nullopt, "waiting", "waiting"},
        {"no backups left", false, "shown", "waiting", "waiting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartingEditor start;
        std::vector<fs::path> left;
        if (c.backups_left) {
            // The counters are padded with zeros to one width, so sorting the names as text also
            // sorts them by number, which gives the older-first order checked below.
            left.push_back(leave_backup(start.folder, "session-00000000000000000001-7-0", painted_project({1})));
            left.push_back(leave_backup(start.folder, "session-00000000000000000002-7-0", painted_project({2})));
        }
        Editor& editor = start.editor;
        // Both slots are filled directly. That also builds the state with a waiting message and
        // nothing shown.
        if (c.shown) editor.modal.emplace(Modal::Message{*c.shown});
        if (c.waiting) editor.next_modal.emplace(Modal::Message{*c.waiting});
        editor.offer_recovery(start.folder);
        if (c.backups_left) {
            ASSERT_NE(offer_in(editor), nullptr);
            EXPECT_EQ(offer_in(editor)->backups, left) << "older first: the last is the most recent";
        } else {
            EXPECT_EQ(message_in(editor.modal), c.shown);
        }
        EXPECT_EQ(message_in(editor.next_modal), c.waiting_after);
    }
}

TEST(OfferRecovery, TheStartupFilesErrorIsShownOnceTheOfferIsPutOff) {
    StartingEditor start;
    const fs::path earlier = leave_backup(start.folder, "session-1", painted_project({1}));
    Editor& editor = start.editor;
    const fs::path missing = start.root / "missing.vorlatine";
    // Opened before the offer, so its error is already on screen when the offer arrives and moves
    // it to the waiting slot.
    editor.open_startup_file(missing);
    editor.offer_recovery(start.folder);
    ASSERT_NE(offer_in(editor), nullptr);

    // Closing the offer brings the waiting error forward. Dismissing deletes nothing, so backup
    // and lock file stay.
    editor.close_modal(AppAction::Dismiss{});  // "Later"
    ASSERT_TRUE(message_in(editor.modal));
    EXPECT_TRUE(message_in(editor.modal)->starts_with(missing.string() + ": "));
    EXPECT_TRUE(fs::exists(earlier)) << "offered again at the next start";
    EXPECT_TRUE(fs::exists(lock_of(earlier)));
}

TEST(OfferRecovery, AProjectStillOpeningKeepsTheWindowAndTheOfferWaitsForIt) {
    StartingEditor start;
    leave_backup(start.folder, "session-1", painted_project({1}));
    Editor& editor = start.editor;
    HoldingSpawner spawner;
    editor.job_spawner = &spawner;
    // One piece a step, so it goes on in the Work modal.
    editor.project_step_time = {};
    // Big enough not to fit in one piece. The second frame gets a copy of the first one's cells,
    // so that frames and cels still match when the project is written.
    Document large = *Document::create(1024, 1024, editor.document.session.document.font);
    large.frames.push_back(Frame{100});
    large.cels.push_back(large.cels.front());
    write_file(start.root / "big.vorlatine", write_project(large));
    editor.open_startup_file(start.root / "big.vorlatine");
    editor.offer_recovery(start.folder);
    // The offer queues behind the Work modal here. Taking its place would cancel the load, as
    // closing a Work modal does.
    ASSERT_NE(modal_as<Modal::Work>(editor.modal), nullptr);
    ASSERT_NE(modal_as<Modal::Recovery>(editor.next_modal), nullptr) << "the offer waits";

    // The held body is run by hand on this thread, so the load ends at a known point, after the
    // offer has queued.
    ASSERT_EQ(spawner.bodies.size(), 1u);
    (*spawner.bodies.front())();
    auto opened = wait_for_work(*modal_as<Modal::Work>(editor.modal));
    ASSERT_TRUE(opened);
    // Installs the loaded project and moves the waiting offer to the front.
    editor.close_modal(std::move(*opened));
    EXPECT_EQ(editor.title_name(), "big");
    // Recovering now replaces the opened project, which is saved: nothing is lost either way.
    EXPECT_NE(offer_in(editor), nullptr);
}

TEST(OfferRecovery, WithoutARecoveryFolderTheBackupActionsDoNothing) {
    TempFolder root;
    const fs::path earlier = leave_backup(root.path(), "session-1", painted_project({1}));
    // offer_recovery is not called, so this editor has no autosave, as when no application folder
    // can be found.
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    const std::string before = project_of(editor);
    editor.close_modal(AppAction::RecoverBackup{earlier});
    editor.close_modal(AppAction::DiscardBackups{{earlier}});
    EXPECT_FALSE(editor.modal);
    EXPECT_EQ(project_of(editor), before);
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_TRUE(fs::exists(earlier));
    // Quitting must not depend on autosave being there to clean up.
    editor.run_pending(PendingAction::Quit{});
    EXPECT_TRUE(editor.quit_confirmed);
}

// ---- Recovering ----

TEST(RecoverBackup, TheMostRecentBackupBecomesUnsavedWorkInThisRunsSlot) {
    StartingEditor start;
    const std::string older_text = painted_project({1});
    const std::string newer_text = painted_project({2, 3});
    const fs::path older = leave_backup(start.folder, "session-00000000000000000001-7-0", older_text);
    const fs::path newer = leave_backup(start.folder, "session-00000000000000000002-7-0", newer_text);
    Editor& editor = start.editor;
    editor.offer_recovery(start.folder);
    ASSERT_NE(offer_in(editor), nullptr);

    // The last entry is the most recent backup. The path is copied into the action before the
    // modal that holds the list closes.
    editor.close_modal(AppAction::RecoverBackup{offer_in(editor)->backups.back()});
    EXPECT_FALSE(editor.modal);
    EXPECT_TRUE(same_cells(editor.document.session.document, newer_text));
    EXPECT_EQ(editor.title_name(), "Untitled *");
    EXPECT_TRUE(editor.has_unsaved_changes());
    // Without a saved marker no state of the document counts as saved, so closing asks about the
    // recovered work even before it is edited.
    EXPECT_FALSE(editor.document.saved_marker);
    EXPECT_FALSE(editor.document.path);
    EXPECT_TRUE(editor.document.canvas_view.fit_requested);

    // The work now lies in this run's slot, so deleting the earlier file loses nothing if this run
    // fails too.
    EXPECT_EQ(read_file(start.backup()), newer_text) << "copied into this run's slot";
    EXPECT_FALSE(fs::exists(newer));
    EXPECT_FALSE(fs::exists(lock_of(newer)));
    EXPECT_EQ(read_file(older), older_text) << "not recovered, not touched";
    EXPECT_TRUE(fs::exists(lock_of(older)));

    // Work on the recovered drawing goes on being backed up in this run's slot.
    paint_cell(editor.document.session, 5, 0);
    // The recovered document is already in the slot, so it takes a new change to show that later
    // backups replace that copy.
    ASSERT_TRUE(autosave_check(editor, 10));
    EXPECT_EQ(read_file(start.backup()), project_of(editor));
}

TEST(RecoverBackup, ABackupThatCannotBeRecoveredIsOfferedAgainWithWhyAndTheOthersStillOpen) {
    StartingEditor start;
    const std::string older_text = painted_project({1});
    const fs::path older = leave_backup(start.folder, "session-00000000000000000001-7-0", older_text);
    const fs::path damaged =
        leave_backup(start.folder, "session-00000000000000000002-7-0", "vorlatine 1\nthis is not a project\n");
    Editor& editor = start.editor;
    editor.offer_recovery(start.folder);
    ASSERT_NE(offer_in(editor), nullptr);
    const std::string before = project_of(editor);

    editor.close_modal(AppAction::RecoverBackup{offer_in(editor)->backups.back()});
    const RecoveryModal* again = offer_in(editor);
    ASSERT_NE(again, nullptr) << "offered again rather than met with a message";
    EXPECT_EQ(again->failure, damaged.string() + ": line 2: expected `canvas`");
    EXPECT_EQ(again->backups, std::vector{older});
    // The damaged file moves from backups to unreadable, so the last entry of backups is now the
    // older one, which can still be recovered.
    EXPECT_EQ(again->unreadable, std::vector{damaged});
    EXPECT_EQ(project_of(editor), before);
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_TRUE(fs::exists(damaged));
    EXPECT_TRUE(fs::exists(lock_of(damaged)));
    // The text is checked before it is copied, so a damaged backup does not end up in this run's
    // slot.
    EXPECT_FALSE(fs::exists(start.backup()));

    // The action is built with copies of both lists' contents before close_modal replaces the
    // modal that again points into. After this line again must not be used.
    editor.close_modal(AppAction::RecoverBackup{again->backups.back(), again->unreadable});
    EXPECT_FALSE(editor.modal);
    EXPECT_TRUE(same_cells(editor.document.session.document, older_text));
    EXPECT_TRUE(fs::exists(damaged)) << "left for the next start";
}

TEST(RecoverBackup, ABackupWhoseCopyIntoThisRunsSlotFailsStaysReadyToRecoverWithWhy) {
    StartingEditor start;
    const std::string text = painted_project({3});
    const fs::path earlier = leave_backup(start.folder, "session-1", text);
    Editor& editor = start.editor;
    editor.offer_recovery(start.folder);
    ASSERT_NE(offer_in(editor), nullptr);
    // A folder where this run's slot file goes: no rename replaces it, not even root's, so the copy fails as it
    // would on a full disk or in a read-only folder.
    fs::create_directory(start.backup());
    const std::string before = project_of(editor);

    editor.close_modal(AppAction::RecoverBackup{offer_in(editor)->backups.back()});
    const RecoveryModal* again = offer_in(editor);
    ASSERT_NE(again, nullptr);
    // This is the system's text for renaming a file onto a folder. The message names the earlier
    // backup, which is the one the user chose.
    EXPECT_EQ(again->failure, earlier.string() + ": Is a directory");
    ASSERT_EQ(again->backups, std::vector{earlier}) << "Recover is offered for it again";
    // A backup is set aside when its content is bad. Here the content is good and the copy failed,
    // so trying again makes sense.
    EXPECT_EQ(again->unreadable, std::vector<fs::path>{}) << "not set aside";
    EXPECT_EQ(project_of(editor), before);
    EXPECT_EQ(read_file(earlier), text);

    // Clears the obstacle. The second attempt then succeeds without a new start, which shows that
    // the first one left the slot usable.
    fs::remove(start.backup());
    editor.close_modal(AppAction::RecoverBackup{again->backups.back(), again->unreadable});
    EXPECT_FALSE(editor.modal);
    EXPECT_TRUE(same_cells(editor.document.session.document, text));
    EXPECT_EQ(read_file(start.backup()), text);
    EXPECT_FALSE(fs::exists(earlier));
}

TEST(RecoverBackup, AnUnreadableBackupIsDiscardedFromTheOfferThatSaysWhy) {
    StartingEditor start;
    const fs::path damaged = leave_backup(start.folder, "session-1", "vorlatine 1\nthis is not a project\n");
    Editor& editor = start.editor;
    editor.offer_recovery(start.folder);
    // The damaged file is the only one, so the new offer has nothing left to recover but still
    // lists it for discarding.
    editor.close_modal(AppAction::RecoverBackup{damaged});
    const RecoveryModal* again = offer_in(editor);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->backups.empty());
    // What the offer's "Discard backups" hands back.
    editor.close_modal(AppAction::DiscardBackups{again->unreadable});
    EXPECT_FALSE(editor.modal);
    EXPECT_EQ(folder_names(start.folder), std::vector{start.slot_lock().filename().string()});

    // A second editor stands for the next start. The first one is still alive and holds its own
    // slot, which has no backup and so is not offered.
    ScriptedEditor next;
    next.editor.offer_recovery(start.folder);
    EXPECT_EQ(offer_in(next.editor), nullptr) << "not offered again";
}

TEST(RecoverBackup, AnEarlierFileThatCannotBeDeletedStillGivesTheWorkAndSaysSo) {
    StartingEditor start;
    const std::string text = painted_project({4});
    const fs::path earlier = leave_backup(start.folder, "session-1", text);
    Editor& editor = start.editor;
    editor.offer_recovery(start.folder);
    // Replaces the deletion with one that fails. Taking away write permission on the folder would
    // not stop a test run as root. The hooks belong to autosave, so they can be set only after
    // offer_recovery.
    editor.autosave->hooks.remove_earlier = [](const fs::path&) -> std::expected<void, IoError> {
        return std::unexpected(IoError::from_errno(EPERM));
    };

    editor.close_modal(AppAction::RecoverBackup{earlier});
    // The failed deletion comes after the copy, so the recovered work is opened all the same and
    // the error is just a message.
    EXPECT_TRUE(same_cells(editor.document.session.document, text));
    EXPECT_EQ(editor.title_name(), "Untitled *");
    EXPECT_EQ(message_in(editor.modal), "Could not remove a backup: " + earlier.string() + ": Operation not permitted");
    EXPECT_EQ(read_file(start.backup()), text) << "safe in this run's slot";
    EXPECT_TRUE(fs::exists(earlier));
    // The lock file stays with its backup. The work then exists twice for a while, which is better
    // than not at all.
    EXPECT_TRUE(fs::exists(lock_of(earlier)));
}

// ---- Discarding ----

TEST(DiscardBackups, RemovesEveryListedBackupWithItsLockFile) {
    StartingEditor start;
    leave_backup(start.folder, "session-1", painted_project({1}));
    leave_backup(start.folder, "session-2", painted_project({2}));
    Editor& editor = start.editor;
    editor.offer_recovery(start.folder);
    ASSERT_NE(offer_in(editor), nullptr);
    const std::string before = project_of(editor);

    // The list is copied into the action first, since closing the modal destroys the one it comes
    // from.
    editor.close_modal(AppAction::DiscardBackups{offer_in(editor)->backups});
    EXPECT_FALSE(editor.modal);
    // What remains is this run's own lock file; the four files of the two earlier backups are
    // gone.
    EXPECT_EQ(folder_names(start.folder), std::vector{start.slot_lock().filename().string()});
    EXPECT_EQ(project_of(editor), before);
}

TEST(DiscardBackups, AFailureIsShownAndTheOtherBackupsStillGo) {
    StartingEditor start;
    const fs::path taken = leave_backup(start.folder, "session-1", painted_project({1}));
    const fs::path free = leave_backup(start.folder, "session-2", painted_project({2}));
    Editor& editor = start.editor;
    editor.offer_recovery(start.folder);
    // Another instance recovers the first backup meanwhile.
    auto other = lock_recovery_slot(start.folder, "session-1");
    ASSERT_TRUE(other);
    // The slot is locked already, so this second attempt fails and yields the exact error that
    // discarding will meet.
    const std::string lock_error = lock_recovery_slot(start.folder, "session-1").error().message();

    // The locked backup comes first in the list, so the free one is removed only if the loop goes
    // on after an error.
    editor.close_modal(AppAction::DiscardBackups{{taken, free}});
    EXPECT_EQ(message_in(editor.modal), "Could not remove a backup: " + lock_error);
    EXPECT_TRUE(fs::exists(taken));
    EXPECT_FALSE(fs::exists(free));
    EXPECT_FALSE(fs::exists(lock_of(free)));
}

// ---- No backup outlives the work it protects ----

TEST(EditorAutosave, UndoingBackToTheSavedStateDeletesTheBackup) {
    StartingEditor start;
    Editor& editor = start.editor;
    editor.offer_recovery(start.folder);
    paint_cell(editor.document.session, 2, 2);
    ASSERT_TRUE(autosave_check(editor, 10));
    EXPECT_EQ(read_file(start.backup()), project_of(editor));

    // Back at the saved state there is no unsaved work. A backup left now would be offered at the
    // next start for nothing.
    editor.document.session.undo();
    ASSERT_TRUE(autosave_check(editor, 20));
    EXPECT_FALSE(fs::exists(start.backup()));
    // Giving up the lock here would let another instance take the slot while this run may still
    // need it.
    EXPECT_TRUE(fs::exists(start.slot_lock())) << "the slot stays this run's";
    EXPECT_EQ(editor.autosave->last_error, std::nullopt);
}

// Whether the backup was on disk before the step, or its thread was about to rename it during the step.
enum class BackupState { Written, InFlight };

// A painted document whose backup is written, or whose backup thread waits just before the gate.
struct BackedUpEditor {
    explicit BackedUpEditor(BackupState state) : state(state) {}

    // Not done in the constructor, because the ASSERT macros return from the function and so need
    // one that returns void. Callers wrap it in ASSERT_NO_FATAL_FAILURE, since a failure in here
    // would otherwise not stop the test.
    void paint_and_back_up() {
        editor.offer_recovery(start.folder);
        // Set before the first autosave check, because the thread started by that check must
        // already meet the hook.
        editor.autosave->hooks.before_gate = hold->hook();
        paint_cell(editor.document.session, 2, 2);
        if (state == BackupState::Written) {
            // Released in advance, so the backup thread passes the hook without waiting and the
            // file is there when the check returns.
            hold->release();
            ASSERT_TRUE(autosave_check(editor, 10));
            ASSERT_TRUE(fs::exists(start.backup()));
        } else {
            autosave_tick(editor, 10);
            // Waits until the thread has really reached the hook. Without this the step under test
            // could run before the backup was in flight.
            ASSERT_TRUE(hold->wait_for_arrivals(1));
        }
    }
    // Lets a held thread finish, and shows that it left no file behind.
    void let_the_thread_finish() {
        // In the Written case the thread has already finished and there is nothing to release.
        if (state != BackupState::InFlight) return;
        hold->release();
        ASSERT_TRUE(backup_thread_finishes(editor));
        EXPECT_FALSE(fs::exists(start.backup())) << "a stale backup never lands";
        // A backup turned away at the gate must also delete the temporary file it was about to
        // rename.
        EXPECT_EQ(temp_files(start.folder), std::vector<std::string>{});
    }

    // The tests use editor as a short name for start.editor, so start has to be declared before
    // it.
    BackupState state;
    StartingEditor start;
    Editor& editor = start.editor;
    std::shared_ptr<GateHold> hold = GateHold::make();
};

// The tests below run once with the backup on disk and once with it held before its rename. Both
// must leave the same files.
class AutosaveEnd : public ::testing::TestWithParam<BackupState> {};

TEST_P(AutosaveEnd, NoBackupOfThisRunRemainsAfterASave) {
    BackedUpEditor run(GetParam());
    ASSERT_NO_FATAL_FAILURE(run.paint_and_back_up());
    // The document has no path yet, so save asks for one, and the scripted dialog answers with
    // this file.
    run.start.scripted->dialogs->answers.push_back(run.start.root / "cat.vorlatine");
    ASSERT_TRUE(run.editor.save(false));
    autosave_tick(run.editor, 10.05);  // the next frame finds the document saved
    // The held thread goes on only after the save, when its backup is out of date. The gate has to
    // stop the rename, or a backup of saved work would appear.
    ASSERT_NO_FATAL_FAILURE(run.let_the_thread_finish());
    // A later check must not write the backup again, as the document is still saved.
    ASSERT_TRUE(autosave_check(run.editor, 20));
    EXPECT_FALSE(fs::exists(run.start.backup()));
    EXPECT_EQ(temp_files(run.start.folder), std::vector<std::string>{});
}

TEST_P(AutosaveEnd, NoFileOfThisRunRemainsAfterQuit) {
    BackedUpEditor run(GetParam());
    ASSERT_NO_FATAL_FAILURE(run.paint_and_back_up());
    // The drawing is unsaved, so this asks first. The next line answers by discarding the changes.
    run.editor.confirm_then(PendingAction::Quit{});
    run.editor.close_modal(AppAction::DiscardThen{PendingAction::Quit{}});
    ASSERT_TRUE(run.editor.quit_confirmed);
    // Checked before the thread is released: quitting removes a finished backup at once and does
    // not wait for a held one.
    EXPECT_FALSE(fs::exists(run.start.backup()));
    ASSERT_NO_FATAL_FAILURE(run.let_the_thread_finish());

    run.start.scripted.reset();  // the window closes
    // The lock file goes with the editor, so the folder ends up empty. Until then it marks the
    // slot as in use.
    EXPECT_EQ(folder_names(run.start.folder), std::vector<std::string>{});
}

// Gives the two runs readable names in the test report in place of index numbers.
INSTANTIATE_TEST_SUITE_P(BothStates, AutosaveEnd, ::testing::Values(BackupState::Written, BackupState::InFlight),
                         [](const auto& info) { return info.param == BackupState::Written ? "Written" : "InFlight"; });

TEST(EditorAutosave, ABackupInFlightCannotLandOnceAnotherDocumentIsInstalled) {
    BackedUpEditor run(BackupState::InFlight);
    ASSERT_NO_FATAL_FAILURE(run.paint_and_back_up());
    // Installs the new document without asking about the old one. The held backup belongs to the
    // old drawing and must not land afterwards.
    run.editor.run_action(AppAction::NewDocument{10, 10});
    ASSERT_NO_FATAL_FAILURE(run.let_the_thread_finish());
}

TEST(EditorAutosave, AnotherDocumentIsBackedUpOnItsFirstChange) {
    StartingEditor start;
    Editor& editor = start.editor;
    editor.offer_recovery(start.folder);
    paint_cell(editor.document.session, 2, 2);
    ASSERT_TRUE(autosave_check(editor, 10));
    // The count at which the old document was backed up. The new document is brought to exactly
    // this number below.
    const std::uint64_t old_counter = editor.document.session.change_counter;

    editor.run_action(AppAction::NewDocument{10, 10});
    // The same change counter as the old document's backup: only forgetting that backup gets this one written.
    for (std::int32_t x = 0; x < 10 && editor.document.session.change_counter < old_counter; ++x)
        paint_cell(editor.document.session, x, 0);
    // Guards the premise. If the counts differed, the backup would be written for that reason
    // alone and the test would prove nothing.
    ASSERT_EQ(editor.document.session.change_counter, old_counter);
    ASSERT_TRUE(autosave_check(editor, 20));
    // The file must hold the new document. If autosave compared counters alone, it would take this
    // state as backed up and leave the old drawing in the slot.
    EXPECT_EQ(read_file(start.backup()), project_of(editor));
}

TEST(EditorAutosave, AtTheEndOfARunWithoutQuitItsBackupStaysForTheNextStart) {
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "with unsaved work" : "without");
        StartingEditor start;
        start.editor.offer_recovery(start.folder);
        // Copied now, because start.backup() reads from the editor, which is gone after the reset.
        const fs::path backup = start.backup();
        if (changed) paint_cell(start.editor.document.session, 2, 2);
        // With a change this writes the backup. Without one it leaves just the lock file.
        ASSERT_TRUE(autosave_check(start.editor, 10));

        start.scripted.reset();  // as when a failure unwinds the editor
        if (!changed) {
            // With no work to protect, the slot is cleaned up completely, so an idle run leaves no
            // files behind.
            EXPECT_EQ(folder_names(start.folder), std::vector<std::string>{});
            continue;
        }
        EXPECT_TRUE(fs::exists(backup));
        // The lock file must stay beside the backup that is left for the next start, though the
        // editor that held it has ended.
        EXPECT_TRUE(fs::exists(lock_of(backup)));
        ScriptedEditor next;
        next.editor.offer_recovery(start.folder);
        ASSERT_NE(offer_in(next.editor), nullptr);
        // The next editor takes a slot of its own and offers the one left behind, which also shows
        // that the old lock is no longer held.
        EXPECT_EQ(offer_in(next.editor)->backups, std::vector{backup});
    }
}

}  // namespace
}  // namespace vorlatine
