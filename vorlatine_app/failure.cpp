/*
 * Turns a failure into a titled report and delivers it. An exception that unwinds out of the shell
 * becomes text through panic_message, while a shell error is worded by its kind and by what became
 * of the work; run_failure_report picks between the two. A fatal signal takes another road: its
 * texts are formatted beforehand for each state of the work, and have to be prepared again when
 * the editor or its backup path changes. Delivery goes to a test's file if one was named, else to
 * standard error with or without a message box.
 */
#include "vorlatine_app/failure.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "vorlatine_app/platform/fatal_signals.hpp"
#include "vorlatine_app/shell/message_box.hpp"
#include "vorlatine_core/invariant.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

// "Vorlatine stopped" says what happened, then what became of the unsaved work, then the details.
constexpr std::string_view internal_error_intro = "Vorlatine stopped because of an internal error.";
constexpr std::string_view window_closed_intro = "Vorlatine stopped because another program closed its window.";
constexpr std::string_view display_lost_intro = "Vorlatine stopped because the connection to the display was lost.";
// When what became of the work is not known.
constexpr std::string_view perhaps_kept_text =
    "If your drawing had unsaved changes, Vorlatine will offer to recover them the next time it starts (the last "
    "few seconds may be missing).";
constexpr std::string_view nothing_unsaved_text = "Your drawing had no unsaved changes.";
constexpr std::string_view kept_text =
    "Your unsaved changes are kept in a backup: Vorlatine will offer to recover them the next time it starts.";
// The automatic backup, written at most every few seconds.
constexpr std::string_view kept_earlier_text =
    "Your unsaved changes are kept in a backup: Vorlatine will offer to recover them the next time it starts (the "
    "last few seconds may be missing).";
constexpr std::string_view not_kept_text = "Your unsaved changes could not be kept.";
// This text and opengl_text are format strings filled at run time by window_error_report, so each
// must keep exactly one {} for the error's message.
constexpr std::string_view window_text = "Vorlatine could not open its window.\n\nDetails: {}";
constexpr std::string_view opengl_text =
    "Your computer could not open Vorlatine's window: it needs a graphics driver with OpenGL 2.0 or later.\n"
    "\u2022 Update your graphics card driver.\n\u2022 If you are using Remote Desktop, start Vorlatine on the "
    "computer itself.\n\nDetails: {}";

// Throws instead of returning, so code after a broken invariant never runs. The location is passed
// on explicitly, since the default argument would name this line and not the place of the broken
// invariant.
void raise_broken_invariant(std::string_view what, const std::source_location& where) {
    throw FatalError(std::string(what), where);
}

// The report as a report file holds it, and as standard error shows it.
std::string file_text(const FailureReport& report) { return fmt::format("{}\n\n{}", report.title, report.message); }
std::string printed_text(const FailureReport& report) { return fmt::format("{}\n{}\n", report.title, report.message); }

// The shared layout of every "Vorlatine stopped" report: what happened, the fate of the work on
// the next line, then a blank line and the details.
FailureReport stopped_report(std::string_view intro, std::string_view work, std::string_view details) {
    return {"Vorlatine stopped", fmt::format("{}\n{}\n\nDetails: {}", intro, work, details)};
}

// Nothing is mapped this low (the system keeps the first pages free), and the compiler cannot see the value.
volatile std::uintptr_t unmapped_address = 16;

// Each call goes through a pointer the compiler cannot follow and reads its frame after the call returns, so no
// call turns into a jump and every call keeps its frame on the stack.
std::size_t recurse_without_end(std::size_t depth);
std::size_t (*volatile recurse_deeper)(std::size_t) = recurse_without_end;

std::size_t recurse_without_end(std::size_t depth) {
    // Each call takes at least 1 KiB of stack, so a stack of 8 MiB is used up in fewer than 8192
    // calls. The modulo keeps the index inside the array at any depth: depth 1025 writes element
    // 1.
    volatile char frame[1024] = {};
    frame[depth % sizeof frame] = 1;
    return recurse_deeper(depth + 1) + frame[0];
}

}  // namespace

// Null is tested first because both the UTF-8 check and the string_view need a real string.
// Matching is by case and whole word: "Segv" or "segv " gives None.
CrashTest crash_test_from(const char* value) {
    if (value == nullptr || !is_valid_utf8(value)) return CrashTest::None;
    const std::string_view text(value);
    if (text == "start") return CrashTest::Start;
    if (text == "frame") return CrashTest::Frame;
    if (text == "segv") return CrashTest::Segv;
    if (text == "abort") return CrashTest::Abort;
    if (text == "stack-overflow") return CrashTest::StackOverflow;
    return CrashTest::None;
}

CrashTest crash_test_from_environment() { return crash_test_from(std::getenv("VORLATINE_TEST_CRASH")); }

