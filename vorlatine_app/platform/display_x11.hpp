#pragma once
// The X server behind the window: waiting for it, and what happens when it or the window goes away.
struct SDL_Window;

namespace vorlatine {

// Ends the process after a lost display or window; it must not return.
using DisplayLostHandler = void (*)(const char* details);

// True once the X server has closed the window's connection. SDL goes on waiting on a closed connection without
// a word, so the shell looks before each wait. False for a window on any other video system.
bool display_connection_lost(SDL_Window* window);

// Returns once the X server has handled every request sent so far, the last frame's picture included; at once for
// a window on any other video system.
void wait_for_display(SDL_Window* window);

// The handler that Xlib's fatal I/O error is to end through (in place of Xlib's own exit without a word).
void set_display_lost_handler(DisplayLostHandler handler);
// The handler that an X error finding the watched window gone ends the process through, given what the X server
// said of it (see watch_for_window_end).
void set_window_lost_handler(DisplayLostHandler handler);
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
// the system itself (which the shell does not read otherwise) are looked at for it and then discarded. An error
// that finds the window gone, and any error on its connection after its end, ends the process through the window
// lost handler at once: the call that made the request goes on with what the server never sent (Mesa's software
// OpenGL takes a failed request's unset size as the window's and draws out of its buffer). Without a handler the
// error is kept for window_destroyed() as well, and dropped. Once, after SDL has started and before the window
// exists.
void watch_for_window_end();
// Names the window whose end is watched for, once it exists; nothing is watched on any other video system. The
// watch ends when the window's connection closes (SDL closes it when it quits).
void watch_window(SDL_Window* window);
// What the X server said of the watched window once it has gone; null while it exists.
const char* window_destroyed();

}  // namespace vorlatine
