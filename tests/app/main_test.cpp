// The real program's entry under the X server of the test run: the crash tests and their report files, a
// report that cannot be written, and a close that leaves the preferences behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/no_core_files.hpp"
#include "support/temp_folder.hpp"
#include "support/window_process.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine::testing {
namespace {

const std::string stopped_message =
    "Vorlatine stopped because of an internal error.\nIf your drawing had unsaved changes, Vorlatine will offer to "
    "recover them the next time it starts (the last few seconds may be missing).\n\nDetails: ";

// A report that knows the work: nothing had changed.
const std::string nothing_unsaved_message =
    "Vorlatine stopped because of an internal error.\nYour drawing had no unsaved changes.\n\nDetails: ";

class ProgramEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "DISPLAY is not set: no X server";
        ASSERT_TRUE(x_.connected()) << "cannot connect to the X server at DISPLAY=" << display;
    }

    // Runs a crash test to its end and returns its exit code, or -1 when it did not exit by itself.
    int run_to_exit(const std::vector<std::string>& environment, const ProgramLaunch& how = {}) {
        ProgramProcess program(VORLATINE_PROGRAM, environment, how);
        if (!program.started()) return -1;
        const auto status = program.wait_for_exit(window_deadline);
        if (!status || !WIFEXITED(*status)) return -1;
        return WEXITSTATUS(*status);
    }

    // The program opens its window and ends with code 0 when asked to close.
    void expect_normal_run(ProgramProcess& program) { expect_window_then_clean_exit(x_, program, untitled_title); }

    XConnection x_;
    TempFolder folder_;
};

TEST_F(ProgramEntryTest, TheStartCrashTestReportsThatVorlatineCantStart) {
    const auto report = folder_ / "report.txt";
    EXPECT_EQ(run_to_exit({"VORLATINE_TEST_CRASH=start", "VORLATINE_TEST_REPORT=" + report.string()}), 1);
    const std::string text = read_file(report);
    const std::string expected =
        "Vorlatine can't start\n\nVorlatine could not start.\n\nDetails: VORLATINE_TEST_CRASH=start at ";
    EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
    // The place it was raised: file, line and column.
    EXPECT_NE(text.find(".cpp:", expected.size()), std::string::npos) << text;
}

TEST_F(ProgramEntryTest, TheFrameCrashTestReportsThatVorlatineStopped) {
    const auto report = folder_ / "report.txt";
    EXPECT_EQ(run_to_exit({"VORLATINE_TEST_CRASH=frame", "VORLATINE_TEST_REPORT=" + report.string()}), 1);
    const std::string text = read_file(report);
    EXPECT_EQ(text.rfind("Vorlatine stopped\n\n" + stopped_message + "VORLATINE_TEST_CRASH=frame at ", 0), 0u) << text;
}

TEST_F(ProgramEntryTest, AReportThatCannotBeWrittenLeavesOneLineOnStandardError) {
    const auto report = folder_ / "missing" / "report.txt";
    const auto errors = folder_ / "stderr.txt";
    EXPECT_EQ(run_to_exit({"VORLATINE_TEST_CRASH=frame", "VORLATINE_TEST_REPORT=" + report.string()}, {{}, {}, errors}),
              1);
    EXPECT_FALSE(std::filesystem::exists(report));
    EXPECT_EQ(read_file(errors), "Vorlatine: cannot write " + report.string() + ": No such file or directory\n");
}

TEST_F(ProgramEntryTest, ASignalCrashTestEndsByItsSignalWithTheReport) {
    // A fault, an abort and a stack overflow from inside the program once its first frame is drawn: it ends by the
    // signal within the deadline, with the report on standard error and in the report file. Nothing was changed,
    // so the report names no backup, and none was written.
    struct Case {
        const char* crash_test;
        int signal;
        std::string name;
    };
    const Case cases[] = {
        {"segv", SIGSEGV, "SIGSEGV"},
        {"abort", SIGABRT, "SIGABRT"},
        {"stack-overflow", SIGSEGV, "SIGSEGV"},
    };
    const NoCoreFiles no_core_files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crash_test);
        const auto report = folder_ / "report.txt";
        const auto errors = folder_ / "stderr.txt";
        ProgramProcess program(
            VORLATINE_PROGRAM,
            {std::string("VORLATINE_TEST_CRASH=") + c.crash_test, "VORLATINE_TEST_REPORT=" + report.string()},
            {{}, folder_.path(), errors});
        ASSERT_TRUE(program.started());
        const std::optional<int> status = program.wait_for_exit(window_deadline);
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << describe_exit(program);

        const std::string title = "Vorlatine stopped";
        const std::string message = nothing_unsaved_message + "fatal signal " + c.name;
        EXPECT_EQ(read_file(report), title + "\n\n" + message);
        const std::string printed = read_file(errors);
        EXPECT_NE(printed.find(title + "\n" + message + "\n"), std::string::npos) << printed;
        EXPECT_TRUE(list_recovery_files(program.application_folder() / "Vorlatine" / "recovery").empty());
    }
}

TEST_F(ProgramEntryTest, OtherLetterCasesStartNormally) {
    for (const char* value : {"VORLATINE_TEST_CRASH=Start", "VORLATINE_TEST_CRASH=FRAME"}) {
        SCOPED_TRACE(value);
        const auto report = folder_ / "report.txt";
        ProgramProcess program(VORLATINE_PROGRAM, {value, "VORLATINE_TEST_REPORT=" + report.string()});
        expect_normal_run(program);
        EXPECT_FALSE(std::filesystem::exists(report));
    }
}

TEST_F(ProgramEntryTest, AClosedWindowLeavesItsPreferences) {
    ProgramProcess program(VORLATINE_PROGRAM, {});
    expect_normal_run(program);
    const std::string preferences = read_file(program.application_folder() / "Vorlatine" / "preferences.txt");
    EXPECT_NE(preferences.find("window-size 1240 820\n"), std::string::npos) << preferences;
}

}  // namespace
}  // namespace vorlatine::testing
