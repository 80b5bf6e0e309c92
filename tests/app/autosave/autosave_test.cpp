/*
 * Drives the automatic backup by calling its tick with made-up times, so no test waits for a real
 * interval. A due tick hands a snapshot of a changed document to a thread, which writes a
 * temporary file and renames it onto the backup; a later tick joins the thread and records the
 * result. A hook before the rename can hold the thread there, which fixes the order in which a
 * save, a close or an edit meets it. The fixed start time and process make the slot names, and so
 * the expected files, known beforehand.
 */
#include "vorlatine_app/autosave/autosave.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>

#include "app/autosave/fixture.hpp"
#include "support/counted_wakes.hpp"
#include "support/temp_folder.hpp"
#include "support/thread_stacks.hpp"

namespace vorlatine {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using std::chrono::system_clock;

// The cast brings the nanoseconds to the clock's own tick, as a time_point does not take a finer
// duration by itself. The odd last digits show in the slot name, so a lost digit would be noticed.
const system_clock::time_point start_time{
    std::chrono::duration_cast<system_clock::duration>(std::chrono::nanoseconds(1'700'000'000'123'456'789))};
constexpr std::uint32_t process = 4321;

// The name make_autosave tries at that attempt, as both use the same start time and process. Tests
// lock it or put a backup under it to have the name taken beforehand.
std::string name_of(std::uint32_t attempt) {
    return backup_slot_name(nanoseconds_since_1970(start_time), process, attempt);
}

Autosave make_autosave(const fs::path& folder) { return Autosave::create(folder, start_time, process); }

// Asks by trying to take the lock, which is also refused when this same process holds it. Only
// WouldBlock counts as locked; another error gives false. A lock that was free is held by the
// local variable and let go on return.
bool is_locked(const fs::path& folder, const std::string& name) {
    auto lock = lock_recovery_slot(folder, name);
    return !lock && lock.error().kind == IoError::WouldBlock;
}

// ---- The slot ----

TEST(AutosaveSlot, NamedAfterTheStartTimeTheProcessAndTheAttempt) {
    // The time is padded to 20 digits, so names sort by start time as plain text; process and
    // attempt are not padded.
    EXPECT_EQ(backup_slot_name(1'234'567'890'123, 77, 0), "session-00000001234567890123-77-0");
    EXPECT_EQ(backup_slot_name(0, 1, 12), "session-00000000000000000000-1-12");
    // A clock set before 1970 gives 0 instead of a negative number, which would have no place in
    // the name.
    EXPECT_EQ(nanoseconds_since_1970(system_clock::time_point(-std::chrono::seconds(3))), 0u);

    TempFolder root;
    // Not created here: the lock file found in it below shows that creating the record makes the
    // folder too.
    const fs::path folder = root / "recovery";
    Autosave autosave = make_autosave(folder);
    EXPECT_EQ(autosave.slot_name, "session-01700000000123456789-4321-0");
    EXPECT_EQ(autosave.backup_path, folder / "session-01700000000123456789-4321-0.vorlatine");
    EXPECT_FALSE(autosave.last_error);
    EXPECT_TRUE(autosave.slot_lock);
    EXPECT_TRUE(is_locked(folder, autosave.slot_name)) << "held for as long as the run lasts";
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{autosave.slot_name + ".lock"});
    EXPECT_EQ(autosave.next_check, 10.0);
}

TEST(AutosaveSlot, SkipsNamesOfRunningInstancesAndNamesWithABackup) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> held;     // locked by another running instance
        std::vector<std::uint32_t> backups;  // a backup file already there
        std::uint32_t expected_attempt;
    };
    // An attempt is passed over for either reason, and the search goes on from there: with 0
    // locked and 1 holding a backup, the slot is attempt 2.
    for (const Case& c : {Case{"attempt 0 held", {0}, {}, 1}, Case{"attempt 0 has a backup", {}, {0}, 1},
                          Case{"held, then a backup", {0}, {1}, 2}}) {
        TempFolder root;
        const fs::path folder = root.path();
        // Keeps the locks until the end of the case. Were they let go before make_autosave,
        // attempt 0 would be free again.
        std::vector<RecoverySlotLock> others;
        for (std::uint32_t a : c.held) others.push_back(*lock_recovery_slot(folder, name_of(a)));
        for (std::uint32_t a : c.backups) write_file(folder / (name_of(a) + ".vorlatine"), "earlier work");

        Autosave autosave = make_autosave(folder);
        EXPECT_EQ(autosave.slot_name, name_of(c.expected_attempt)) << c.what;
        EXPECT_TRUE(autosave.slot_lock) << c.what;
        EXPECT_FALSE(autosave.last_error) << c.what;
        for (std::uint32_t a : c.backups)
            EXPECT_EQ(read_file(folder / (name_of(a) + ".vorlatine")), "earlier work") << c.what;
    }
}

