// The failure report: which report each failure gives, its exact texts, and where it is delivered.

#include "vorlatine_app/failure.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "support/temp_folder.hpp"
#include "vorlatine_core/invariant.hpp"

namespace vorlatine {
namespace {

// Used when nothing is known about the unsaved work, hence the "If". Like the other introductions
// it ends in "Details: ", so a test appends the technical text to get the whole message.
const std::string stopped_intro =
    "Vorlatine stopped because of an internal error.\nIf your drawing had unsaved changes, Vorlatine will offer to "
    "recover them the next time it starts (the last few seconds may be missing).\n\nDetails: ";
// "Vorlatine stopped" when what became of the unsaved work is known.
const std::string internal_error = "Vorlatine stopped because of an internal error.\n";
const std::string nothing_unsaved = "Your drawing had no unsaved changes.\n\nDetails: ";
// For work kept at the moment of the failure, so without the warning about the last few seconds.
// The lost window and lost display reports use it.
const std::string kept =
    "Your unsaved changes are kept in a backup: Vorlatine will offer to recover them the next time it starts.\n\n"
    "Details: ";
// For a fatal signal, where the report relies on a backup written earlier, so the newest changes
// may be missing from it.
const std::string kept_earlier =
    "Your unsaved changes are kept in a backup: Vorlatine will offer to recover them the next time it starts (the "
    "last few seconds may be missing).\n\nDetails: ";
const std::string not_kept = "Your unsaved changes could not be kept.\n\nDetails: ";
const std::string window_intro = "Vorlatine could not open its window.\n\nDetails: ";
// Only the two OpenGL kinds of window error get this advice; the other kinds use the plain window
// introduction.
const std::string opengl_intro =
    "Your computer could not open Vorlatine's window: it needs a graphics driver with OpenGL 2.0 or later.\n"
    "• Update your graphics card driver.\n• If you are using Remote Desktop, start Vorlatine on the computer "
    "itself.\n\nDetails: ";

// Throws the value and catches it at once, which gives the same pointer a real catch block would
// see. The pointer keeps the exception alive after the handler ends, and any copyable type works,
// including a plain int.
template <class E>
std::exception_ptr failure_of(E error) {
    try {
        throw error;
    } catch (...) {
        return std::current_exception();
    }
}

// The whole value must match, including its case: "stack" is only a beginning of "stack-overflow"
// and "start " has a space too many, so both give None. A null pointer stands for a variable that
// is not set and must be accepted as well.
TEST(CrashTest, OnlyTheExactWordsStartACrashTest) {
    struct Case {
        const char* value;
        CrashTest expected;
    };
    const Case cases[] = {
        {"start", CrashTest::Start},
        {"frame", CrashTest::Frame},
        {"segv", CrashTest::Segv},
        {"abort", CrashTest::Abort},
        {"stack-overflow", CrashTest::StackOverflow},
        {"Start", CrashTest::None},
        {"FRAME", CrashTest::None},
        {"SEGV", CrashTest::None},
        {"stack", CrashTest::None},
        {"start ", CrashTest::None},
        {"", CrashTest::None},
        {nullptr, CrashTest::None},
        {"\xff", CrashTest::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crash_test_from(c.value), c.expected) << (c.value ? c.value : "(unset)");
    }
}

TEST(PanicMessage, TextWithItsOwnLocationOrAlone) {
    // The location is taken where the FatalError is constructed, which is the next line. Keep
    // these two lines together, or the expected number will be wrong.
    const int line = __LINE__ + 1;
    const FatalError fatal("VORLATINE_TEST_CRASH=start");
    const std::string location = std::string(__FILE__) + ":" + std::to_string(line) + ":";
    // A search that may only match at position 0 is a test for the beginning. The text goes on
    // with the column after the last colon, which the test does not fix.
    EXPECT_EQ(panic_message(failure_of(fatal)).rfind("VORLATINE_TEST_CRASH=start at " + location, 0), 0u)
        << panic_message(failure_of(fatal));
    EXPECT_EQ(panic_message(failure_of(std::runtime_error("disk on fire"))), "disk on fire");
    // An int does not derive from std::exception, so there is no text to take from it and a fixed
    // one is used.
    EXPECT_EQ(panic_message(failure_of(42)), "unknown error");
    EXPECT_EQ(panic_message("text", std::nullopt), "text");
    EXPECT_EQ(panic_message("text", std::string("a.cpp:1:2")), "text at a.cpp:1:2");
}

TEST(PanicMessage, ALaterFailureNeverTakesTheLocationOfAnEarlierOne) {
    // A fatal error raised and caught first, then a failure without a location.
    try {
        fatal_error("caught and handled");
    } catch (const FatalError&) {
    }
    // The comparison is exact, so an " at file:line" left over from the error handled above would
    // make it fail. The location has to travel with the exception itself and not in shared state.
    EXPECT_EQ(internal_error_report(failure_of(std::logic_error("late"))).message, stopped_intro + "late");
}

TEST(PanicMessage, BrokenInvariantsRaiseTheFatalErrorOnceTheHookIsIn) {
    // The hook has to be installed before the invariant breaks, as it is what turns the failure
    // into a FatalError that can be caught here.
    install_fatal_error_hook();
    install_fatal_error_hook();  // a second call changes nothing
    try {
        broken_invariant("the current layer exists");
        FAIL() << "broken_invariant returned";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.text(), "the current layer exists");
        // The location must be that of the broken_invariant call in this test, not a place inside
        // the hook, or reports would all point to the same line.
        EXPECT_NE(error.location().find("failure_test.cpp:"), std::string::npos) << error.location();
    }
}

TEST(FailureReport, ReportsByWhatFailedAndWhetherTheEditorExisted) {
    const auto start = failure_of(FatalError("VORLATINE_TEST_CRASH=start"));
    const auto frame = failure_of(FatalError("VORLATINE_TEST_CRASH=frame"));
    // A default std::expected<void> holds success, which here means that the window was closed
    // normally.
    const std::expected<void, WindowError> closed;
    const std::expected<void, WindowError> no_window =
        std::unexpected(WindowError{WindowErrorKind::WindowCreation, "no display"});

    // The first argument is the window's result, the second an exception, and the third says
    // whether the editor existed. Each call fills one of the first two and passes null for the
    // other. A normal end gives no report, whatever the third says.
    EXPECT_FALSE(run_failure_report(&closed, nullptr, true).has_value());
    EXPECT_FALSE(run_failure_report(&closed, nullptr, false).has_value());

    const auto at_start = run_failure_report(nullptr, start, false);
    ASSERT_TRUE(at_start.has_value());
    EXPECT_EQ(at_start->title, "Vorlatine can't start");
    // Only the beginning is compared because the location of the FatalError follows it.
    EXPECT_EQ(at_start->message.rfind("Vorlatine could not start.\n\nDetails: VORLATINE_TEST_CRASH=start at ", 0), 0u)
        << at_start->message;

    const auto in_frame = run_failure_report(nullptr, frame, true);
    ASSERT_TRUE(in_frame.has_value());
    EXPECT_EQ(in_frame->title, "Vorlatine stopped");
    EXPECT_EQ(in_frame->message.rfind(stopped_intro + "VORLATINE_TEST_CRASH=frame at ", 0), 0u) << in_frame->message;

    const auto shell_before = run_failure_report(&no_window, nullptr, false);
    ASSERT_TRUE(shell_before.has_value());
    EXPECT_EQ(*shell_before,
              (FailureReport{"Vorlatine can't start", window_intro + "the window could not be created: no display"}));
    const auto shell_after = run_failure_report(&no_window, nullptr, true);
    ASSERT_TRUE(shell_after.has_value());
    // The same error as above, but with the editor already created. The technical detail stays the
    // same, while the title and introduction change from "could not open its window" to the
    // internal error, because there may now be work to recover.
    EXPECT_EQ(*shell_after,
              (FailureReport{"Vorlatine stopped", stopped_intro + "the window could not be created: no display"}));
}

TEST(FailureReport, WindowErrorsByKind) {
    struct Case {
        WindowErrorKind kind;
        std::string message;
    };
    // Each kind puts its own phrase before the details, for which "D" stands in. Two kinds with
    // their phrases exchanged would fail here.
    const Case cases[] = {
        {WindowErrorKind::CreatorFailed, window_intro + "the application could not start: D"},
        {WindowErrorKind::WindowCreation, window_intro + "the window could not be created: D"},
        {WindowErrorKind::EventLoop, window_intro + "the event loop failed: D"},
        {WindowErrorKind::Fonts, window_intro + "the interface fonts could not be read: D"},
        {WindowErrorKind::DisplayLost, window_intro + "the connection to the display was lost: D"},
        {WindowErrorKind::WindowLost, window_intro + "the window was destroyed by another program: D"},
        {WindowErrorKind::GlContext, opengl_intro + "no OpenGL 3 context could be created: D"},
        {WindowErrorKind::GlPainter, opengl_intro + "the OpenGL renderer could not start: D"},
    };
    for (const Case& c : cases) {
        const FailureReport report = window_error_report(WindowError{c.kind, "D"});
        EXPECT_EQ(report.title, "Vorlatine can't start");
        EXPECT_EQ(report.message, c.message);
    }
}

TEST(FailureReport, RunGuardedCatchesEveryKindOfFailure) {
    bool created = false;
    // The body has no return statement because crash_test_frame throws, so the lambda has to name
    // its return type.
    auto fatal = run_guarded([]() -> std::expected<void, WindowError> { crash_test_frame(); }, created);
    ASSERT_TRUE(fatal.has_value());
    EXPECT_EQ(fatal->message.rfind("Vorlatine could not start.\n\nDetails: VORLATINE_TEST_CRASH=frame at ", 0), 0u);
    // From here on the editor counts as created, so the failures below are reported as a stop and
    // no longer as a failed start.
    created = true;
    auto other = run_guarded([]() -> std::expected<void, WindowError> { throw std::out_of_range("index"); }, created);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->message, stopped_intro + "index");
    auto unknown = run_guarded([]() -> std::expected<void, WindowError> { throw 7; }, created);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->message, stopped_intro + "unknown error");
    // A run that ends normally passes through the guard without a report.
    EXPECT_FALSE(run_guarded([] { return std::expected<void, WindowError>(); }, created).has_value());
}

