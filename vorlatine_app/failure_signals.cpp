#include "vorlatine_app/failure_signals.hpp"

#include <fmt/format.h>

#include <csignal>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace vorlatine {

namespace {

struct FatalSignal {
    int number;
    const char* name;
};

constexpr FatalSignal fatal_signals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"},
};

// Read by the handler only; set once before any handler is installed.
std::optional<std::filesystem::path> signal_report_path;
std::shared_ptr<const bool> signal_editor_created;

// Room for the report's formatting and the message box's first calls after an overflow of the thread's stack.
alignas(16) char signal_stack[256 * 1024];

void report_fatal_signal(int signal_number) {
    // The handler was reset on entry (SA_RESETHAND): a fault while reporting ends the process as the system does.
    deliver_failure_report(fatal_signal_report(signal_number, signal_editor_created && *signal_editor_created),
                           signal_report_path);
    leave_process(1);
}

}  // namespace

FailureReport fatal_signal_report(int signal_number, bool editor_created) {
    const char* name = "signal";
    for (const FatalSignal& s : fatal_signals)
        if (s.number == signal_number) name = s.name;
    const std::string details = fmt::format("fatal signal {} ({})", name, strsignal(signal_number));
    if (editor_created) return internal_error_report(details);
    return start_failure_report(std::make_exception_ptr(std::runtime_error(details)));
}

void install_fatal_signal_report(std::optional<std::filesystem::path> test_report,
                                 std::shared_ptr<const bool> editor_created) {
    static std::once_flag installed;
    std::call_once(installed, [&] {
        signal_report_path = std::move(test_report);
        signal_editor_created = std::move(editor_created);
        stack_t stack{};
        stack.ss_sp = signal_stack;
        stack.ss_size = sizeof signal_stack;
        const bool own_stack = sigaltstack(&stack, nullptr) == 0;
        struct sigaction action {};
        action.sa_handler = report_fatal_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER | (own_stack ? SA_ONSTACK : 0);
        for (const FatalSignal& s : fatal_signals) sigaction(s.number, &action, nullptr);
    });
}

}  // namespace vorlatine
