#pragma once

// The window shell: one SDL2 window with an OpenGL 3 context running Dear ImGui. It owns the event loop and
// calls the application's per-frame update on the main thread. Frames are built on input and on request only, and
// drawn only when they show something new.

#include "vorlatine_app/shell/shell.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace vorlatine {

enum class WindowErrorKind : std::uint8_t {
    CreatorFailed,   // the application creator returned an error
    WindowCreation,  // the system could not create the window
    EventLoop,       // the video and event system could not start
    GlContext,       // no OpenGL context of a usable version
    GlPainter,       // the GUI's OpenGL renderer could not start
    Fonts,           // the interface fonts could not be read
    DisplayLost,     // the display server closed the window's connection
    WindowLost,      // another program destroyed the window
};

struct WindowError {
    WindowErrorKind kind;
    std::string details;
    // After a lost display or window once the application existed: what it did with its unsaved work.
    std::optional<KeptWork> work = std::nullopt;

    std::string message() const;
};

// Opens the window, calls `create` once, then runs frames until the window closes. Returns when the window
// has closed; an error when the window or the application could not be made, or when the display or the window
// went, once the application has kept its work.
std::expected<void, WindowError> run_window(const WindowOptions& options, const AppCreator& create);

// Ends the process after a lost display or window that Xlib found inside a call, from which nothing returns to the
// run loop; it must not return.
using DisplayLostEnd = void (*)(const WindowError& error);
// Makes such a loss end through `end` (a DisplayLost or WindowLost error) on the thread that calls this, the one
// that runs the window, once the running application has kept its work. Another thread that finds the display lost
// (a wake talks to the display) waits for the process to end, and one whose request finds the window gone goes on:
// the work is the window thread's to keep, which finds the loss too. Once, at the start of main.
void set_display_lost_end(DisplayLostEnd end);

}  // namespace vorlatine