TEST(AutosaveSlot, AStartRemovesTheLockFilesThatNoRunningProcessHolds) {
    TempFolder root;
    const fs::path folder = root.path();
    // A run killed before its first backup left its empty lock file alone.
    write_file(folder / "session-killed.lock", "");
    // A running instance holds its lock; a crashed run's lock marks its backup.
    auto running = lock_recovery_slot(folder, "session-running");
    ASSERT_TRUE(running);
    write_file(folder / "session-crashed.lock", "");
    write_file(folder / "session-crashed.vorlatine", "earlier work");
    // Not a slot's lock: no slot has that name.
    write_file(folder / "not a slot.lock", "");

    Autosave autosave = make_autosave(folder);
    // Of the four lock files there before the start only session-killed.lock is gone: nobody holds
    // it and no backup lies beside it. The new record's own lock has been added.
    EXPECT_EQ(folder_names(folder),
              (std::vector<std::string>{"not a slot.lock", "session-01700000000123456789-4321-0.lock",
                                        "session-crashed.lock", "session-crashed.vorlatine", "session-running.lock"}));
    EXPECT_TRUE(is_locked(folder, "session-running"));
    EXPECT_EQ(autosave.earlier_backups(), std::vector<fs::path>{folder / "session-crashed.vorlatine"});
}

TEST(AutosaveSlot, GivesUpAfterTheLastAttemptAndRunsWithoutBackups) {
    TempFolder root;
    const fs::path folder = root.path();
    // Every name answers "would block", as a lock on a broken network file system may.
    std::vector<RecoverySlotLock> others;
    // Takes attempts 0 to max_slot_attempts - 1, each name the record can try, so the search has
    // to end without a slot instead of going on for ever.
    for (std::uint32_t a = 0; a < max_slot_attempts; ++a) others.push_back(*lock_recovery_slot(folder, name_of(a)));

    Autosave autosave = make_autosave(folder);
    EXPECT_EQ(autosave.slot_name, "");
    EXPECT_FALSE(autosave.slot_lock);
    EXPECT_EQ(autosave.last_error, "no free recovery slot after 256 attempts");

    Session session = small_session();
    draw(session, 0);
    EXPECT_EQ(autosave.tick(10.0, session, false), 10.0);
    EXPECT_FALSE(autosave.worker);
    EXPECT_EQ(autosave.last_error, "no free recovery slot after 256 attempts") << "reported at every check";
    EXPECT_TRUE(list_recovery_files(folder).empty());
    auto recovered = autosave.recover_backup(folder / "other.vorlatine");
    EXPECT_FALSE(recovered);

    // A clean document needs no backup, so the error is cleared although the record still has no
    // slot.
    autosave.tick(20.0, session, true);
    EXPECT_FALSE(autosave.last_error) << "nothing to back up";
}

TEST(AutosaveSlot, ALockThatFailsAtStartIsTakenByALaterBackup) {
    TempFolder root;
    const fs::path folder = root / "recovery";
    write_file(folder, "a file where the folder should be");
    // A lock that fails for another reason than being held does not move the search on to attempt
    // 1. The record keeps the name of attempt 0 and tries the lock again when a backup is due: in
    // vain at 10, with success at 20 once the file is out of the way.
    Autosave autosave = make_autosave(folder);
    EXPECT_EQ(autosave.slot_name, name_of(0)) << "the name is used without its lock";
    EXPECT_FALSE(autosave.slot_lock);
    ASSERT_TRUE(autosave.last_error);

    Session session = small_session();
    draw(session, 0);
    autosave.tick(10.0, session, false);
    EXPECT_FALSE(autosave.worker);
    EXPECT_TRUE(autosave.last_error);

    fs::remove(folder);
    ASSERT_TRUE(backup_runs_at(autosave, session, 20.0));
    EXPECT_TRUE(autosave.slot_lock);
    EXPECT_FALSE(autosave.last_error);
    EXPECT_EQ(autosave.backed_up, session.change_counter);
    EXPECT_EQ(read_file(autosave.backup_path), write_project(session.document));
}

