#pragma once
// The X server behind the window: waiting for it, and what happens when it or the window goes away.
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
// What an X error finding the watched window gone is handed to, with what the X server said of it (see
// watch_for_window_end). On the thread that runs the window it ends the process and does not return; on any other
// (a wake sent from another thread names the window) it returns, the error is dropped, and the window's thread finds
// the end at its next look.
using WindowLostHandler = void (*)(const char* details);
void set_window_lost_handler(WindowLostHandler handler);
// Puts the first handler in place as Xlib's I/O error handler, and the watch of the window's end (below) as its
// error handler; both are process-wide. The shell calls it once SDL has started, and again whenever GTK may have
// put its own in place (once GTK has opened its display, and when a native dialog returns). Errors that are not
// about the watched window go on to the error handler that was in place before: SDL's, which hands them to Xlib's
// default (the process's end with the error's bare name), or GDK's once a dialog has opened GTK.
void install_display_loss_hook();

// Another X client can destroy the window while the connection lives on. SDL then says nothing, Xlib's default
// error handler ends the process with a bare "BadWindow" at the next request that names the window, and GDK's
// (once a file dialog has opened GTK) drops the error, leaving a process without a window. From this call on the
// X server's word of the window's end is taken. Its DestroyNotify is kept for window_destroyed(): SDL's events of
// the system itself are looked at for it and then discarded, but for those of keys and buttons, which the input
// reads (platform/input_sdl). An error that finds the window gone, and any error on its connection after its end,
// is kept for window_destroyed() too and goes to the window lost handler at once, which on the window's thread ends
// the process there: the call that made the request would go on with what the server never sent (Mesa's software
// OpenGL takes a failed request's unset size as the window's and draws out of its buffer). Once, after SDL has
// started and before the window exists.
void watch_for_window_end();
// Names the window whose end is watched for, once it exists; nothing is watched on any other video system. The
// watch ends when the window's connection closes (SDL closes it when it quits).
void watch_window(SDL_Window* window);
// What the X server said of the watched window once it has gone; null while it exists.
const char* window_destroyed();

}  // namespace vorlatine
