#include "vorlatine_app/autosave/backup.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "app/autosave/fixture.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/autosave/backup_thread.hpp"

namespace vorlatine {
namespace {

namespace fs = std::filesystem;
using namespace testing;

struct WriteFixture {
    TempFolder root;
    std::shared_ptr<BackupGate> gate = std::make_shared<BackupGate>();
    std::shared_ptr<RecoverySlotLock> lock =
        std::make_shared<RecoverySlotLock>(*lock_recovery_slot(root.path(), "slot"));
    Document document = small_document();

    BackupWrite write(std::uint64_t generation) {
        return BackupWrite{document, root.path(), "slot", lock, gate, generation, {}};
    }
    fs::path backup() const { return root / "slot.vorlatine"; }
};

TEST(WriteBackup, ACurrentWriteReplacesTheBackup) {
    WriteFixture f;
    write_file(f.backup(), "older backup");
    f.gate->generation = 3;
    auto written = write_backup(f.write(3));
    ASSERT_TRUE(written) << written.error().message();
    EXPECT_TRUE(*written);
    EXPECT_EQ(read_file(f.backup()), write_project(f.document));
    EXPECT_TRUE(temp_files(f.root.path()).empty());
}

TEST(WriteBackup, WritesInTheMemoryOfTheTextItIsGivenAndLeavesTheTextThere) {
    WriteFixture f;
    BackupWrite first = f.write(0);
    ASSERT_TRUE(write_backup(std::move(first)));
    EXPECT_EQ(first.text, write_project(f.document));

    BackupWrite second = f.write(0);
    second.text = std::move(first.text);
    const char* const memory = second.text.data();
    ASSERT_TRUE(write_backup(std::move(second)));
    EXPECT_EQ(second.text.data(), memory);
    EXPECT_EQ(read_file(f.backup()), second.text);
}

TEST(WriteBackup, AStaleWriteChangesNothingAndDeletesItsTemporaryFile) {
    WriteFixture f;
    write_file(f.backup(), "older backup");
    f.gate->generation = 4;
    auto written = write_backup(f.write(3));
    ASSERT_TRUE(written);
    EXPECT_FALSE(*written);
    EXPECT_EQ(read_file(f.backup()), "older backup");
    EXPECT_TRUE(temp_files(f.root.path()).empty());
}

TEST(WriteBackup, AFailedRenameReturnsItsErrorAndReleasesTheGate) {
    WriteFixture f;
    fs::create_directory(f.backup());  // a file cannot replace a folder
    auto written = write_backup(f.write(0));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, std::errc::is_a_directory);
    EXPECT_TRUE(temp_files(f.root.path()).empty());
    std::unique_lock lock(f.gate->mutex, std::try_to_lock);
    EXPECT_TRUE(lock.owns_lock());
}

TEST(WriteBackup, AWriteThatCannotCreateItsTemporaryFileFails) {
    WriteFixture f;
    BackupWrite write = f.write(0);
    write.folder = f.root / "plain-file";
    write_file(write.folder, "not a folder");
    auto written = write_backup(std::move(write));
    ASSERT_FALSE(written);
    EXPECT_FALSE(fs::exists(f.backup()));
}

TEST(RunBackup, AnExceptionBecomesBackupWorkerPanicked) {
    WriteFixture f;
    BackupWrite write = f.write(0);
    write.before_gate = [] { throw std::runtime_error("broken"); };
    BackupOutcome outcome;
    run_backup(std::move(write), outcome);
    ASSERT_TRUE(outcome.finished());
    EXPECT_EQ(outcome.take(), std::unexpected(std::string("backup worker panicked")));
    EXPECT_TRUE(temp_files(f.root.path()).empty());
    EXPECT_FALSE(fs::exists(f.backup()));
}

TEST(RunBackup, ErrorsArriveAsTheirText) {
    WriteFixture f;
    fs::create_directory(f.backup());
    BackupOutcome outcome;
    run_backup(f.write(0), outcome);
    EXPECT_EQ(outcome.take(), std::unexpected(std::string("Is a directory")));
}

TEST(RunBackup, TheTextWrittenGoesToTheOutcomeWhateverTheResult) {
    WriteFixture f;
    for (const std::uint64_t generation : {0, 1}) {
        BackupOutcome outcome;
        run_backup(f.write(generation), outcome);
        EXPECT_EQ(outcome.take(), generation == 0) << "a stale write is no failure";
        EXPECT_EQ(outcome.take_text(), write_project(f.document)) << generation;
        EXPECT_EQ(outcome.take_text(), "") << "taken once";
    }
}

TEST(BackupThread, RunsItsBodyAndIsJoined) {
    auto outcome = std::make_shared<BackupOutcome>();
    auto thread = BackupThread::start([outcome] { outcome->finish(true); });
    ASSERT_TRUE(thread);
    ASSERT_TRUE(outcome->wait_until(deadline_from_now()));
    thread->join();
    EXPECT_EQ(outcome->take(), true);
}

// Linux keeps a nice value per thread; a higher one is a lower priority.
int own_nice() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    return errno == 0 ? nice : -100;
}

TEST(BackupThread, RunsBelowThePriorityOfTheThreadThatStartsIt) {
    const int starter = own_nice();
    ASSERT_NE(starter, -100);
    if (starter >= 19) GTEST_SKIP() << "the tests run at the lowest priority already";
    int backup = -100;
    auto thread = BackupThread::start([&] { backup = own_nice(); });
    ASSERT_TRUE(thread);
    thread->join();
    EXPECT_GT(backup, starter);
}

}  // namespace
}  // namespace vorlatine