// ---- The tick ----

TEST(AutosaveTick, TheFirstBackupIsWrittenAfterTenSecondsOfGuiTimeOnItsOwnThread) {
    TempFolder root;
    Autosave autosave = make_autosave(root.path());
    auto hold = GateHold::make();
    // The hook runs on the backup thread once the temporary file is written and before the rename.
    // Held there, the thread stays unfinished for as long as the test needs it.
    autosave.hooks.before_gate = hold->hook();
    Session session = small_session();
    draw(session, 0);

    // A tick answers with the seconds until the next check. With the first check due at 10, time 0
    // gives 10 and time 4 gives 6; the check made at 10 sets the next to 20, so time 12 gives 8.
    EXPECT_EQ(autosave.tick(0.0, session, false), 10.0);
    EXPECT_EQ(autosave.tick(4.0, session, false), 6.0);
    EXPECT_FALSE(autosave.worker);
    ASSERT_TRUE(leave_cached_stack_of(2u * 1024 * 1024));
    EXPECT_EQ(autosave.tick(10.0, session, false), 10.0)
        << "nothing to poll: with no window to wake, the next check joins it";
    ASSERT_TRUE(autosave.worker);
    EXPECT_EQ(autosave.worker->change_counter, session.change_counter);
    ASSERT_TRUE(hold->wait_for_arrivals(1));
    // These are 15 characters, the most that Linux keeps of a thread's name.
    EXPECT_EQ(hold->thread_name(), "vorlatine-autos");
    EXPECT_EQ(hold->stack_size(), 2u * 1024 * 1024);
    EXPECT_EQ(autosave.tick(12.0, session, false), 8.0);
    // The record learns of a backup only from the tick that joins the thread, not from the thread
    // itself.
    EXPECT_FALSE(autosave.backed_up);

    hold->release();
    ASSERT_TRUE(worker_finishes(autosave));
    EXPECT_DOUBLE_EQ(autosave.tick(12.5, session, false).value(), 7.5) << "joined; the next check is due at 20";
    EXPECT_FALSE(autosave.worker);
    EXPECT_EQ(autosave.backed_up, session.change_counter);
    EXPECT_FALSE(autosave.last_error);
    EXPECT_EQ(read_file(autosave.backup_path), write_project(session.document));
    EXPECT_TRUE(temp_files(root.path()).empty());
}

// The interface draws no frames while a thread that wakes the window runs: the tick asks for none, each thread
// wakes the window once its result is there, and the tick of the frame that follows takes the result and makes
// the check that fell due meanwhile.
TEST(AutosaveTick, WhileAThreadRunsNoFrameIsAskedForAndItsWakeBringsTheCheckThatFellDue) {
    TempFolder root;
    Autosave autosave = make_autosave(root.path());
    auto hold = GateHold::make();
    autosave.hooks.before_gate = hold->hook();
    std::mutex mutex;
    std::shared_ptr<BackupOutcome> outcome;
    int woken_finished = 0;
    // Runs at each wake, which comes from the backup thread, while the test's thread sets outcome;
    // the mutex guards both variables. A wake sent before the result was there would add 0, and
    // the sum at the end would fall short of 2.
    CountedWakes wakes([&] {
        std::lock_guard lock(mutex);
        woken_finished += outcome && outcome->finished();
    });
    autosave.wake = wakes.wake();
    Session session = small_session();
    draw(session, 0);
    // Has to be called after the tick that starts a thread and before that thread is released.
    // Otherwise the wake could find no outcome, or that of the thread before.
    const auto started = [&] {
        std::lock_guard lock(mutex);
        outcome = worker_outcome(autosave);
        return outcome != nullptr;
    };

    EXPECT_EQ(autosave.tick(10.0, session, false), std::nullopt);
    ASSERT_TRUE(started());
    const std::uint64_t first = session.change_counter;
    ASSERT_TRUE(hold->wait_for_arrivals(1));
    draw(session, 1);  // in a frame of its own, before the next check
    EXPECT_EQ(autosave.tick(12.0, session, false), std::nullopt);
    EXPECT_EQ(wakes.count(), 0) << "no wake while the thread runs";

    hold->release();
    ASSERT_TRUE(wakes.wait_for(1));
    // The woken frame comes after the check due at 20, which no frame made.
    EXPECT_EQ(autosave.tick(25.0, session, false), std::nullopt);
    EXPECT_EQ(autosave.backed_up, first);
    ASSERT_TRUE(started()) << "the overdue check starts the next backup";
    EXPECT_EQ(autosave.worker->change_counter, session.change_counter);
    hold->release();
    ASSERT_TRUE(wakes.wait_for(2));
    EXPECT_DOUBLE_EQ(autosave.tick(25.5, session, false).value(), 9.5) << "the next check is due at 35";
    EXPECT_FALSE(autosave.worker);
    EXPECT_EQ(autosave.backed_up, session.change_counter);
    EXPECT_EQ(woken_finished, 2) << "each wake came after its thread's result";
}