// The difference between unset and set is what counts later: deliver_failure_report looks only at
// whether a path is present. The value is copied into the path at once, as the storage getenv
// returns may change with the environment.
std::optional<std::filesystem::path> test_report_path_from_environment() {
    const char* value = std::getenv("VORLATINE_TEST_REPORT");
    if (value == nullptr) return std::nullopt;
    return std::filesystem::path(value);
}

// The location is formatted here, while the source_location is at hand, so the error carries plain
// text such as "editor.cpp:12:5" wherever it is caught.
FatalError::FatalError(std::string text, const std::source_location& where)
    : text_(std::move(text)), location_(fmt::format("{}:{}:{}", where.file_name(), where.line(), where.column())) {}

// The default argument in the header is evaluated at the call, so passing it on makes the report
// name the caller's line.
void fatal_error(std::string text, const std::source_location& where) { throw FatalError(std::move(text), where); }

void install_fatal_error_hook() {
    static std::once_flag installed;
    std::call_once(installed, [] { set_invariant_handler(raise_broken_invariant); });
}

std::string panic_message(std::string_view text, const std::optional<std::string>& location) {
    return location ? fmt::format("{} at {}", text, *location) : std::string(text);
}

// Rethrowing is the way to learn the type held by the pointer, which must not be null. FatalError
// has to be caught before std::exception, its base class; in the other order the location would be
// lost from the report.
std::string panic_message(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const FatalError& error) {
        return panic_message(error.text(), error.location());
    } catch (const std::exception& error) {
        return panic_message(error.what(), std::nullopt);
    } catch (...) {
        return panic_message("unknown error", std::nullopt);
    }
}

FailureReport start_failure_report(const std::exception_ptr& failure) {
    return {"Vorlatine can't start", fmt::format("Vorlatine could not start.\n\nDetails: {}", panic_message(failure))};
}

// Nothing is known here about the unsaved work, so the wording stays conditional: "If your drawing
// had unsaved changes".
FailureReport internal_error_report(std::string_view details) {
    return stopped_report(internal_error_intro, perhaps_kept_text, details);
}

FailureReport internal_error_report(const std::exception_ptr& failure) {
    return internal_error_report(panic_message(failure));
}

FailureReport window_error_report(const WindowError& error) {
    std::string_view text = window_text;
    // Each kind is listed and there is no default, so a compiler that checks enum switches can
    // point out a kind added later. The same holds for the switch in report_box_after.
    switch (error.kind) {
        case WindowErrorKind::CreatorFailed:
        case WindowErrorKind::WindowCreation:
        case WindowErrorKind::EventLoop:
        case WindowErrorKind::Fonts:
        case WindowErrorKind::DisplayLost:
        case WindowErrorKind::WindowLost:
            text = window_text;
            break;
        case WindowErrorKind::GlContext:
        case WindowErrorKind::GlPainter:
            text = opengl_text;
            break;
    }
    // The text is chosen at run time, which fmt accepts only through fmt::runtime. The error's
    // message is an argument and not part of the format, so braces in it are printed as they are.
    return {"Vorlatine can't start", fmt::format(fmt::runtime(text), error.message())};
}

// Any kind other than WindowLost is told as a lost display, so call this only for those two;
// run_failure_report does so when the error carries the state of the work.
FailureReport lost_window_report(const WindowError& error, const KeptWork& work) {
    const std::string_view intro = error.kind == WindowErrorKind::WindowLost ? window_closed_intro : display_lost_intro;
    std::string_view told = nothing_unsaved_text;
    std::string details = error.message();
    switch (work.state) {
        case KeptWork::State::NothingUnsaved:
            break;
        case KeptWork::State::BackedUp:
            told = kept_text;
            details += fmt::format("; unsaved changes are backed up in {}", work.backup.string());
            break;
        case KeptWork::State::NotKept:
            told = not_kept_text;
            details += fmt::format("; the unsaved changes could not be kept: {}", work.why);
            break;
    }
    return stopped_report(intro, told, details);
}

// A caught exception is looked at first, then the shell's result; with neither, or with a
// successful result, there is nothing to report. For example, a shell error with the editor built
// but no word on the work becomes an internal error, while the same error before the editor
// existed is a start failure.
std::optional<FailureReport> run_failure_report(const std::expected<void, WindowError>* shell_result,
                                                const std::exception_ptr& failure, bool editor_created) {
    if (failure) return editor_created ? internal_error_report(failure) : start_failure_report(failure);
    if (shell_result == nullptr || shell_result->has_value()) return std::nullopt;
    const WindowError& error = shell_result->error();
    if (!editor_created) return window_error_report(error);
    return error.work ? lost_window_report(error, *error.work) : internal_error_report(error.message());
}

