#pragma once
// What main hands the application creator, the creator itself, and the window
// options of a start.
#include <filesystem>
#include <memory>
#include <optional>

#include "vorlatine_app/autosave/autosave.hpp"
#include "vorlatine_app/editor/preferences.hpp"
#include "vorlatine_app/failure.hpp"
#include "vorlatine_app/shell/shell.hpp"

namespace vorlatine {

// Moved into the creator, which runs once.
struct StartupArgs {
    Preferences preferences;
    std::optional<std::filesystem::path> preferences_file;  // none without an application folder
    std::optional<std::filesystem::path> startup_file;      // absolute
    // Set once the editor exists; main reads it after the shell has returned.
    // Everything runs on the main thread, so no atomic is needed.
    std::shared_ptr<bool> editor_created;
    CrashTest crash_test = CrashTest::None;
    // Seconds of GUI time between the autosave's checks; the program keeps the usual interval.
    double autosave_interval = vorlatine::autosave_interval;
};

// The first command-line argument joined to the current folder (an absolute
// one stays); none for no argument or an empty one. The file is not looked at.
std::optional<std::filesystem::path> startup_file_from_arguments(int argc, const char* const* argv);

// Title "Vorlatine", the icon, the saved size (or 1240 x 820) and maximized
// flag, and the built-in fonts read while the window opens; a crash-test run's
// window is hidden.
WindowOptions startup_window_options(const Preferences& preferences, CrashTest crash_test);

// Builds the editor once the window exists and hands it to the shell, and from
// then on a fatal signal reports that Vorlatine stopped, naming the backup once
// one was written while the document has unsaved changes (told after every
// frame). With the frame crash test its per-frame entry is the crash instead; the
// signal crash tests end the process after the first frame.
std::unique_ptr<App> create_editor(StartupArgs args, const CreationContext& creation);

}  // namespace vorlatine
