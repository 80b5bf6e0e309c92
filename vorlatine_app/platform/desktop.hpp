#pragma once

// The window shell: one SDL2 window with an OpenGL 3 context running Dear ImGui. It owns the event loop and
// calls the application's per-frame update on the main thread. Frames are built on input and on request only, and
// drawn only when they show something new.

#include "vorlatine_app/shell/shell.hpp"

#include <cstdint>
#include <expected>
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

    std::string message() const;
};

// Opens the window, calls `create` once, then runs frames until the window closes. Returns when the window
// has closed; an error when the window or the application could not be made.
std::expected<void, WindowError> run_window(const WindowOptions& options, const AppCreator& create);

}  // namespace vorlatine
