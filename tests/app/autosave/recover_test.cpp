/*
 * Checks how Autosave lists, recovers and discards the backups of other runs. A backup is a
 * `.vorlatine` file with a `.lock` file of the same name beside it; a held lock, not the mere
 * presence of the lock file, marks a running owner. The tests therefore leave unowned pairs, hold
 * a lock themselves, or fork a child that plays another instance. Recovery puts the work into this
 * run's own slot before the earlier file goes, so the failures staged here must leave the work in
 * at least one of the two places.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <random>

#include "app/autosave/fixture.hpp"
#include "support/child_process.hpp"
#include "support/hostile_projects.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/autosave/autosave.hpp"
#include "vorlatine_app/editor/open.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine {
namespace {

namespace fs = std::filesystem;
using namespace testing;

const std::string bad_name = "recovery names use letters, digits, `-` and `_`";

// The most memory this process has held at once.
std::uint64_t peak_resident_bytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in units of 1024 bytes. It is a high-water mark that does not fall
    // when memory is freed, so callers compare two readings.
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

// The edits at columns 2 and 4 make this text differ from that of an untouched small document, so
// a recovery that returned a fresh one would be noticed.
std::string edited_project() {
    Session session = small_session();
    draw(session, 2);
    draw(session, 4);
    return write_project(session.document);
}

// In a child process: an instance that took its slot and wrote its backup, and runs until it is killed
// (its record is never destroyed). Answers with its slot name.
std::string start_running_instance(const fs::path& folder, const std::string& text) {
    // A local object would be destroyed on return, while the parent still needs the slot to be
    // owned.
    auto* running = new Autosave(Autosave::create(folder));
    if (!write_recovery_slot(folder, running->slot_name, bytes_of(text))) return "write failed";
    return running->slot_name;
}

// ---- Which paths are earlier backups ----

TEST(CheckBackupPath, AcceptsOnlyUnownedBackupsOfThisFolder) {
    TempFolder root;
    const fs::path folder = root / "recovery";
    Autosave autosave = Autosave::create(folder);
    struct Case {
        fs::path path;
        std::string error;
    };
    // The first seven fail on the shape of the path: this run's own file, another folder, no
    // folder, or a wrong extension. For std::filesystem a bare `.vorlatine` is a name without an
    // extension, and the upper-case ending does not match. The last three have the right folder
    // and ending and fail on the name before it: bytes that are not UTF-8, a space, and the dot in
    // `a.b`.
    const std::vector<Case> cases = {
        {autosave.backup_path, "not an earlier backup"},
        {root / "other" / "session-1.vorlatine", "not an earlier backup"},
        {"session-1.vorlatine", "not an earlier backup"},
        {folder / "notes.txt", "not an earlier backup"},
        {folder / ".vorlatine", "not an earlier backup"},
        {folder / "session-1.VORLATINE", "not an earlier backup"},
        {folder / "..", "not an earlier backup"},
        {folder / "\xff\xfe.vorlatine", "invalid backup name"},
        {folder / "two words.vorlatine", bad_name},
        {folder / "a.b.vorlatine", bad_name},
    };
    for (const Case& c : cases) {
        auto checked = check_backup_path(autosave, c.path);
        ASSERT_FALSE(checked) << c.path;
        EXPECT_EQ(checked.error().message(), c.error) << c.path;
    }

    const fs::path earlier = leave_backup(folder, "session-1", "x");
    auto lock = check_backup_path(autosave, earlier);
    ASSERT_TRUE(lock) << lock.error().message();
    // Success hands over the lock itself. `lock` is still in scope here, so the second check is
    // refused even though the holder is this same process.
    auto again = check_backup_path(autosave, earlier);
    ASSERT_FALSE(again) << "owned while the lock is held";
    EXPECT_EQ(again.error().kind, IoError::WouldBlock);
}

TEST(EarlierBackups, ListsUnownedBackupsInTheOrderTheRunsStarted) {
    TempFolder root;
    const fs::path folder = root.path();
    // The latest run is left first, so the order of creation cannot produce the expected list. The
    // first number decides before the second: 1'000 with 9 comes before 2'000 with 5. The third
    // breaks the tie between `first` and `retry`.
    const fs::path later = leave_backup(folder, backup_slot_name(2'000, 5, 0), "later");
    const fs::path first = leave_backup(folder, backup_slot_name(1'000, 9, 0), "first");
    const fs::path retry = leave_backup(folder, backup_slot_name(1'000, 9, 1), "retry");
    write_file(folder / "notes.txt", "not a backup");
    fs::create_directory(folder / "folder.vorlatine");
    // `held` has to live to the end of the test; without it running.vorlatine would count as an
    // unowned backup and join the lists.
    auto held = lock_recovery_slot(folder, "running");
    ASSERT_TRUE(held);
    write_file(folder / "running.vorlatine", "owned by a running instance");

    Autosave autosave = Autosave::create(folder);
    ASSERT_TRUE(write_recovery_slot(folder, autosave.slot_name, bytes_of("this run's own")));
    EXPECT_EQ(autosave.earlier_backups(), (std::vector<fs::path>{first, retry, later}));
    // Telling whether a backup is owned involves its lock. Had the first call kept one, that
    // backup would be missing from this second list.
    EXPECT_EQ(autosave.earlier_backups(), (std::vector<fs::path>{first, retry, later})) << "each lock goes at once";
    // std::filesystem counts a path with a trailing slash as different from the same path without
    // it, yet the list must not change. The file of the first Autosave stays out because that
    // object is still alive and owns its slot, not because it is this one's own.
    Autosave named_with_a_slash = Autosave::create(folder.string() + "/");
    EXPECT_EQ(named_with_a_slash.earlier_backups(), (std::vector<fs::path>{first, retry, later}));
}

// ---- Other instances, running and crashed ----

TEST(Recovery, ASecondInstancesSlotIsNeitherOfferedNorTouched) {
    TempFolder root;
    const fs::path folder = root / "recovery";
    const std::string text = edited_project();
    ForkedChild other([&](const ForkedChild::Answer&) { return start_running_instance(folder, text); });
    ASSERT_TRUE(other.started());
    // The answer comes only after the child has taken its slot and written its file, so waiting
    // for it puts the two processes in order. The prefix check below also catches the answer
    // "write failed".
    const auto name = other.answer(thread_deadline);
    ASSERT_TRUE(name && name->starts_with("session-")) << name.value_or("no answer");
    const fs::path theirs = folder / (*name + ".vorlatine");

    Autosave mine = Autosave::create(folder);
    EXPECT_NE(mine.slot_name, *name);
    EXPECT_TRUE(mine.earlier_backups().empty());
    // The held lock is reported the same way by all three calls: as WouldBlock here and from
    // discard_backups, and as the system's text for it after the path from recover_backup.
    EXPECT_EQ(check_backup_path(mine, theirs).error().kind, IoError::WouldBlock);
    auto recovered = mine.recover_backup(theirs);
    ASSERT_FALSE(recovered);
    EXPECT_EQ(recovered.error().text, theirs.string() + ": Resource temporarily unavailable");
    EXPECT_FALSE(recovered.error().unreadable) << "it is theirs, not damaged";
    auto discarded = mine.discard_backups({theirs});
    ASSERT_FALSE(discarded);
    EXPECT_EQ(discarded.error().kind, IoError::WouldBlock);

    EXPECT_EQ(read_file(theirs), text);
    EXPECT_TRUE(fs::exists(lock_of(theirs)));
    EXPECT_FALSE(fs::exists(mine.backup_path));
    EXPECT_EQ(mine.generation, 0u) << "a refused recovery changes nothing";
}

TEST(Recovery, ACrashedRunIsOfferedAndRecoveringMovesItIntoThisRunsSlot) {
    TempFolder root;
    const fs::path folder = root / "recovery";
    const std::string text = edited_project();
    ForkedChild crashed([&](const ForkedChild::Answer&) { return start_running_instance(folder, text); });
    const auto name = crashed.answer(thread_deadline);
    ASSERT_TRUE(name && name->starts_with("session-")) << name.value_or("no answer");
    crashed.kill();  // SIGKILL while holding its slot
    const fs::path theirs = folder / (*name + ".vorlatine");
    // The kernel drops a dead process's lock but leaves the lock file on disk. This pins down that
    // the file alone does not make the backup owned, since the next steps list and recover it.
    ASSERT_TRUE(fs::exists(lock_of(theirs)));

    Autosave mine = Autosave::create(folder);
    ASSERT_EQ(mine.earlier_backups(), std::vector<fs::path>{theirs});
    auto recovered = mine.recover_backup(theirs);
    ASSERT_TRUE(recovered) << recovered.error().text;
    EXPECT_FALSE(recovered->deletion_error);
    EXPECT_EQ(write_project(recovered->session.document), text);
    EXPECT_FALSE(fs::exists(theirs));
    EXPECT_FALSE(fs::exists(lock_of(theirs)));
    EXPECT_EQ(read_file(mine.backup_path), text) << "the recovered work is this run's backup at once";
    // Equal counters mean that the recovered session counts as backed up already, matching the
    // file just found in this run's slot.
    EXPECT_EQ(mine.backed_up, recovered->session.change_counter);
    EXPECT_GT(mine.generation, 0u);
    EXPECT_TRUE(mine.earlier_backups().empty());
}

// ---- Recovery failures ----

TEST(Recovery, ADamagedBackupNamesThePathAndTheLine) {
    TempFolder root;
    const fs::path folder = root.path();
    const fs::path damaged = leave_backup(folder, "session-1", "vorlatine 1\ncanvas 3 wide\n");
    Autosave autosave = Autosave::create(folder);
    auto recovered = autosave.recover_backup(damaged);
    ASSERT_FALSE(recovered);
    EXPECT_EQ(recovered.error().text, damaged.string() + ": line 2: `wide` is not a valid number");
    EXPECT_TRUE(recovered.error().unreadable);
    EXPECT_TRUE(fs::exists(damaged));
    EXPECT_FALSE(fs::exists(autosave.backup_path));
    EXPECT_EQ(autosave.generation, 0u);
}

TEST(Recovery, ABackupWithALineLongerThanAnyValidLineIsRefusedBeforeTheRestIsRead) {
    TempFolder root;
    const fs::path damaged = leave_backup(root.path(), "session-1", "");
    // A damaged backup of two gibibytes, sparse, that would take seconds and gigabytes to read whole.
    write_sparse_project(damaged);
    Autosave autosave = Autosave::create(root.path());
    // The bound below is 256 MiB over this reading, an eighth of the two gibibytes in the file. A
    // read of the whole text would go far past it, while one that stops at the overlong line stays
    // under.
    const std::uint64_t peak_before = peak_resident_bytes();
    const auto recovered = autosave.recover_backup(damaged);
    // The reader refuses the text in memory too: only the memory held tells a read that stopped from a whole one.
    EXPECT_LT(peak_resident_bytes(), peak_before + (std::uint64_t{256} << 20)) << "the backup was read on";
    ASSERT_FALSE(recovered);
    EXPECT_EQ(recovered.error().text, damaged.string() + ": " + long_line_error(sparse_project_open_line()).display());
    EXPECT_TRUE(recovered.error().unreadable);
    EXPECT_TRUE(fs::exists(damaged)) << "the backup stays to be discarded";
    EXPECT_FALSE(fs::exists(autosave.backup_path));
}

TEST(Recovery, ABackupIsReadAsTheSameFileOpenedWouldBe) {
    // The fixed seed gives the same bytes in every run, so the expected refusal does not vary.
    std::mt19937 random(50);
    std::string noise(200'000, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::string latin1_name = edited_project();
    // "layer visible unlocked " is 23 characters long, so the replaced byte is the first of the
    // layer's name. 0xE9 is a letter in Latin-1, but before an ASCII byte it is not valid UTF-8.
    latin1_name.replace(latin1_name.find("layer visible unlocked ") + 23, 1, "\xe9");
    const struct {
        const char* what;
        std::string text;
        // Each refusal is written without the path, which the checks put in front. Both unreadable
        // first lines must be refused for what they hold, the 100'000 letters included, and not
        // for their length.
        std::optional<std::string> refusal;  // none when it opens
    } cases[] = {
        {"random bytes", noise, "line 1: not a Vorlatine project file"},
        {"no project, and no line feed before the longest line", std::string(100'000, 'x'),
         "line 1: not a Vorlatine project file"},
        {"a byte that is no UTF-8 where the canvas should be", "vorlatine 1\n\xff\n", "line 2: expected `canvas`"},
        {"a byte that is no UTF-8 in a layer name", latin1_name, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        const fs::path backup = leave_backup(root.path(), "session-1", c.text);
        // The plain open comes first because a successful recovery removes the backup. Its result
        // is the yardstick for the recovery below, in the error text as well as in the document.
        const auto opened = open_project_file(backup);
        Autosave autosave = Autosave::create(root.path());
        const auto recovered = autosave.recover_backup(backup);
        if (!c.refusal) {
            ASSERT_TRUE(opened) << opened.error();
            ASSERT_TRUE(recovered) << recovered.error().text;
            EXPECT_EQ(write_project(recovered->session.document), write_project(opened->session.document));
            continue;
        }
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error(), backup.string() + ": " + *c.refusal);
        ASSERT_FALSE(recovered);
        EXPECT_EQ(recovered.error().text, opened.error());
        EXPECT_TRUE(recovered.error().unreadable);
        EXPECT_TRUE(fs::exists(backup)) << "the backup stays to be discarded";
    }
}

TEST(Recovery, AMissingBackupNamesThePath) {
    TempFolder root;
    Autosave autosave = Autosave::create(root.path());
    // The name has a valid form, so only the absent file can stop the recovery. That counts as
    // unreadable, as damaged text does and a held lock does not.
    const auto recovered = autosave.recover_backup(root / "session-2.vorlatine");
    ASSERT_FALSE(recovered);
    EXPECT_EQ(recovered.error().text, (root / "session-2.vorlatine").string() + ": No such file or directory");
    EXPECT_TRUE(recovered.error().unreadable);
}

TEST(Recovery, AnEarlierFileThatCannotBeDeletedStillGivesTheWork) {
    TempFolder root;
    const fs::path folder = root.path();
    const std::string text = edited_project();
    const fs::path earlier = leave_backup(folder, "session-1", text);
    Autosave autosave = Autosave::create(folder);
    // Replacing the deletion makes it fail whichever user runs the tests; file modes would not
    // stop root.
    autosave.hooks.remove_earlier = [](const fs::path&) -> std::expected<void, IoError> {
        return std::unexpected(IoError::from_errno(EPERM));
    };
    auto recovered = autosave.recover_backup(earlier);
    ASSERT_TRUE(recovered) << recovered.error().text;
    EXPECT_EQ(write_project(recovered->session.document), text);
    // The failed deletion travels inside a successful result, so the caller gets the session and
    // the message together.
    EXPECT_EQ(recovered->deletion_error, earlier.string() + ": Operation not permitted");
    EXPECT_EQ(read_file(autosave.backup_path), text) << "safe in this run's slot";
    EXPECT_EQ(autosave.backed_up, recovered->session.change_counter);
    EXPECT_TRUE(fs::exists(earlier));
    EXPECT_TRUE(fs::exists(lock_of(earlier))) << "still marks the earlier backup";
}

TEST(Recovery, ABackupThatFailsOnlyToBeInstalledIsNotUnreadableAndIsRecoveredOnceItCanBe) {
    // A folder where this run's file goes: no mode stops root, but nothing opens a folder as a file or renames a
    // file over it, as a full disk or a read-only folder would refuse the write. The lock is taken at start and
    // the slot's name is skipped while its file exists, so each is put in the way at the time it still matters.
    const struct {
        const char* what;
        std::string_view blocked_extension;
        bool before_start;
    } cases[] = {
        {"the slot's lock cannot be taken", ".lock", true},
        {"this run's slot cannot be written", ".vorlatine", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        const fs::path folder = root.path();
        const std::string text = edited_project();
        const fs::path earlier = leave_backup(folder, "session-1", text);
        // A fixed start of one second, 1'000'000'000 nanoseconds, and the fixed 7 let the test
        // work out the slot's name before Autosave exists, which the first case needs to put its
        // folder in the way.
        const auto started = std::chrono::system_clock::time_point(std::chrono::seconds(1));
        const std::string slot_name = backup_slot_name(nanoseconds_since_1970(started), 7, 0);
        const fs::path blocked = folder / (slot_name + std::string(c.blocked_extension));
        if (c.before_start) fs::create_directory(blocked);
        Autosave autosave = Autosave::create(folder, started, 7);
        // Had Autosave moved on to another name, `blocked` would stand in nobody's way and the
        // failure below would not be tested.
        ASSERT_EQ(autosave.slot_name, slot_name);
        if (!c.before_start) fs::create_directory(blocked);

        const auto failed = autosave.recover_backup(earlier);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().text, earlier.string() + ": Is a directory");
        EXPECT_FALSE(failed.error().unreadable) << "the backup was read and parsed";
        EXPECT_EQ(read_file(earlier), text);
        EXPECT_TRUE(fs::exists(lock_of(earlier)));
        // Being listed again also shows that the failed attempt gave back the earlier backup's
        // lock; a lock still held would hide it.
        EXPECT_EQ(autosave.earlier_backups(), std::vector{earlier}) << "still to be recovered";

        // The same Autosave tries again. In the first case it started without its slot's lock, so
        // this recovery has to succeed in taking it now.
        fs::remove(blocked);
        const auto recovered = autosave.recover_backup(earlier);
        ASSERT_TRUE(recovered) << recovered.error().text;
        EXPECT_EQ(write_project(recovered->session.document), text);
        EXPECT_EQ(read_file(autosave.backup_path), text);
        EXPECT_FALSE(fs::exists(earlier));
    }
}

// ---- Discarding ----

TEST(DiscardBackups, TriesEveryPathAndReportsOnlyTheFirstRealError) {
    TempFolder root;
    const fs::path folder = root.path();
    // Only the lock file of this one remains. A backup that is already gone is no error, and its
    // leftover lock file is removed all the same.
    const fs::path gone = leave_backup(folder, "session-1", "gone");
    fs::remove(gone);
    const fs::path owned = leave_backup(folder, "session-2", "owned");
    // An optional lets the test drop the lock halfway, which stands for the other instance ending.
    // leave_backup takes and releases this lock itself, so it has to run before the lock is held
    // here.
    std::optional<RecoverySlotLock> held;  // a running instance's
    held.emplace(*lock_recovery_slot(folder, "session-2"));
    const fs::path free = leave_backup(folder, "session-3", "free");
    Autosave autosave = Autosave::create(folder);

    // The owned path stands in the middle: `free` comes after it and must still be deleted
    // although an error is already known.
    auto discarded = autosave.discard_backups({gone, owned, free});
    ASSERT_FALSE(discarded);
    EXPECT_EQ(discarded.error().kind, IoError::WouldBlock);
    EXPECT_FALSE(fs::exists(lock_of(gone)));
    EXPECT_EQ(read_file(owned), "owned");
    EXPECT_TRUE(fs::exists(lock_of(owned)));
    EXPECT_FALSE(fs::exists(free));
    EXPECT_FALSE(fs::exists(lock_of(free)));

    held.reset();  // the other instance ends
    EXPECT_TRUE(autosave.discard_backups({owned}));
    EXPECT_FALSE(fs::exists(owned));
}

TEST(DiscardBackups, AFileThatCannotBeDeletedKeepsItsLockFileAndTheRestGoOn) {
    TempFolder root;
    const fs::path folder = root.path();
    const fs::path stuck = leave_backup(folder, "session-1", "stuck");
    const fs::path free = leave_backup(folder, "session-2", "free");
    Autosave autosave = Autosave::create(folder);
    autosave.hooks.remove_earlier = [&](const fs::path& path) -> std::expected<void, IoError> {
        if (path == stuck) return std::unexpected(IoError::from_errno(EPERM));
        return remove_file(path);
    };
    // Two of the three paths fail. This run's own file comes first, so its error is the one
    // returned, and the one for `stuck` goes unreported. `free` stands last to show that neither
    // failure ends the loop.
    auto discarded = autosave.discard_backups({autosave.backup_path, stuck, free});
    ASSERT_FALSE(discarded);
    EXPECT_EQ(discarded.error().message(), "not an earlier backup") << "the first error";
    EXPECT_TRUE(fs::exists(stuck));
    EXPECT_TRUE(fs::exists(lock_of(stuck)));
    EXPECT_FALSE(fs::exists(free));
    // The hook is still in place, so `stuck` on its own brings out the error that the first call
    // left unreported.
    EXPECT_EQ(autosave.discard_backups({stuck}).error().message(), "Operation not permitted");
}

}  // namespace
}  // namespace vorlatine
