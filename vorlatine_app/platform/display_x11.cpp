#include "vorlatine_app/platform/display_x11.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>

namespace vorlatine {

namespace {

DisplayLostHandler display_lost_handler = nullptr;

int on_fatal_io_error(Display*) {
    if (display_lost_handler != nullptr) display_lost_handler("the X server closed the connection");
    return 0;  // Xlib ends the process when a handler returns
}

// The window's X connection; none for a window on any other video system.
Display* x_display(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

}  // namespace

void set_display_lost_handler(DisplayLostHandler handler) { display_lost_handler = handler; }

void install_display_loss_hook() { XSetIOErrorHandler(on_fatal_io_error); }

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
