#pragma once

// The system's message box for the failure report.

#include <string>

namespace vorlatine {

// An error-level box with the title, the message and one OK button, with no parent window; returns once it
// is closed. Without a display it returns at once.
void show_error_message_box(const std::string& title, const std::string& message);

}  // namespace vorlatine