TEST(AutosaveTick, AShortenedIntervalPacesEveryCheck) {
    TempFolder root;
    Autosave autosave = make_autosave(root.path());
    // The new interval also replaces the ten seconds before the first check. Checks then fall at
    // 0.5 and 1, and the tick at 0.75 starts nothing although the document has changed.
    autosave.set_interval(0.5);
    Session session = small_session();
    draw(session, 0);

    EXPECT_EQ(autosave.tick(0.0, session, false), 0.5);
    EXPECT_FALSE(autosave.worker);
    ASSERT_TRUE(backup_runs_at(autosave, session, 0.5));
    EXPECT_EQ(autosave.backed_up, session.change_counter);
    draw(session, 1);
    EXPECT_DOUBLE_EQ(autosave.tick(0.75, session, false).value(), 0.25) << "the next check is due at 1";
    EXPECT_FALSE(autosave.worker);
    ASSERT_TRUE(backup_runs_at(autosave, session, 1.0));
    EXPECT_EQ(read_file(autosave.backup_path), write_project(session.document));
}

TEST(AutosaveTick, ACleanDocumentIsNotBackedUp) {
    TempFolder root;
    Autosave autosave = make_autosave(root.path());
    Session session = small_session();
    EXPECT_EQ(autosave.tick(10.0, session, true), 10.0);
    EXPECT_FALSE(autosave.worker);
    EXPECT_TRUE(list_recovery_files(root.path()).empty());
}

TEST(AutosaveTick, AnUnchangedDocumentIsNotWrittenAgainUnlessItsBackupWasDeleted) {
    TempFolder root;
    Autosave autosave = make_autosave(root.path());
    Session session = small_session();
    draw(session, 1);
    ASSERT_TRUE(backup_runs_at(autosave, session, 10.0));
    ASSERT_TRUE(fs::exists(autosave.backup_path));

    // The change counter equals the one backed up and the file is there, so there is nothing to
    // write. The counter alone is not enough: with the file deleted, the same counter leads to a
    // new backup at 30.
    EXPECT_EQ(autosave.tick(20.0, session, false), 10.0);
    EXPECT_FALSE(autosave.worker);

    fs::remove(autosave.backup_path);  // by hand
    ASSERT_TRUE(backup_runs_at(autosave, session, 30.0));
    EXPECT_EQ(read_file(autosave.backup_path), write_project(session.document));
}

TEST(AutosaveTick, ContinuousEditingRunsOneThreadAndWritesTheLatestSnapshotNext) {
    TempFolder root;
    Autosave autosave = make_autosave(root.path());
    auto hold = GateHold::make();
    autosave.hooks.before_gate = hold->hook();
    Session session = small_session();
    draw(session, 0);
    const std::uint64_t first = session.change_counter;
    autosave.tick(10.0, session, false);
    ASSERT_TRUE(hold->wait_for_arrivals(1));

    // The check at 20 finds the counter the thread was started with. Those at 30 and 40 find newer
    // ones but start no second thread: each leaves its snapshot in waiting, which holds just one.
    autosave.tick(20.0, session, false);
    EXPECT_FALSE(autosave.waiting) << "the running thread already writes this state";
    draw(session, 1);
    autosave.tick(30.0, session, false);
    ASSERT_TRUE(autosave.waiting);
    draw(session, 2);
    autosave.tick(40.0, session, false);
    ASSERT_TRUE(autosave.waiting);
    EXPECT_EQ(autosave.waiting->change_counter, session.change_counter) << "the newer snapshot replaced the older";
    EXPECT_EQ(autosave.worker->change_counter, first);
    EXPECT_EQ(hold->arrivals(), 1);

    hold->release();
    ASSERT_TRUE(worker_finishes(autosave));
    // Joins the first thread and starts the waiting snapshot without waiting for the check at 50.
    // Of the three drawn states only two are written; the one of time 30 was replaced before its
    // turn.
    autosave.tick(40.1, session, false);
    EXPECT_EQ(autosave.backed_up, first);
    ASSERT_TRUE(autosave.worker) << "the waiting snapshot follows at once";
    EXPECT_EQ(autosave.worker->change_counter, session.change_counter);
    EXPECT_FALSE(autosave.waiting);

    hold->release();
    ASSERT_TRUE(worker_finishes(autosave));
    autosave.tick(40.2, session, false);
    EXPECT_EQ(autosave.backed_up, session.change_counter);
    EXPECT_EQ(hold->arrivals(), 2);
    EXPECT_EQ(read_file(autosave.backup_path), write_project(session.document));
}