ReportBox report_box_after(const std::expected<void, WindowError>& shell_result) {
    if (shell_result) return ReportBox::Shown;
    switch (shell_result.error().kind) {
        case WindowErrorKind::DisplayLost:
        case WindowErrorKind::WindowLost:
            return ReportBox::None;
        case WindowErrorKind::CreatorFailed:
        case WindowErrorKind::WindowCreation:
        case WindowErrorKind::EventLoop:
        case WindowErrorKind::Fonts:
        case WindowErrorKind::GlContext:
        case WindowErrorKind::GlPainter:
            break;
    }
    return ReportBox::Shown;
}

void write_failure_report(const FailureReport& report, const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // errno is read straight after the failed open, before another call can overwrite it.
    int error = file == nullptr ? errno : 0;
    if (file != nullptr) {
        const std::string text = file_text(report);
        // A short write need not set errno, so EIO stands in for zero; otherwise the failure would
        // pass as success.
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) error = errno != 0 ? errno : EIO;
        // Closing flushes the buffer, so a full disk may show only here. fclose comes first in the
        // condition so that the file is closed even after a failed write, whose error is then
        // kept.
        if (std::fclose(file) != 0 && error == 0) error = errno;
    }
    if (error != 0) {
        std::fprintf(stderr, "Vorlatine: cannot write %s: %s\n", path.c_str(), std::strerror(error));
    }
}

void print_failure_report(const FailureReport& report) {
    std::fputs(printed_text(report).c_str(), stderr);
    std::fflush(stderr);
}

void show_failure_report(const FailureReport& report) {
    // Printed first, because the box waits for the user and the text should be out before that.
    print_failure_report(report);
    show_error_message_box(report.title, report.message);
}

void deliver_failure_report(const FailureReport& report, const std::optional<std::filesystem::path>& test_report,
                            ReportBox box) {
    // A named test file replaces both other outputs, whatever the box setting, so an automated run
    // never waits on a message box.
    if (test_report) {
        write_failure_report(report, *test_report);
    } else if (box == ReportBox::Shown) {
        show_failure_report(report);
    } else {
        print_failure_report(report);
    }
}

FailureReport fatal_signal_report(std::string_view signal, bool editor_created, const std::filesystem::path& backup,
                                  UnsavedWork work) {
    std::string details = fmt::format("fatal signal {}", signal);
    // Before the editor exists there is no work to speak of, so the backup and the work state are
    // ignored.
    if (!editor_created)
        return {"Vorlatine can't start", fmt::format("Vorlatine could not start.\n\nDetails: {}", details)};
    std::string_view told = nothing_unsaved_text;
    switch (work) {
        case UnsavedWork::None:
            break;
        case UnsavedWork::BackedUp:
            // The backup is the last automatic one and not one made at the signal, hence the text
            // that warns of the last few seconds. The details then read "fatal signal SIGSEGV;
            // unsaved changes are backed up in" and the path.
            told = kept_earlier_text;
            details += fmt::format("; unsaved changes are backed up in {}", backup.string());
            break;
        case UnsavedWork::NotKept:
            told = not_kept_text;
            details += "; the last changes could not be kept: no backup of them had been written yet";
            break;
    }
    return stopped_report(internal_error_intro, told, details);
}

void install_fatal_signal_report(const std::optional<std::filesystem::path>& test_report) {
    // The texts are there before the first signal can come.
    prepare_fatal_signal_report(false, {});
    install_fatal_signal_handler(test_report);
}

void prepare_fatal_signal_report(bool editor_created, const std::filesystem::path& backup) {
    // Formatting allocates memory, which is not allowed in a signal handler, so the texts are made
    // ahead of time. The callback captures this function's parameters by reference and must
    // therefore not be called after this function has returned.
    prepare_fatal_signal_texts(
        [&](std::string_view signal, UnsavedWork work) {
            const FailureReport report = fatal_signal_report(signal, editor_created, backup, work);
            return FatalSignalTexts{printed_text(report), file_text(report)};
        },
        backup);
}

// std::_Exit need not flush stdio buffers, so without these two calls buffered output could be
// lost.
void leave_process(int exit_code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exit_code);
}

void crash_test_frame() { fatal_error("VORLATINE_TEST_CRASH=frame"); }

void crash_test_after_frame(CrashTest test) {
    switch (test) {
        case CrashTest::Segv:
            *reinterpret_cast<volatile char*>(unmapped_address) = 1;
            break;
        case CrashTest::Abort:
            // std::abort does not return, so this case needs no break.
            std::abort();
        case CrashTest::StackOverflow:
            (void)recurse_without_end(0);
            break;
        case CrashTest::Start:
        case CrashTest::Frame:
        case CrashTest::None:
            break;
    }
}

}  // namespace vorlatine
