// The watch of the main window's end, against a real X server: the window destroyed by another client, then a
// request naming it on another connection of SDL's, as a wake from another thread sends one.
#include "vorlatine_app/platform/display_x11.hpp"

// Before X11's headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace vorlatine {
namespace {

// In a child of its own, so that neither SDL nor the process-wide X handlers outlive it: 0 when the watch saw the
// end and the process lived on, 3 when it lived on without seeing it, 4 when it could not set up; Xlib's own
// handler would have ended it with 1.
int watch_a_window_destroyed_and_then_named() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 4;
    install_display_loss_hook();
    watch_for_window_end();
    SDL_Window* window = SDL_CreateWindow("watched", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (window == nullptr) return 4;
    watch_window(window);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 4;
    const ::Window xwindow = info.info.x11.window;

    Display* other_client = XOpenDisplay(nullptr);
    Display* second_connection = XOpenDisplay(nullptr);
    if (other_client == nullptr || second_connection == nullptr) return 4;
    XDestroyWindow(other_client, xwindow);
    XSync(other_client, False);
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = xwindow;
    wake.xclient.format = 32;
    XSendEvent(second_connection, xwindow, False, NoEventMask, &wake);
    XSync(second_connection, False);
    return window_destroyed() != nullptr ? 0 : 3;
}

TEST(WindowEndWatch, AWindowNamedOnAnotherConnectionOnceDestroyedIsSeenGoneAndTheProcessLivesOn) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(watch_a_window_destroyed_and_then_named());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: Xlib's handler ended the process; 3: the end went unseen";
}

}  // namespace
}  // namespace vorlatine
