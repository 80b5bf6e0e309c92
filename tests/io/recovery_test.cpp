/*
 * Checks the files that keep a backup of a project under a slot name: `<name>.vorlatine` for the
 * content and `<name>.lock` for the claim on it, side by side in one folder. The tests follow a
 * slot through its life, from checking the name and taking the lock to writing, listing and
 * removing. Writing goes through a pending file that then replaces the slot. Removal has an order,
 * as the lock file stays for as long as the backup is there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "io/write_only_folder.hpp"
#include "support/child_process.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine {
namespace {

namespace fs = std::filesystem;
using namespace testing;

TEST(RecoverySlotPath, AcceptsLettersDigitsDashAndUnderscore) {
    auto path = recovery_slot_path("/r", "run-2024_01-Z9");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, fs::path("/r/run-2024_01-Z9.vorlatine"));
}

// All six functions that take a slot name must refuse it with the same message. Since locking and
// writing create a missing folder, its absence at the end shows that the name was checked first.
// The letter in `caf\xc3\xa9` is refused because it lies outside ASCII.
TEST(RecoverySlotPath, BadNamesAreRefusedBeforeAnyFileIsTouched) {
    TempFolder root;
    const fs::path folder = root / "recovery";
    for (std::string_view name : {"", "a.b", "a/b", "a b", "caf\xc3\xa9", "..", "a\\b"}) {
        const std::string message = "recovery names use letters, digits, `-` and `_`";
        auto path = recovery_slot_path(folder, name);
        ASSERT_FALSE(path) << name;
        EXPECT_EQ(path.error().kind, IoError::InvalidInput);
        EXPECT_EQ(path.error().message(), message);
        EXPECT_EQ(lock_recovery_slot(folder, name).error().message(), message);
        EXPECT_EQ(write_recovery_slot(folder, name, bytes_of("x")).error().message(), message);
        EXPECT_EQ(create_recovery_temp(folder, name, whole_bytes_writer(bytes_of("x"))).error().message(), message);
        EXPECT_EQ(remove_recovery_slot(folder, name).error().message(), message);
        EXPECT_EQ(remove_recovery_lock(folder, name).error().message(), message);
    }
    EXPECT_FALSE(fs::exists(folder));
}

TEST(LockRecoverySlot, ASecondHandleInTheSameProcessWouldBlockUntilTheFirstIsDropped) {
    TempFolder root;
    const fs::path folder = root / "nested" / "recovery";
    // An optional lets the test give up the lock at a chosen moment, with `reset`, and not at the
    // end of a scope.
    std::optional<RecoverySlotLock> first;
    {
        auto lock = lock_recovery_slot(folder, "slot");
        ASSERT_TRUE(lock) << lock.error().message();
        // The lock that was moved from is destroyed at the end of this block, and that must not
        // free the slot, which now belongs to `first`.
        first.emplace(std::move(*lock));
    }
    EXPECT_TRUE(fs::exists(folder / "slot.lock")) << "the folder and the lock file are created";
    auto second = lock_recovery_slot(folder, "slot");
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().kind, IoError::WouldBlock);
    first.reset();
    EXPECT_TRUE(lock_recovery_slot(folder, "slot"));
}

TEST(LockRecoverySlot, ASlotHeldByAnotherProcessIsFreedWhenThatProcessDies) {
    TempFolder root;
    const fs::path folder = root.path();
    // The child keeps its lock (never destroyed) until it is killed.
    ForkedChild holder([&](const ForkedChild::Answer&) -> std::string {
        // Allocated and not deleted, because a lock held by value would be released when the
        // lambda returns, before the parent had tried to take it.
        const auto* lock = new auto(lock_recovery_slot(folder, "held"));
        return *lock ? "locked" : "not locked";
    });
    ASSERT_TRUE(holder.started());
    // Waiting for the answer makes sure that the child has the lock before the parent asks for it.
    ASSERT_EQ(holder.answer(std::chrono::seconds(60)), "locked");

    auto while_held = lock_recovery_slot(folder, "held");
    ASSERT_FALSE(while_held);
    EXPECT_EQ(while_held.error().kind, IoError::WouldBlock);

    holder.kill();
    // Tries just once, so the lock must already be free when `kill` returns.
    EXPECT_TRUE(lock_recovery_slot(folder, "held"));
}

TEST(WriteRecoverySlot, CreatesTheFolderAndReplacesTheSlot) {
    TempFolder root;
    const fs::path folder = root / "a" / "recovery";
    ASSERT_TRUE(write_recovery_slot(folder, "run1", bytes_of("one")));
    ASSERT_TRUE(write_recovery_slot(folder, "run1", bytes_of("two")));
    EXPECT_EQ(read_file(folder / "run1.vorlatine"), "two");
    // The slot must be the only entry: the write leaves no temporary file behind and makes no lock
    // file.
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{"run1.vorlatine"});
}

TEST(WriteRecoverySlot, InAFolderThatCannotBeReadTheReplacedSlotIsASuccess) {
    TempFolder root;
    const fs::path folder = make_write_only_folder(root.path(), "recovery");
    write_file(folder / "run1.vorlatine", "one");
    // The result comes back as an exit code, 0 for success. Leaving through `_exit` skips
    // destructors and exit handlers, so `root` is not deleted before the checks that follow.
    const int code = exit_code_as_folder_user(folder, [&] {
        auto written = write_recovery_slot(folder, "run1", bytes_of("two"));
        ::_exit(written ? 0 : 1);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(folder / "run1.vorlatine"), "two");
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{"run1.vorlatine"});
}

TEST(CreateRecoveryTemp, TargetsTheSlotFileAndLeavesTheRenameToTheCaller) {
    TempFolder root;
    const fs::path folder = root / "recovery";
    auto pending = create_recovery_temp(folder, "run2", whole_bytes_writer(bytes_of("backup")));
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->target_path(), folder / "run2.vorlatine");
    // Until `replace_target` is called the new bytes are not visible under the slot's name, so a
    // caller can still hold back the replacement.
    EXPECT_FALSE(fs::exists(folder / "run2.vorlatine"));
    ASSERT_TRUE(pending->replace_target());
    EXPECT_EQ(read_file(folder / "run2.vorlatine"), "backup");
}

TEST(RemoveRecovery, SlotThenLockAndMissingFilesAreNoError) {
    TempFolder root;
    const fs::path folder = root.path();
    // The lock taken next is a temporary and is freed at once, but its file stays, which gives the
    // test both files to remove.
    ASSERT_TRUE(write_recovery_slot(folder, "s", bytes_of("x")));
    { ASSERT_TRUE(lock_recovery_slot(folder, "s")); }

    // Succeeds without deleting anything, because `s.vorlatine` is still there. The same call
    // after the slot is removed does delete the file, so the slot has to go first.
    ASSERT_TRUE(remove_recovery_lock(folder, "s"));
    EXPECT_TRUE(fs::exists(folder / "s.lock")) << "kept while the backup exists";

    ASSERT_TRUE(remove_recovery_slot(folder, "s"));
    EXPECT_FALSE(fs::exists(folder / "s.vorlatine"));
    ASSERT_TRUE(remove_recovery_lock(folder, "s"));
    EXPECT_FALSE(fs::exists(folder / "s.lock"));

    EXPECT_TRUE(remove_recovery_slot(folder, "s"));
    EXPECT_TRUE(remove_recovery_lock(folder, "s"));
}

// Missing files count as removed, but a folder under the slot's or the lock's name must give an
// error and be left in place.
TEST(RemoveRecovery, AFolderInThePlaceOfTheFileIsAnErrorAndStays) {
    TempFolder root;
    const fs::path folder = root.path();
    fs::create_directory(folder / "d.vorlatine");
    auto slot = remove_recovery_slot(folder, "d");
    EXPECT_FALSE(slot);
    EXPECT_TRUE(fs::is_directory(folder / "d.vorlatine"));
    fs::create_directory(folder / "e.lock");
    auto lock = remove_recovery_lock(folder, "e");
    EXPECT_FALSE(lock);
    EXPECT_TRUE(fs::is_directory(folder / "e.lock"));
}

TEST(RecoverySlots, AnEmptyFolderIsTheCurrentFolder) {
    TempFolder root;
    const fs::path previous = fs::current_path();
    // The current folder belongs to the whole process. The results are therefore collected first
    // and checked after it is set back, as a failing ASSERT would return early and leave later
    // tests in a folder that is deleted with `root`.
    fs::current_path(root.path());
    auto written = write_recovery_slot("", "here", bytes_of("backup"));
    auto lock = lock_recovery_slot("", "here");
    const std::vector<fs::path> listed = list_recovery_files(".");
    fs::current_path(previous);
    ASSERT_TRUE(written) << written.error().message();
    ASSERT_TRUE(lock) << lock.error().message();
    EXPECT_EQ(read_file(root / "here.vorlatine"), "backup");
    EXPECT_EQ(folder_names(root.path()), (std::vector<std::string>{"here.lock", "here.vorlatine"}));
    // Listed paths start with the folder as it was passed in, here `.`, and are not made absolute.
    EXPECT_EQ(listed, std::vector<fs::path>{fs::path(".") / "here.vorlatine"});
}

// There is no backup named `held` here, so nothing keeps the lock file; holding the lock does not
// protect it.
TEST(RemoveRecoveryLock, MayDeleteTheLockFileOfAHeldLock) {
    TempFolder root;
    auto lock = lock_recovery_slot(root.path(), "held");
    ASSERT_TRUE(lock);
    ASSERT_TRUE(remove_recovery_lock(root.path(), "held"));
    EXPECT_FALSE(fs::exists(root / "held.lock"));
}

TEST(ListRecoveryFiles, KeepsOnlyRegularSlotFilesInPathOrder) {
    TempFolder root;
    const fs::path folder = root.path();
    // Of these eight names the first three are slots. `c.VORLATINE` is not, as the listing heeds
    // letter case, unlike the extension check for projects.
    for (const char* name : {"b-2.vorlatine", "a-1.vorlatine", "a-10.vorlatine", "c.VORLATINE", "d.vorlatine.bak",
                             "e.lock", ".vorlatine", ".vorlatine-00000000-0.tmp"})
        write_file(folder / name, "x");
    fs::create_directory(folder / "folder.vorlatine");
    // A link counts by what it leads to: this one reaches a regular file and is listed, the
    // dangling one below is not.
    fs::create_symlink(folder / "b-2.vorlatine", folder / "link.vorlatine");
    fs::create_symlink(folder / "missing", folder / "dangling.vorlatine");
    // In path order `a-1.vorlatine` comes before `a-10.vorlatine`, since the dot sorts before the
    // digit 0.
    const std::vector<fs::path> expected = {folder / "a-1.vorlatine", folder / "a-10.vorlatine",
                                            folder / "b-2.vorlatine", folder / "link.vorlatine"};
    EXPECT_EQ(list_recovery_files(folder), expected);
    EXPECT_TRUE(list_recovery_files(folder / "missing").empty());
}

}  // namespace
}  // namespace vorlatine
