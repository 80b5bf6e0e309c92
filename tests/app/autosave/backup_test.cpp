/*
 * Drives a backup write at three levels: write_backup called directly, run_backup turning its
 * result or an exception into a BackupOutcome, and BackupThread running a body on a thread of its
 * own. The write tests share WriteFixture, which holds the slot's lock and a gate. A write carries
 * a generation number and replaces the backup only when that number equals the gate's. The write
 * tests start no backup thread, so files, outcome and gate can be checked as soon as the call
 * returns; the thread tests join before they read what the body left.
 */
#include "vorlatine_app/autosave/backup.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "app/autosave/fixture.hpp"
#include "io/project_fixture.hpp"
#include "support/child_process.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/autosave/backup_thread.hpp"

namespace vorlatine {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// The order of the members matters: the lock is taken in root's folder, so root has to be built
// first, and it is destroyed last.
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
    // Gate and write both carry 3, so the write is current. The outer result says that nothing
    // failed; the bool inside says whether the file was replaced.
    f.gate->generation = 3;
    auto written = write_backup(f.write(3));
    ASSERT_TRUE(written) << written.error().message();
    EXPECT_TRUE(*written);
    EXPECT_EQ(read_file(f.backup()), write_project(f.document));
    EXPECT_TRUE(temp_files(f.root.path()).empty());
}

// A document whose text goes to the file in several pieces.
Document several_pieces_document() {
    Document document = testing::large_document(512, 256, 2, 2);
    EXPECT_GT(write_project(document).size(), 3 * project_piece_bytes);
    return document;
}

TEST(WriteBackup, ATextOfSeveralPiecesIsWrittenWholeAndReadsBackAsTheDocument) {
    WriteFixture f;
    f.document = several_pieces_document();
    ASSERT_TRUE(write_backup(f.write(0)));
    const std::string text = read_file(f.backup());
    // Compared with == inside EXPECT_TRUE, so that a mismatch prints the size and not the whole
    // text.
    EXPECT_TRUE(text == write_project(f.document)) << text.size() << " bytes";
    auto read = read_project(text);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_TRUE(testing::documents_equal(*read, f.document));
}

// The disk fills in the second piece (here a limit on the size of the process's files, which cuts a write short
// and then refuses the next): the error comes back, the old backup stays and no temporary file is left.
TEST(WriteBackup, AWriteThatFailsPartWayKeepsTheOldBackupAndLeavesNoTemporaryFile) {
    WriteFixture f;
    f.document = several_pieces_document();
    write_file(f.backup(), "older backup");
    // The limit holds for a whole process and its hard value is lowered too, so it is set in a
    // child and the test process keeps its own. SIGXFSZ is ignored because its default action
    // would kill the child before write could return EFBIG.
    ForkedChild child([&](const ForkedChild::Answer&) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlim_t size = project_piece_bytes + project_piece_bytes / 2;
        const rlimit limit{size, size};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
        auto written = write_backup(f.write(0));
        return written ? std::string("written") : written.error().message();
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.answer(thread_deadline), std::string(std::strerror(EFBIG)));
    EXPECT_EQ(read_file(f.backup()), "older backup");
    EXPECT_TRUE(temp_files(f.root.path()).empty());
}

TEST(WriteBackup, AStaleWriteChangesNothingAndDeletesItsTemporaryFile) {
    WriteFixture f;
    write_file(f.backup(), "older backup");
    // The gate has moved on to 4 while the write carries 3. Being stale is no error: the result
    // holds false.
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

TEST(RunBackup, ACurrentWriteArrivesAsTrueAndAStaleOneAsFalse) {
    WriteFixture f;
    // The gate stays at 0, so 1 is stale and 0 is current. The stale write goes first, because the
    // file left by the current one would make its check for a missing backup fail.
    for (const std::uint64_t generation : {1, 0}) {
        BackupOutcome outcome;
        run_backup(f.write(generation), outcome);
        EXPECT_EQ(outcome.take(), generation == 0) << "a stale write is no failure";
        EXPECT_EQ(fs::exists(f.backup()), generation == 0);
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
    // getpriority may return -1 as a real nice value, so only errno tells a failure. -100 lies
    // outside the range of -20 to 19 and can stand for one.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    return errno == 0 ? nice : -100;
}

TEST(BackupThread, RunsBelowThePriorityOfTheThreadThatStartsIt) {
    const int starter = own_nice();
    ASSERT_NE(starter, -100);
    if (starter >= 19) GTEST_SKIP() << "the tests run at the lowest priority already";
    // Starts below every nice value, so a body that never ran or could not read its own fails the
    // last check. The join comes before that read, as the body writes through a reference.
    int backup = -100;
    auto thread = BackupThread::start([&] { backup = own_nice(); });
    ASSERT_TRUE(thread);
    thread->join();
    EXPECT_GT(backup, starter);
}

}  // namespace
}  // namespace vorlatine
