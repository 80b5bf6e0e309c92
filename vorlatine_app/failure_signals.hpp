#pragma once

// Fatal signals (a crash inside a library, an assertion that aborts) ending in the failure report rather than
// in silence.

#include <filesystem>
#include <memory>
#include <optional>

#include "vorlatine_app/failure.hpp"

namespace vorlatine {

// The report of a fatal signal: "Vorlatine stopped" once the editor existed, else "Vorlatine can't start",
// naming the signal ("fatal signal SIGSEGV (Segmentation fault)").
FailureReport fatal_signal_report(int signal_number, bool editor_created);

// Makes SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT deliver fatal_signal_report to the test's report file or to
// the user and end the process. The handler runs on a stack of its own, so that a stack overflow is reported
// too, and a second fatal signal while it runs ends the process at once. Once per process.
void install_fatal_signal_report(std::optional<std::filesystem::path> test_report,
                                 std::shared_ptr<const bool> editor_created);

}  // namespace vorlatine
