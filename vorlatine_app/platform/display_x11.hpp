#pragma once
// The X server behind the window: waiting for it, and what happens when it goes away.
struct SDL_Window;

namespace vorlatine {

// Ends the process after a lost display; it must not return.
using DisplayLostHandler = void (*)(const char* details);

// True once the X server has closed the window's connection. SDL goes on waiting on a closed connection without
// a word, so the shell looks before each wait. False for a window on any other video system.
bool display_connection_lost(SDL_Window* window);

// Returns once the X server has handled every request sent so far, the last frame's picture included; at once for
// a window on any other video system.
void wait_for_display(SDL_Window* window);

// The handler that Xlib's fatal I/O error is to end through (in place of Xlib's own exit without a word).
void set_display_lost_handler(DisplayLostHandler handler);
// Puts that handler in place as Xlib's I/O error handler, which is process-wide: the shell calls it once its
// window exists, and again whenever GTK may have put its own in place (once GTK has opened its display, and when a
// native dialog returns).
void install_display_loss_hook();

}  // namespace vorlatine