TEST(AutosaveTick, ADocumentFoundCleanLosesItsBackup) {
    TempFolder root;
    Autosave autosave = make_autosave(root.path());
    Session session = small_session();
    draw(session, 0);
    ASSERT_TRUE(backup_runs_at(autosave, session, 10.0));
    ASSERT_TRUE(fs::exists(autosave.backup_path));
    const std::uint64_t generation = autosave.generation;

    // The check removes the file, forgets its counter and raises the generation, but keeps the
    // lock. The backup at 30 can therefore go to the same path without a search for a new slot.
    EXPECT_EQ(autosave.tick(20.0, session, true), 10.0);
    EXPECT_FALSE(fs::exists(autosave.backup_path));
    EXPECT_FALSE(autosave.backed_up);
    EXPECT_GT(autosave.generation, generation);
    EXPECT_TRUE(is_locked(root.path(), autosave.slot_name)) << "the slot stays this run's";

    draw(session, 1);  // changed again after the save
    ASSERT_TRUE(backup_runs_at(autosave, session, 30.0));
    EXPECT_EQ(read_file(autosave.backup_path), write_project(session.document));
}

TEST(AutosaveTick, AFailedBackupIsReportedAndTriedAgainAtTheNextCheck) {
    TempFolder root;
    const fs::path folder = root / "recovery";
    Autosave autosave = make_autosave(folder);
    Session session = small_session();
    draw(session, 0);
    // Done after the record has its lock, so that the write itself fails on the thread and not the
    // lock at the start. The folder is not empty, as it holds the lock file, hence remove_all.
    fs::remove_all(folder);
    write_file(folder, "a file where the folder should be");

    // True says only that the thread ran to its end; whether it wrote anything is told by
    // last_error and backed_up.
    ASSERT_TRUE(backup_runs_at(autosave, session, 10.0));
    EXPECT_TRUE(autosave.last_error);
    EXPECT_FALSE(autosave.backed_up);

    fs::remove(folder);
    autosave.tick(15.0, session, false);
    EXPECT_FALSE(autosave.worker) << "not before the next check";
    ASSERT_TRUE(backup_runs_at(autosave, session, 20.1));
    EXPECT_FALSE(autosave.last_error);
    EXPECT_EQ(autosave.backed_up, session.change_counter);
}

TEST(AutosaveTick, AThreadEndedByAnExceptionReportsItAndLeavesNoTemporaryFile) {
    TempFolder root;
    Autosave autosave = make_autosave(root.path());
    // Thrown on the backup thread with its temporary file already written. An exception leaving a
    // thread's function would end the whole program, so it has to come back as an error, and the
    // file has to go on this path as well.
    autosave.hooks.before_gate = [] { throw std::runtime_error("broken"); };
    Session session = small_session();
    draw(session, 0);
    ASSERT_TRUE(backup_runs_at(autosave, session, 10.0));
    EXPECT_EQ(autosave.last_error, "backup worker panicked");
    EXPECT_FALSE(autosave.backed_up);
    EXPECT_TRUE(temp_files(root.path()).empty());
    EXPECT_TRUE(list_recovery_files(root.path()).empty());
}

// ---- The gate: a save, close or quit against a backup thread's rename ----

enum class Ending { Save, Close };
// Which of the two comes first: the save or close that makes the running backup stale, or the
// thread's rename.
enum class Order { InvalidateFirst, RenameFirst };