TEST(FailureReport, AFatalSignalIsReportedByNameAndSaysWhatBecameOfTheUnsavedWork) {
    const std::filesystem::path backup = "/home/u/.config/Vorlatine/recovery/session-1-2-0.vorlatine";
    const FailureReport at_start{"Vorlatine can't start", "Vorlatine could not start.\n\nDetails: fatal signal SIGBUS"};
    // Shared by two rows: with no backup written yet the message is the same whether or not the
    // run has a backup path, and it must not name a file that holds nothing.
    const FailureReport none_kept{
        "Vorlatine stopped",
        internal_error + not_kept +
            "fatal signal SIGBUS; the last changes could not be kept: no backup of them had been written yet"};
    struct Case {
        const char* what;
        bool editor_created;
        std::filesystem::path backup;
        UnsavedWork work;
        FailureReport expected;
    };
    // Whether the editor existed is decided first: without it the backup and the state of the work
    // are ignored, as the second row shows. After that the state of the work picks the sentence,
    // and only BackedUp adds the path to the details.
    const Case cases[] = {
        {"at start", false, {}, UnsavedWork::None, at_start},
        // Nothing is backed up before the editor exists.
        {"at start, with a slot", false, backup, UnsavedWork::BackedUp, at_start},
        {"no unsaved changes",
         true,
         backup,
         UnsavedWork::None,
         {"Vorlatine stopped", internal_error + nothing_unsaved + "fatal signal SIGBUS"}},
        {"backed up",
         true,
         backup,
         UnsavedWork::BackedUp,
         {"Vorlatine stopped",
          internal_error + kept_earlier + "fatal signal SIGBUS; unsaved changes are backed up in " + backup.string()}},
        {"changes not yet backed up", true, backup, UnsavedWork::NotKept, none_kept},
        // Without an application folder or a free slot the run has no backup to name.
        {"no slot", true, {}, UnsavedWork::NotKept, none_kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fatal_signal_report("SIGBUS", c.editor_created, c.backup, c.work), c.expected);
    }
}

