#include "vorlatine_app/platform/display_x11.hpp"

#include "vorlatine_app/platform/system_input_x11.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <optional>

// For the hook of a connection's close. Last: its min and max macros break the standard headers.
#include <X11/Xlibint.h>

namespace vorlatine {

namespace {

DisplayLostHandler display_lost_handler = nullptr;
WindowLostHandler window_lost_handler = nullptr;

// The watched window and its connection; Xlib may call the error handler on any thread that talks to a display.
std::atomic<Display*> watched_display{nullptr};
std::atomic<::Window> watched_window{0};
std::atomic<const char*> window_end{nullptr};
// The error handler in place before ours: SDL's, or GDK's once GTK has opened its display. Read on whichever
// thread Xlib reports an error on, replaced on the main thread after each dialog.
std::atomic<XErrorHandler> earlier_error_handler{nullptr};

constexpr const char* destroyed_text = "the X server reported it destroyed";
constexpr const char* missing_text = "the X server reported it missing";

int on_fatal_io_error(Display*) {
    if (display_lost_handler != nullptr) display_lost_handler("the X server closed the connection");
    return 0;  // Xlib ends the process when a handler returns
}

// Whether the connection goes to the watched window's X server. SDL has a second connection of its own to it, on
// which a wake from another thread is sent to the window.
bool on_watched_server(Display* display) {
    Display* const watched = watched_display.load();
    return watched != nullptr &&
           (display == watched || std::strcmp(DisplayString(display), DisplayString(watched)) == 0);
}

// What a request naming the window gets once it is gone: BadWindow, BadDrawable for drawing in it, or an
// extension's own error (GLX's GLXBadDrawable or GLXBadWindow for a driver's request of its drawable). A core
// error of another kind that names it (BadMatch for the focus given to a window not shown) says the request was
// wrong, not that the window has gone.
bool finds_the_window_gone(const XErrorEvent& error) {
    const ::Window window = watched_window.load();
    return window != 0 && error.resourceid == window &&
           (error.error_code == BadWindow || error.error_code == BadDrawable ||
            error.error_code >= FirstExtensionError);
}

// Xlib forbids a handler to talk to the display; the window lost handler keeps the work, writes the report and
// ends the process, none of which does.
int on_x_error(Display* display, XErrorEvent* error) {
    if (on_watched_server(display)) {
        const bool window_gone = finds_the_window_gone(*error);
        if (window_gone) {
            const char* none = nullptr;
            window_end.compare_exchange_strong(none, missing_text);
        }
        // Once the window is gone, every later error on its connection is taken to follow from it.
        if (const char* end = window_end.load(); end != nullptr && (window_gone || display == watched_display.load())) {
            if (window_lost_handler != nullptr) window_lost_handler(end);
            return 0;
        }
    }
    const XErrorHandler earlier = earlier_error_handler.load();
    return earlier != nullptr ? earlier(display, error) : 0;
}

// Xlib calls it while it closes the watched window's connection: nothing of the watch may outlive it.
int on_watched_display_closed(Display*, XExtCodes*) {
    watched_display.store(nullptr);
    watched_window.store(0);
    window_end.store(nullptr);
    return 0;
}

// Runs on whichever thread pushes an event (a wake comes from other threads); only the system's own events, which
// the main thread's pumping brings, are looked into.
int on_sdl_event(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) return 1;
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message != nullptr && message->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = message->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == watched_window.load()) {
            const char* none = nullptr;
            window_end.compare_exchange_strong(none, destroyed_text);
        }
    }
    // The input reads X11's own word of each key and button event (platform/input_sdl); no one reads the others.
    return system_input_message(*event).has_value() ? 1 : 0;
}

// The window's X connection and X window; none for a window on any other video system.
std::optional<SDL_SysWMinfo> x_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return info;
}

Display* x_display(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = x_window(window);
    return info ? info->info.x11.display : nullptr;
}

}  // namespace

void set_display_lost_handler(DisplayLostHandler handler) { display_lost_handler = handler; }

void set_window_lost_handler(WindowLostHandler handler) { window_lost_handler = handler; }

void install_display_loss_hook() {
    XSetIOErrorHandler(on_fatal_io_error);
    if (const XErrorHandler earlier = XSetErrorHandler(on_x_error); earlier != on_x_error)
        earlier_error_handler.store(earlier);
}

void watch_for_window_end() {
    // Before the window exists, so that nothing of it is queued yet: SDL may drop what is queued when a filter comes.
    SDL_SetEventFilter(on_sdl_event, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void watch_window(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = x_window(window);
    if (!info) return;
    Display* const display = info->info.x11.display;
    if (XExtCodes* codes = XAddExtension(display))
        XESetCloseDisplay(display, codes->extension, on_watched_display_closed);
    watched_window.store(info->info.x11.window);
    watched_display.store(display);
}

const char* window_destroyed() { return window_end.load(); }

void wait_for_display(SDL_Window* window) {
    if (Display* display = x_display(window)) XSync(display, False);
}

bool display_connection_lost(SDL_Window* window) {
    Display* display = x_display(window);
    if (display == nullptr) return false;
    pollfd connection{.fd = ConnectionNumber(display), .events = POLLIN, .revents = 0};
    if (poll(&connection, 1, 0) <= 0) return false;
    if ((connection.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    // Readable: a server that went away reads as the end of the stream, without taking the pending bytes of a
    // live one.
    char next = 0;
    return recv(connection.fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace vorlatine