// Plays one meeting of a save or close with a held backup thread and expects an empty folder at
// the end. Its fatal checks return from this function only, so the caller has to look for them.
void run_gate_case(Ending ending, Order order) {
    const std::string what =
        std::string(ending == Ending::Save ? "save" : "close") +
        (order == Order::InvalidateFirst ? ", invalidated before the rename" : ", renamed before the invalidation");
    TempFolder root;
    // Optional, so that reset can end the record while the folder still exists and can be listed
    // afterwards.
    std::optional<Autosave> autosave = make_autosave(root.path());
    auto hold = GateHold::make();
    autosave->hooks.before_gate = hold->hook();
    Session session = small_session();

    // A backup of an older state is on disk; a thread writes a newer one.
    draw(session, 0);
    // A release lets one thread pass, even one that has not arrived yet. The first backup
    // therefore runs through, while the second stops at the hook until the next release.
    hold->release();
    autosave->tick(10.0, session, false);
    ASSERT_TRUE(worker_finishes(*autosave)) << what;
    autosave->tick(10.1, session, false);
    const std::string older = read_file(autosave->backup_path);
    draw(session, 1);
    autosave->tick(20.0, session, false);
    ASSERT_TRUE(hold->wait_for_arrivals(2)) << what;  // held just before the gate
    // Fetched while the record still has its worker. The test shares the outcome, so it can wait
    // for the thread even after the record has let go of it.
    auto outcome = worker_outcome(*autosave);

    // The save is seen by the next tick; close and Quit remove the backup at once.
    auto end_now = [&] {
        // At 20.5 no check is due, as the last was made at 20. This tick only makes the running
        // thread stale and leaves the older backup on disk; the file is removed by the check due
        // at 30, which the tick at 30.5 makes.
        if (ending == Ending::Save)
            autosave->tick(20.5, session, true);
        else
            autosave->remove_backup();
    };
    if (order == Order::InvalidateFirst) {
        end_now();
        hold->release();
        ASSERT_TRUE(outcome->wait_until(deadline_from_now())) << what;
        EXPECT_TRUE(temp_files(root.path()).empty()) << what << ": the stale thread deletes its temporary file";
        if (ending == Ending::Save) {
            EXPECT_EQ(read_file(autosave->backup_path), older) << what << ": the stale write changed nothing";
        }
    } else {
        hold->release();
        ASSERT_TRUE(outcome->wait_until(deadline_from_now())) << what;
        EXPECT_EQ(read_file(autosave->backup_path), write_project(session.document)) << what;
        end_now();
    }
    if (ending == Ending::Save) {
        // The counter of the older state, from the backup joined at 10.1. Taking over the stale
        // result would replace it with that of the second drawing, and the record would name a
        // state it should have dropped.
        const auto first_backup = autosave->backed_up;
        autosave->tick(21.0, session, true);
        EXPECT_FALSE(autosave->worker) << what;
        EXPECT_EQ(autosave->backed_up, first_backup) << what << ": a stale result is dropped";
        autosave->tick(30.5, session, true);  // the next check finds the document clean
        EXPECT_FALSE(autosave->backed_up) << what;
    }
    EXPECT_TRUE(list_recovery_files(root.path()).empty()) << what;
    EXPECT_TRUE(temp_files(root.path()).empty()) << what;
    // With no backup left the lock file marks nothing, so the record's end takes it away too.
    autosave.reset();  // the end of the program
    EXPECT_TRUE(folder_names(root.path()).empty()) << what << ": nothing of this run is left";
}

TEST(BackupGate, NoBackupSurvivesASaveOrCloseInEitherOrderAgainstTheRename) {
    // The first failed case ends the test: the report names it, not what followed from it.
    for (Ending ending : {Ending::Save, Ending::Close})
        for (Order order : {Order::InvalidateFirst, Order::RenameFirst})
            ASSERT_NO_FATAL_FAILURE(run_gate_case(ending, order));
}

// Without a hold the close meets the thread wherever it is; either way nothing may remain.
TEST(BackupGate, ACloseRacingARunningThreadLeavesNoBackup) {
    // The thread is not held, so where the close meets it differs from round to round; twenty
    // rounds give different meetings a chance.
    for (int round = 0; round < 20; ++round) {
        TempFolder root;
        std::optional<Autosave> autosave = make_autosave(root.path());
        Session session = small_session();
        draw(session, 0);
        autosave->tick(10.0, session, false);
        auto outcome = worker_outcome(*autosave);
        ASSERT_TRUE(outcome);
        autosave->remove_backup();
        autosave.reset();
        // The record may be gone before its thread is done. Listing the folder any earlier could
        // still find a temporary file that the thread is about to delete.
        ASSERT_TRUE(outcome->wait_until(deadline_from_now()));
        EXPECT_TRUE(folder_names(root.path()).empty()) << "round " << round;
    }
}

