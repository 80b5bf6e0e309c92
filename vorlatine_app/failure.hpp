#pragma once

// How a failure ends the program: the fatal error and its source location, the report's texts, and their
// delivery to a test's report file or to the user (standard error, then a message box), and the exit after it;
// the report a fatal signal leaves, made ready beforehand; the crash tests.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "vorlatine_app/platform/desktop.hpp"
#include "vorlatine_app/platform/fatal_signals.hpp"

namespace vorlatine {

// The crash tests named by VORLATINE_TEST_CRASH. Start and Frame raise a fatal error; Segv, Abort and
// StackOverflow are test hooks that end the process by a fatal signal from inside once the first frame is drawn.
enum class CrashTest : std::uint8_t { Start, Frame, Segv, Abort, StackOverflow, None };

// "start", "frame", "segv", "abort" and "stack-overflow" give their crash test, exactly; anything else (or nothing,
// or text that is not UTF-8) None.
CrashTest crash_test_from(const char* value);
// Reads VORLATINE_TEST_CRASH.
CrashTest crash_test_from_environment();
// VORLATINE_TEST_REPORT as the system gives it; set (even empty) means the report goes to that file.
std::optional<std::filesystem::path> test_report_path_from_environment();

// An internal failure that ends the program through the failure report. It carries its own text and the place
// it was raised, so a report never names the place of an earlier failure that was caught.
class FatalError : public std::exception {
public:
    explicit FatalError(std::string text, const std::source_location& where = std::source_location::current());

    const char* what() const noexcept override { return text_.c_str(); }
    const std::string& text() const { return text_; }
    // "{file}:{line}:{column}".
    const std::string& location() const { return location_; }

private:
    std::string text_;
    std::string location_;
};

[[noreturn]] void fatal_error(std::string text, const std::source_location& where = std::source_location::current());

// Makes broken internal invariants anywhere in the program raise a FatalError on the failing thread. Once per
// process; later calls do nothing.
void install_fatal_error_hook();

struct FailureReport {
    std::string title;
    std::string message;

    friend bool operator==(const FailureReport&, const FailureReport&) = default;
};

// The text of a caught failure: a FatalError's text " at " its location, another exception's what() alone,
// anything else "unknown error".
std::string panic_message(const std::exception_ptr& failure);
// The same from a payload text and an optional location.
std::string panic_message(std::string_view text, const std::optional<std::string>& location);

// A failure while starting, before the editor existed: "Vorlatine can't start".
FailureReport start_failure_report(const std::exception_ptr& failure);
// A failure once the editor existed: "Vorlatine stopped".
FailureReport internal_error_report(const std::exception_ptr& failure);
// "Vorlatine stopped" with the internal-error message around the given details.
FailureReport internal_error_report(std::string_view details);
// The display or the window lost once the editor existed: "Vorlatine stopped", saying which went and what became
// of the unsaved work, with the error's own text and the backup or why none was written in the details.
FailureReport lost_window_report(const WindowError& error, const KeptWork& work);
// The window shell's error before the editor existed: "Vorlatine can't start", worded by the kind of error.
FailureReport window_error_report(const WindowError& error);

// What main reports once the shell has returned: nothing after a normal close. `failure` is the error caught
// from the run (null when none); `editor_created` whether the editor was built. A shell error that says what became
// of the work is a lost display or window.
std::optional<FailureReport> run_failure_report(const std::expected<void, WindowError>* shell_result,
                                                const std::exception_ptr& failure, bool editor_created);

// Runs the window shell and catches every failure that unwinds out of it (panic_message tells a FatalError,
// another exception and anything else apart). Returns the report to give, none after a normal close.
template <class Run>
std::optional<FailureReport> run_guarded(Run&& run, const bool& editor_created) {
    std::exception_ptr failure;
    try {
        const std::expected<void, WindowError> result = run();
        return run_failure_report(&result, nullptr, editor_created);
    } catch (...) {
        failure = std::current_exception();
    }
    return run_failure_report(nullptr, failure, editor_created);
}

// Writes "{title}\n\n{message}" to the file, created or truncated. On failure prints
// "Vorlatine: cannot write {path}: {error}\n" on standard error; nothing else is shown.
void write_failure_report(const FailureReport& report, const std::filesystem::path& path);
// Prints "{title}\n{message}\n" on standard error.
void print_failure_report(const FailureReport& report);
// Prints the report, then shows a message box with no parent window and waits until it is closed.
void show_failure_report(const FailureReport& report);
// Whether the report may be shown in a message box: not when the display it would appear on is gone.
enum class ReportBox : bool { Shown, None };
// None after the shell lost its display or its window: a box waits for the user, and until the process ends its
// lock keeps the next start from offering the backup, which the report says is offered.
ReportBox report_box_after(const std::expected<void, WindowError>& shell_result);
// The report file when a test named one, else the user.
void deliver_failure_report(const FailureReport& report, const std::optional<std::filesystem::path>& test_report,
                            ReportBox box = ReportBox::Shown);

// The report of a fatal signal (a fault inside a library, an assertion that aborts), named as the system names it
// ("SIGSEGV"): "Vorlatine can't start" before the editor existed; after it "Vorlatine stopped", which says what
// became of the unsaved work, and so promises a recovery only once this run's `backup` was written; the details
// name it, or say that the changes could not be kept.
FailureReport fatal_signal_report(std::string_view signal, bool editor_created, const std::filesystem::path& backup,
                                  UnsavedWork work);
// Makes a fatal signal end the process with its report, on standard error and, when a test named one, in the
// report file, and with the signal's own exit status. No message box: nothing may wait once a signal has come.
// Once per process, at the start of main.
void install_fatal_signal_report(const std::optional<std::filesystem::path>& test_report);
// Makes the report of a fatal signal from now on the one for these facts; whether the document has unsaved changes
// and whether the backup exists are told when the signal comes (note_unsaved_work). Main thread only.
void prepare_fatal_signal_report(bool editor_created, const std::filesystem::path& backup);

// Flushes the standard streams and ends the process without running static destructors, which could race the
// detached worker threads that may still run.
[[noreturn]] void leave_process(int exit_code);

// The per-frame entry of the frame crash test.
[[noreturn]] void crash_test_frame();
// After a frame: the signal crash tests end the process from inside, Segv by a write where nothing is mapped,
// Abort by std::abort, StackOverflow by a recursion without end. The other crash tests do nothing here.
void crash_test_after_frame(CrashTest test);

}  // namespace vorlatine
