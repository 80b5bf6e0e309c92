// The fatal-signal handler in a forked child of its own: each fatal signal, whether a real fault, a stack overflow,
// an abort or one raised, writes the texts prepared last on standard error and into the report file, and the
// child ends by that same signal. The texts are those of the unsaved work as it stands when the signal comes.
#include "vorlatine_app/platform/fatal_signals.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/child_process.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/failure.hpp"

namespace vorlatine {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Far more than writing a few lines and ending takes; a handler that waits on anything runs into it.
constexpr auto end_deadline = std::chrono::seconds(30);

std::string_view work_name(UnsavedWork work) {
    switch (work) {
        case UnsavedWork::None:
            return "none";
        case UnsavedWork::BackedUp:
            return "backed-up";
        case UnsavedWork::NotKept:
            return "not-kept";
    }
    return "?";
}

FatalSignalTexts texts_saying(std::string_view word, std::string_view signal, UnsavedWork work) {
    const std::string end = std::string(signal) + " " + std::string(work_name(work));
    return {std::string(word) + " printed " + end + "\n", std::string(word) + " file " + end};
}

// What the child does between the handler's installation and the crash.
struct ChildSteps {
    // The backup the last texts name; empty for none.
    fs::path backup;
    std::function<void()> before_crash = [] {};
};

// In the child: standard error into `printed`, the texts prepared (first earlier ones, then the ones to be
// written), the handler installed, no unsaved changes (whatever a test before left in the process), the steps, and
// the crash. Returns only when the crash did not end the child.
std::string crash_in_child(const fs::path& printed, const std::optional<fs::path>& report,
                           const std::function<void()>& crash, const ChildSteps& steps = {}) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int error_file = ::open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (error_file < 0 || ::dup2(error_file, STDERR_FILENO) < 0) return "standard error not redirected";
    prepare_fatal_signal_texts(
        [](std::string_view signal, UnsavedWork work) { return texts_saying("earlier", signal, work); });
    install_fatal_signal_handler(report);
    prepare_fatal_signal_texts(
        [](std::string_view signal, UnsavedWork work) { return texts_saying("last", signal, work); }, steps.backup);
    note_unsaved_work(false);
    steps.before_crash();
    crash();
    return "the crash returned";
}

TEST(FatalSignals, EachEndsInTheTextsPreparedLastAndThenBySignal) {
    struct Case {
        const char* what;
        std::function<void()> crash;
        int signal;
        std::string_view name;
    };
    const Case cases[] = {
        {"a write where nothing is mapped", [] { crash_test_after_frame(CrashTest::Segv); }, SIGSEGV, "SIGSEGV"},
        // Only a handler on a stack of its own can run once the stack is full.
        {"a stack overflow", [] { crash_test_after_frame(CrashTest::StackOverflow); }, SIGSEGV, "SIGSEGV"},
        {"an abort", [] { crash_test_after_frame(CrashTest::Abort); }, SIGABRT, "SIGABRT"},
        {"SIGBUS raised", [] { std::raise(SIGBUS); }, SIGBUS, "SIGBUS"},
        {"SIGFPE raised", [] { std::raise(SIGFPE); }, SIGFPE, "SIGFPE"},
        {"SIGILL raised", [] { std::raise(SIGILL); }, SIGILL, "SIGILL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path printed = folder / "stderr.txt";
        const fs::path report = folder / "report.txt";
        ForkedChild child([&](const ForkedChild::Answer&) { return crash_in_child(printed, report, c.crash); });
        ASSERT_TRUE(child.started());
        const std::optional<int> status = child.wait_for_end(end_deadline);
        ASSERT_TRUE(status.has_value()) << "the child lived on after the signal";
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << "wait status " << *status;
        const FatalSignalTexts expected = texts_saying("last", c.name, UnsavedWork::None);
        EXPECT_EQ(read_file(printed), expected.printed);
        EXPECT_EQ(read_file(report), expected.file_text);
    }
}

TEST(FatalSignals, TheTextsSayWhetherTheUnsavedWorkWasBackedUpWhenTheSignalCame) {
    struct Case {
        const char* what;
        bool unsaved;
        bool named;    // the texts name a backup
        bool written;  // its file exists when the signal comes
        UnsavedWork expected;
    };
    const Case cases[] = {
        {"nothing unsaved", false, true, true, UnsavedWork::None},
        {"unsaved, the backup written since the texts were made", true, true, true, UnsavedWork::BackedUp},
        {"unsaved, no backup written yet", true, true, false, UnsavedWork::NotKept},
        {"unsaved, in a run without a backup", true, false, false, UnsavedWork::NotKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path printed = folder / "stderr.txt";
        const fs::path report = folder / "report.txt";
        const fs::path backup = folder / "session-1-2-0.vorlatine";
        const ChildSteps steps{c.named ? backup : fs::path(), [&] {
                                   // As the backup thread puts its file in place, after the texts were made.
                                   if (c.written) write_file(backup, "backup");
                                   note_unsaved_work(c.unsaved);
                               }};
        ForkedChild child([&](const ForkedChild::Answer&) {
            return crash_in_child(
                printed, report, [] { std::raise(SIGSEGV); }, steps);
        });
        ASSERT_TRUE(child.started());
        const std::optional<int> status = child.wait_for_end(end_deadline);
        ASSERT_TRUE(status.has_value()) << "the child lived on after the signal";
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) << "wait status " << *status;
        const FatalSignalTexts expected = texts_saying("last", "SIGSEGV", c.expected);
        EXPECT_EQ(read_file(printed), expected.printed);
        EXPECT_EQ(read_file(report), expected.file_text);
    }
}

}  // namespace
}  // namespace vorlatine