TEST(AutosaveTick, EditsWhileABackupIsWrittenDoNotReachThatBackup) {
    TempFolder root;
    Autosave autosave = make_autosave(root.path());
    Session session = small_session();
    draw(session, 0);
    // Taken before the tick, as the expected contents. The five edits that follow race with a
    // thread that is not held, so the file must match this text however far the thread has come.
    const std::string snapshot = write_project(session.document);
    autosave.tick(10.0, session, false);
    for (std::int32_t x = 1; x < 6; ++x) draw(session, x);  // the live cel is copied before it is written
    ASSERT_TRUE(worker_finishes(autosave));
    autosave.tick(10.1, session, false);
    EXPECT_EQ(read_file(autosave.backup_path), snapshot);
    EXPECT_NE(write_project(session.document), snapshot);
}

TEST(BackupGate, AThreadLetGoAtTheEndDeletesItsTemporaryFile) {
    TempFolder root;
    std::optional<Autosave> autosave = make_autosave(root.path());
    auto hold = GateHold::make();
    autosave->hooks.before_gate = hold->hook();
    Session session = small_session();
    draw(session, 0);
    autosave->tick(10.0, session, false);
    ASSERT_TRUE(hold->wait_for_arrivals(1));
    auto outcome = worker_outcome(*autosave);
    // Shows that the thread is held after writing, so there is a file to clean up once it is let
    // go.
    ASSERT_EQ(temp_files(root.path()).size(), 1u);

    autosave.reset();  // returns at once: the thread is still held
    EXPECT_FALSE(outcome->finished());
    hold->release();
    ASSERT_TRUE(outcome->wait_until(deadline_from_now()));
    // The result false means that the thread ended without an error but did not put its file in
    // place.
    EXPECT_EQ(outcome->take(), false) << "stale";
    EXPECT_TRUE(folder_names(root.path()).empty()) << "no backup, no temporary file and no lock file";
}

// ---- The last backup, when the window or the display has gone ----

TEST(AutosaveLastBackup, WritesTheDocumentNowAndTheNextStartOffersIt) {
    TempFolder root;
    fs::path backup;
    {
        Autosave autosave = make_autosave(root.path());
        Session session = small_session();
        draw(session, 0);
        EXPECT_EQ(autosave.back_up_now(session), autosave.backup_path) << "long before the first check";
        EXPECT_EQ(read_file(autosave.backup_path), write_project(session.document));
        EXPECT_EQ(autosave.backed_up, session.change_counter);
        EXPECT_FALSE(autosave.worker) << "written on this thread";
        EXPECT_TRUE(temp_files(root.path()).empty());
        EXPECT_TRUE(is_locked(root.path(), autosave.slot_name)) << "the slot stays this run's until its end";
        backup = autosave.backup_path;
    }
    // The inner block has ended the first run and let go of its lock, as the end of the program
    // does, while the backup has stayed on disk.
    Autosave next = Autosave::create(root.path());
    EXPECT_EQ(next.earlier_backups(), std::vector<fs::path>{backup});
}

TEST(AutosaveLastBackup, ABackupThatHoldsTheDocumentAlreadyIsNotWrittenAgain) {
    TempFolder root;
    Autosave autosave = make_autosave(root.path());
    Session session = small_session();
    draw(session, 0);
    ASSERT_TRUE(backup_runs_at(autosave, session, 10.0));
    // Changed by hand: a write would put the document back.
    write_file(autosave.backup_path, "the automatic backup");
    // The counter already matches the backup's, so the path is returned as a success without
    // reading or writing the file. The drawing below raises the counter, and the same call then
    // writes.
    EXPECT_EQ(autosave.back_up_now(session), autosave.backup_path);
    EXPECT_EQ(read_file(autosave.backup_path), "the automatic backup");

    draw(session, 1);
    EXPECT_EQ(autosave.back_up_now(session), autosave.backup_path);
    EXPECT_EQ(read_file(autosave.backup_path), write_project(session.document)) << "the later change is written";
}

