/*
 * Exercises atomic file replacement in a real folder: new bytes go to a temporary file beside the
 * target, which is then renamed over it. The tests look at the folder's names and contents after a
 * success, a refusal, a dropped value and a killed process, to see which bytes the target holds
 * and which temporary files remain. Cases that need a file size limit or a kill run in a forked
 * child, whose wait status carries the verdict to the parent. The last tests cover the sweep that
 * deletes temporary files once they are over an hour old.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "io/write_only_folder.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_io/atomic.hpp"

namespace vorlatine {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Looks at the two ends of the name and not at the digits between, since the tests that call it
// let create_temp_file pick its own name value.
bool is_temp_name(const std::string& name) { return name.starts_with(".vorlatine-") && name.ends_with(".tmp"); }

// Sets a file's modification time.
void set_modified(const fs::path& path, std::chrono::sys_time<std::chrono::nanoseconds> at) {
    // utimensat wants whole seconds and a remainder below one second: 1'500'000'000 ns becomes 1 s
    // and 500'000'000 ns.
    const auto ns = at.time_since_epoch().count();
    timespec times[2];
    times[0].tv_sec = ns / 1'000'000'000;
    times[0].tv_nsec = ns % 1'000'000'000;
    // Entry 0 is the access time and entry 1 the modification time; both get the same instant.
    times[1] = times[0];
    // A fatal check returns from this helper only, so the calling test runs on after a failure
    // here.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Sets a file's modification time to the given number of seconds ago.
void age_file(const fs::path& path, std::int64_t seconds) {
    // Measured from the clock at the call, so time that passes afterwards only makes the file
    // older: 3601 seconds stays beyond a limit of one hour however slow the machine.
    set_modified(path, std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()) -
                           std::chrono::seconds(seconds));
}

// Runs the body in a forked child and returns its wait status.
template <class Body>
int in_child(Body body, int wait_flags = 0, pid_t* child = nullptr) {
    // The child must not return into the test program, or it would run the remaining tests a
    // second time. It leaves through _exit, which skips exit handlers and destructors; a body may
    // call _exit itself with its own code, and one that runs to its end gives 0.
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    // With WUNTRACED the wait below also returns when the child merely stops. The child then still
    // exists, and the caller needs its process id to kill and collect it.
    if (child) *child = pid;
    int status = 0;
    ::waitpid(pid, &status, wait_flags);
    return status;
}

TEST(TempFileName, HoldsEightHexDigitsAndTheAttempt) {
    EXPECT_EQ(temp_file_name(0x00ab12cd, 0), ".vorlatine-00ab12cd-0.tmp");
    EXPECT_EQ(temp_file_name(0xffffffff, 12), ".vorlatine-ffffffff-12.tmp");
}

TEST(TempFileName, ValueMixesClockAndProcess) {
    using namespace std::chrono;
    // The low 32 bits of this nanosecond count are 0x0001'0002. They are combined by XOR with the
    // process id after its 16-bit halves are swapped: id 3 becomes 0x0003'0000, which gives
    // 0x0002'0002, and 0xABCD'1234 becomes 0x1234'ABCD, which gives 0x1235'ABCF.
    const system_clock::time_point at(duration_cast<system_clock::duration>(nanoseconds(0x1234'0000'0001'0002)));
    EXPECT_EQ(temp_name_value(at, 0x0000'0003), 0x0001'0002u ^ 0x0003'0000u);
    EXPECT_EQ(temp_name_value(at, 0xABCD'1234), 0x0001'0002u ^ 0x1234'ABCDu);
    // A clock before 1970 adds nothing: the expected value is just the process id 0x0001'0000 with
    // its halves swapped.
    const system_clock::time_point before_1970(-seconds(5));
    EXPECT_EQ(temp_name_value(before_1970, 0x0001'0000), 0x0000'0001u);
}

TEST(WriteFileAtomic, CreatesAndReplacesLeavingNoTemporaryFile) {
    TempFolder folder;
    const fs::path target = folder / "picture.vorlatine";
    ASSERT_TRUE(write_file_atomic(target, std::string_view("first")));
    EXPECT_EQ(read_file(target), "first");
    ASSERT_TRUE(write_file_atomic(target, std::string_view("second, longer")));
    EXPECT_EQ(read_file(target), "second, longer");
    EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"picture.vorlatine"});
}

// A bare name has an empty parent path, so the folder for the temporary file has to be taken as
// the current one.
TEST(WriteFileAtomic, BareFileNameWritesIntoTheCurrentFolder) {
    TempFolder folder;
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    const auto written = write_file_atomic("bare.txt", std::string_view("text"));
    // The current folder belongs to the whole process, so it is put back before the first
    // assertion that could leave the test early.
    fs::current_path(previous);
    ASSERT_TRUE(written) << written.error().message();
    EXPECT_EQ(read_file(folder / "bare.txt"), "text");
    EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"bare.txt"});
}

TEST(CreateTempFile, TakenNameMovesToTheNextAttempt) {
    TempFolder folder;
    const fs::path taken = folder / temp_file_name(0x1234abcd, 0);
    write_file(taken, "someone else's");
    // Passing the name value fixes the first candidate name, which makes the collision certain:
    // attempt 0 is taken, so the file must appear under attempt 1 and the existing one keep its
    // bytes.
    auto pending = create_temp_file(folder / "target", bytes_of("mine"), 0x1234abcd);
    ASSERT_TRUE(pending) << pending.error().message();
    EXPECT_EQ(pending->temp_path().filename(), temp_file_name(0x1234abcd, 1));
    EXPECT_EQ(read_file(pending->temp_path()), "mine");
    EXPECT_EQ(read_file(taken), "someone else's");
}

TEST(CreateTempFile, GivesUpAfterTheAttemptLimit) {
    TempFolder folder;
    // Takes attempts 0 to max_temp_attempts - 1, which leaves no free name for value 7. The
    // unchanged count at the end shows that nothing was added and none of the existing files was
    // removed.
    for (std::uint32_t attempt = 0; attempt < max_temp_attempts; ++attempt)
        write_file(folder / temp_file_name(7, attempt), "");
    auto pending = create_temp_file(folder / "target", bytes_of("x"), 7);
    ASSERT_FALSE(pending);
    EXPECT_EQ(pending.error().kind, IoError::AlreadyExists);
    EXPECT_EQ(folder_names(folder.path()).size(), max_temp_attempts);
}

// A writer that hands on each of the pieces, stopping at the first the sink refuses.
ByteWriter pieces_writer(std::vector<std::string> pieces) {
    // The list is moved into the closure, so the returned writer owns its pieces and can be called
    // after this function has ended.
    return [pieces = std::move(pieces)](const ByteSink& put) -> std::expected<void, IoError> {
        for (const std::string& piece : pieces)
            if (auto sent = put(bytes_of(piece)); !sent) return sent;
        return {};
    };
}

TEST(CreateTempFile, WritesTheWritersPiecesInOrder) {
    TempFolder folder;
    // The empty piece must neither stop the writing nor leave a trace in the file.
    auto pending = create_temp_file(folder / "target", pieces_writer({"one ", "", "two ", std::string(100000, 't')}));
    ASSERT_TRUE(pending) << pending.error().message();
    EXPECT_EQ(read_file(pending->temp_path()), "one two " + std::string(100000, 't'));
    EXPECT_EQ(pending->target_path(), folder / "target");
}

TEST(CreateTempFile, AWriterThatFailsAfterSomePiecesLeavesNoTemporaryFile) {
    TempFolder folder;
    // The error comes after bytes have already reached the temporary file, so create_temp_file has
    // to delete that file and hand on the writer's own error unchanged.
    auto pending = create_temp_file(folder / "target", [](const ByteSink& put) -> std::expected<void, IoError> {
        if (auto sent = put(bytes_of("written first")); !sent) return sent;
        return std::unexpected(IoError::invalid_input("the writer's own error"));
    });
    ASSERT_FALSE(pending);
    EXPECT_EQ(pending.error().message(), "the writer's own error");
    EXPECT_TRUE(folder_names(folder.path()).empty());
}

// A write the system cuts short and then refuses (a file size limit, as a full disk would) ends the file: its error
// comes back even to a writer that takes no notice and goes on, and the temporary file goes.
TEST(CreateTempFile, AWriteTheSystemRefusesEndsTheFileWhateverTheWriterMakesOfIt) {
    TempFolder folder;
    // A lowered file size limit holds for the whole process, so it is set in a child only. SIGXFSZ
    // would by default kill that child; ignored, it lets the write return EFBIG instead.
    const int status = in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int refused = 0;
        auto pending = create_temp_file(folder / "target", [&](const ByteSink& put) -> std::expected<void, IoError> {
            const std::string piece(300, 'p');
            // Pieces of 300 bytes bring the file to 300, 600 and 900. The fourth would reach 1200,
            // past the limit of 1000, and is refused; the fifth is refused as well, hence two
            // refusals. The writer then returns success, which must not hide the error.
            for (int i = 0; i < 5; ++i) refused += !put(bytes_of(piece));
            return {};
        });
        ::_exit(!pending && pending.error().code == std::errc::file_too_large && refused == 2 ? 42 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42) << "the fourth piece should fail with EFBIG, and the fifth with it";
    // The child left through _exit without running destructors, so the temporary file must have
    // been deleted by create_temp_file before it returned.
    EXPECT_TRUE(folder_names(folder.path()).empty());
}

TEST(PendingTempFile, DroppingDeletesTheTemporaryFile) {
    TempFolder folder;
    fs::path temp;
    {
        // The inner scope ends the life of pending, while the copy of its path lives on for the
        // checks below.
        auto pending = create_temp_file(folder / "target", bytes_of("abc"));
        ASSERT_TRUE(pending);
        temp = pending->temp_path();
        // A rename works only within one file system, which is why the temporary file belongs in
        // the target's own folder.
        EXPECT_EQ(temp.parent_path(), folder.path());
        EXPECT_TRUE(is_temp_name(temp.filename()));
        EXPECT_EQ(read_file(temp), "abc");
    }
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(folder_names(folder.path()).empty());
}

TEST(PendingTempFile, AfterTheRenameDroppingLeavesANewFileOfTheSameNameAlone) {
    // Once renamed, the temporary name is free; another writer with the same
    // name value may take it before this value is dropped.
    TempFolder folder;
    fs::path temp;
    {
        auto pending = create_temp_file(folder / "target", bytes_of("mine"), 0x5);
        ASSERT_TRUE(pending);
        temp = pending->temp_path();
        ASSERT_TRUE(pending->replace_target());
        // Written while pending is still alive, so the end of the scope shows whether its
        // destructor gave up the name after the rename.
        write_file(temp, "another writer's");
    }
    EXPECT_EQ(read_file(folder / "target"), "mine");
    EXPECT_EQ(read_file(temp), "another writer's");
}

TEST(WriteFileAtomic, ThroughASymbolicLinkReplacesItsDestinationAndKeepsTheLink) {
    TempFolder folder;
    fs::create_directory(folder / "real");
    write_file(folder / "real" / "file.txt", "old");
    fs::create_symlink(folder / "real" / "file.txt", folder / "link.txt");
    // Renaming over the link itself would put a regular file in its place, so the link has to be
    // followed first and the rename done on its destination.
    ASSERT_TRUE(write_file_atomic(folder / "link.txt", std::string_view("new")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "link.txt")));
    EXPECT_EQ(read_file(folder / "real" / "file.txt"), "new");
    // The temporary file belongs beside the destination, so this is the folder where a leftover
    // would show.
    EXPECT_EQ(folder_names(folder / "real"), std::vector<std::string>{"file.txt"});
}

TEST(WriteFileAtomic, AWriteThatFailsPartWayLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder folder;
    const fs::path target = folder / "keep.txt";
    const std::string old_content(3000, 'o');
    write_file(target, old_content);
    const int status = in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The 5000 bytes go past the limit of 1000 part way. The 3000 old bytes were written by
        // the parent, before the limit existed.
        auto written = write_file_atomic(target, std::string(5000, 'n'));
        ::_exit(!written && written.error().code == std::errc::file_too_large ? 42 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42) << "the child's write should fail with EFBIG";
    EXPECT_EQ(read_file(target), old_content);
    EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"keep.txt"});
}

TEST(WriteFileAtomic, AProcessKilledBetweenFlushAndRenameLeavesTheOldFile) {
    TempFolder folder;
    const fs::path target = folder / "keep.txt";
    write_file(target, "old content");
    pid_t child = 0;
    // The child does what write_file_atomic does up to the rename, then stops
    // itself; the parent kills it there.
    const int stopped = in_child(
        [&] {
            // pending stays alive while the process is stopped, and SIGKILL lets no destructor
            // run, so the temporary file remains as it would after a crash.
            auto pending = create_temp_file(target, bytes_of("new content"));
            if (!pending) ::_exit(1);
            ::raise(SIGSTOP);
            (void)pending->replace_target();
        },
        WUNTRACED, &child);
    // Fails if the child ended with code 1 because the temporary file could not be created; there
    // would then be no stopped process to kill.
    ASSERT_TRUE(WIFSTOPPED(stopped));
    ::kill(child, SIGKILL);
    // This second wait collects the killed child and makes sure it has ended before its files are
    // examined.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(read_file(target), "old content");
    const auto names = folder_names(folder.path());
    ASSERT_EQ(names.size(), 2u);
    // Picks whichever name is not the target, so the order of the listing does not matter.
    const std::string leftover = names[0] == "keep.txt" ? names[1] : names[0];
    EXPECT_TRUE(is_temp_name(leftover));
    EXPECT_EQ(read_file(folder / leftover), "new content") << "flushed before the rename";

    // The leftover goes once it is an hour old and the folder is written again.
    age_file(folder / leftover, 3601);
    // At 3601 seconds the leftover is one second past the limit, and this write both replaces the
    // target and sweeps it away.
    ASSERT_TRUE(write_file_atomic(target, std::string_view("again")));
    EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"keep.txt"});
}

TEST(WriteFileAtomic, AFailedRenameLeavesTheTargetAsItWas) {
    TempFolder folder;
    const fs::path target = folder / "a folder";
    fs::create_directory(target);
    write_file(target / "inside.txt", "inside");
    // A regular file cannot be renamed over a folder, so the new bytes are refused and the
    // temporary file has to be removed again.
    auto written = write_file_atomic(target, std::string_view("bytes"));
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().message().empty());
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(folder_names(target), std::vector<std::string>{"inside.txt"});
    EXPECT_EQ(read_file(target / "inside.txt"), "inside");
    EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"a folder"});
}

TEST(WriteFileAtomic, InAFolderThatCannotBeReadTheReplacedTargetIsASuccess) {
    // The folder cannot be opened to flush the rename, but the target already
    // holds the new bytes: reporting a failure would be false.
    TempFolder root;
    const fs::path folder = make_write_only_folder(root.path(), "write-only");
    const fs::path target = folder / "picture.txt";
    write_file(target, "old");
    // The child reports through its exit code, because a check that failed there would be recorded
    // in its own memory and not in the parent's.
    const int code = exit_code_as_folder_user(folder, [&] {
        auto written = write_file_atomic(target, std::string_view("new"));
        ::_exit(written ? 0 : 1);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{"picture.txt"});
}

TEST(RemoveStaleTempFiles, RemovesOnlyTemporaryFilesMoreThanAnHourOld) {
    TempFolder folder;
    // Ages are measured from one fixed instant, so a slow machine cannot move a
    // file across the limit.
    const auto now = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    struct Case {
        const char* name;
        // In seconds before now; a negative age lies in the future.
        std::int64_t age;
        bool kept;
    };
    const Case cases[] = {
        {".vorlatine-00000001-0.tmp", 3601, false},
        {".vorlatine-00000002-0.tmp", 3599, true},
        {".vorlatine-00000003-0.tmp", 3600, true},  // strictly more than an hour
        {".vorlatine-00000004-0.tmp", -600, true},  // modified in the future
        {".vorlatine-00000005-0.tmp.bak", 7200, true},
        {"vorlatine-00000006-0.tmp", 7200, true},
        {".vorlatine-\xff-0.tmp", 7200, true},  // not UTF-8
        {"old.txt", 7200, true},
    };
    for (const Case& c : cases) {
        write_file(folder / c.name, "x");
        set_modified(folder / c.name, now - std::chrono::seconds(c.age));
    }
    // Only files are deleted, never a folder that happens to have such a name.
    fs::create_directory(folder / ".vorlatine-00000007-0.tmp");
    // Two hours old and with a matching name, so only its being a folder can save it.
    set_modified(folder / ".vorlatine-00000007-0.tmp", now - std::chrono::seconds(7200));

    // The same instant is handed over in file_clock, the clock of the library's file times, so age
    // 3600 is exactly the limit and is kept.
    remove_stale_temp_files(folder.path(), std::chrono::file_clock::from_sys(now));
    for (const Case& c : cases) EXPECT_EQ(fs::exists(folder / c.name), c.kept) << c.name;
    EXPECT_TRUE(fs::is_directory(folder / ".vorlatine-00000007-0.tmp"));
}

TEST(RemoveStaleTempFiles, TheNextSuccessfulWriteToTheFolderSweepsIt) {
    TempFolder folder;
    const auto now = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    write_file(folder / ".vorlatine-00000001-0.tmp", "old");
    set_modified(folder / ".vorlatine-00000001-0.tmp", now - std::chrono::hours(3));
    write_file(folder / ".vorlatine-00000002-0.tmp", "recent");
    set_modified(folder / ".vorlatine-00000002-0.tmp", now - std::chrono::minutes(5));
    // The three-hour-old file goes with this write, while the one of five minutes stays, since it
    // could belong to a write still under way.
    ASSERT_TRUE(write_file_atomic(folder / "saved.txt", std::string_view("s")));
    EXPECT_EQ(folder_names(folder.path()), (std::vector<std::string>{".vorlatine-00000002-0.tmp", "saved.txt"}));
}

TEST(RemoveStaleTempFiles, AMissingFolderOrAFileInItsPlaceIsLeftAsItWas) {
    TempFolder folder;
    EXPECT_NO_THROW(remove_stale_temp_files(folder / "missing"));
    EXPECT_FALSE(fs::exists(folder / "missing"));

    // A stale temporary file given as the folder is no folder to sweep.
    const fs::path file = folder / ".vorlatine-00000001-0.tmp";
    write_file(file, "x");
    // At two hours its age and name alone would allow deletion; only its being passed as the
    // folder keeps it.
    age_file(file, 7200);
    EXPECT_NO_THROW(remove_stale_temp_files(file));
    EXPECT_EQ(read_file(file), "x");
}

}  // namespace
}  // namespace vorlatine