TEST(FailureReport, ALostWindowOrDisplaySaysWhichWentAndWhatBecameOfTheUnsavedWork) {
    const std::filesystem::path backup = "/home/u/.config/Vorlatine/recovery/session-1-2-0.vorlatine";
    const std::string window_closed = "Vorlatine stopped because another program closed its window.\n";
    const std::string display_lost = "Vorlatine stopped because the connection to the display was lost.\n";
    const std::string destroyed = "the window was destroyed by another program: the X server reported it destroyed";
    const std::string closed = "the connection to the display was lost: the X server closed the connection";
    // A default value states that nothing was unsaved. That is different from an error without any
    // such value, which is tested at the end.
    const KeptWork nothing{};
    const KeptWork backed_up{KeptWork::State::BackedUp, backup, {}};
    // The last member is the reason the work could not be kept. It ends up at the end of the
    // details, after "the unsaved changes could not be kept: ".
    const KeptWork failed{KeptWork::State::NotKept, {}, "No space left on device"};
    struct Case {
        const char* what;
        WindowErrorKind kind;
        const char* details;
        KeptWork work;
        std::string message;
    };
    // Each message has three parts: which of the two was lost, what became of the work, and the
    // details. For a window with a backup that is window_closed, then kept, then destroyed
    // followed by the backup's path.
    const Case cases[] = {
        {"window, nothing unsaved", WindowErrorKind::WindowLost, "the X server reported it destroyed", nothing,
         window_closed + nothing_unsaved + destroyed},
        {"window, backed up", WindowErrorKind::WindowLost, "the X server reported it destroyed", backed_up,
         window_closed + kept + destroyed + "; unsaved changes are backed up in " + backup.string()},
        {"window, not kept", WindowErrorKind::WindowLost, "the X server reported it destroyed", failed,
         window_closed + not_kept + destroyed + "; the unsaved changes could not be kept: No space left on device"},
        {"display, nothing unsaved", WindowErrorKind::DisplayLost, "the X server closed the connection", nothing,
         display_lost + nothing_unsaved + closed},
        {"display, backed up", WindowErrorKind::DisplayLost, "the X server closed the connection", backed_up,
         display_lost + kept + closed + "; unsaved changes are backed up in " + backup.string()},
        {"display, not kept", WindowErrorKind::DisplayLost, "the X server closed the connection", failed,
         display_lost + not_kept + closed + "; the unsaved changes could not be kept: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::expected<void, WindowError> lost = std::unexpected(WindowError{c.kind, c.details, c.work});
        EXPECT_EQ(run_failure_report(&lost, nullptr, true), (FailureReport{"Vorlatine stopped", c.message}));
        // Before the editor existed nothing had been drawn, and the window never came up whole.
        EXPECT_EQ(run_failure_report(&lost, nullptr, false), window_error_report(lost.error()));
    }
    // An error that does not say what became of the work leaves it unknown.
    const std::expected<void, WindowError> unknown =
        std::unexpected(WindowError{WindowErrorKind::DisplayLost, "the X server closed the connection"});
    // With the state of the work unknown the report falls back to the general introduction, whose
    // "If" promises nothing, and only the details still name the lost display.
    EXPECT_EQ(run_failure_report(&unknown, nullptr, true),
              (FailureReport{"Vorlatine stopped", stopped_intro + closed}));
}

TEST(FailureReport, ReportFileHoldsTitleEmptyLineAndMessage) {
    testing::TempFolder folder;
    const auto path = folder / "report.txt";
    // The old text has 45 characters and the new report 36, so writing over it without emptying
    // the file first would leave the last 9 behind.
    testing::write_file(path, "an older, longer report that must not survive");
    ::testing::internal::CaptureStderr();
    write_failure_report({"Vorlatine stopped", "line one\nline two"}, path);
    // A successful write says nothing on standard error; that output is kept for the failure
    // tested below.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // The message ends the file as it is, with no line break added after it.
    EXPECT_EQ(testing::read_file(path), "Vorlatine stopped\n\nline one\nline two");
}

TEST(FailureReport, AReportFileThatCannotBeWrittenGivesOneLineOnStandardError) {
    testing::TempFolder folder;
    // The folder "missing" is never created, and writing the report does not create it.
    const auto path = folder / "missing" / "report.txt";
    ::testing::internal::CaptureStderr();
    // The call must return normally even though it fails, since a program that is already stopping
    // has nobody left to handle a second error. The one line names the file and the reason but
    // does not repeat the report.
    write_failure_report({"T", "M"}, path);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Vorlatine: cannot write " + path.string() + ": No such file or directory\n");
}

}  // namespace
}  // namespace vorlatine