// The backup thread's rename must not come after the last backup's and put an older document in place.
TEST(AutosaveLastBackup, WaitsForTheBackupUnderWayAndWritesTheLaterDocumentOverIt) {
    TempFolder root;
    Autosave autosave = make_autosave(root.path());
    auto hold = GateHold::make();
    autosave.hooks.before_gate = hold->hook();
    Session session = small_session();
    draw(session, 0);
    autosave.tick(10.0, session, false);
    const auto outcome = worker_outcome(autosave);
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(hold->wait_for_arrivals(1));
    draw(session, 1);

    // Called on a thread of its own because it blocks until the backup thread is done, and this
    // thread has to stay free to release that one. The wait of 200 ms can only catch a return that
    // came too early; a slow machine does not make it fail.
    auto last = std::async(std::launch::async, [&] { return autosave.back_up_now(session); });
    EXPECT_EQ(last.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "returned while the backup thread was held before its rename";
    hold->release();
    ASSERT_EQ(last.wait_until(deadline_from_now()), std::future_status::ready);
    // Reads the result before looking at the record: once the future is ready, the other thread no
    // longer changes it.
    EXPECT_EQ(last.get(), autosave.backup_path);
    ASSERT_TRUE(outcome->wait_until(deadline_from_now()));
    EXPECT_EQ(read_file(autosave.backup_path), write_project(session.document));
    EXPECT_EQ(autosave.backed_up, session.change_counter);
    EXPECT_TRUE(temp_files(root.path()).empty());
}

TEST(AutosaveLastBackup, SaysWhyItCouldNotBeWritten) {
    TempFolder root;
    // Every name answers "would block", as a lock on a broken network file system may: the run has no slot.
    const fs::path no_slot = root / "no-slot";
    // Declared outside the loop over the cases, so that every name is still locked when the first
    // case creates its record.
    std::vector<RecoverySlotLock> others;
    for (std::uint32_t a = 0; a < max_slot_attempts; ++a) others.push_back(*lock_recovery_slot(no_slot, name_of(a)));
    const fs::path not_a_folder = root / "not-a-folder";
    write_file(not_a_folder, "a file where the folder should be");
    struct Case {
        const char* what;
        fs::path folder;
        std::string why;
    };
    const Case cases[] = {
        {"no free slot", no_slot, "no free recovery slot after 256 attempts"},
        {"a file where the folder should be", not_a_folder, "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Autosave autosave = make_autosave(c.folder);
        Session session = small_session();
        draw(session, 0);
        // Gives either the path or the reason as text. In both cases the record itself was created
        // without failing, so this call is where the user can be told.
        const auto written = autosave.back_up_now(session);
        ASSERT_FALSE(written.has_value());
        EXPECT_EQ(written.error(), c.why);
        EXPECT_FALSE(autosave.backed_up);
        EXPECT_TRUE(list_recovery_files(c.folder).empty());
    }
}

// ---- The end of the program ----

TEST(AutosaveEnd, ABackupThatWasNotRemovedStaysForTheNextStart) {
    TempFolder root;
    fs::path backup;
    {
        // Ends at the closing brace without remove_backup, as when the program dies with unsaved
        // work. Unlike a record that has no backup, it leaves its lock file behind.
        Autosave autosave = make_autosave(root.path());
        Session session = small_session();
        draw(session, 0);
        ASSERT_TRUE(backup_runs_at(autosave, session, 10.0));
        backup = autosave.backup_path;
    }
    EXPECT_TRUE(fs::exists(backup));
    EXPECT_TRUE(fs::exists(fs::path(backup).replace_extension("lock"))) << "the lock file marks the backup";
    Autosave next = Autosave::create(root.path());
    EXPECT_EQ(next.earlier_backups(), std::vector<fs::path>{backup});
}

TEST(AutosaveEnd, ReplacingTheRecordEndsTheOldOne) {
    TempFolder root;
    std::optional<Autosave> autosave = make_autosave(root.path());
    const std::string old_name = autosave->slot_name;
    // The right side is built while the old record still holds attempt 0, so it takes attempt 1.
    // Only then does the assignment end the old record, which must remove its own lock file and
    // leave the new one's alone.
    autosave = make_autosave(root.path());  // the old slot is free again only after the assignment
    EXPECT_EQ(autosave->slot_name, name_of(1));
    EXPECT_FALSE(fs::exists(root / (old_name + ".lock"))) << "the old record removed its lock file";
    EXPECT_TRUE(is_locked(root.path(), autosave->slot_name));
}

}  // namespace
}  // namespace vorlatine
