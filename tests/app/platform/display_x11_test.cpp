// The watch of the main window's end, against a real X server: which errors end the process as the window's loss
// and which go on to the error handler that was in place before. Each case runs in a process started afresh, so
// that neither SDL nor the process-wide X handlers of the tests before it reach it, and ends it through one of
// the two handlers, each of which says so on standard error.
#include "vorlatine_app/platform/display_x11.hpp"

// Before X11's headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

// For a request of GLX's own. Last: Xlibint's min and max macros break the standard headers.
#include <X11/Xlibint.h>
// After the protocol types that Xlibint brings.
#include <GL/glxproto.h>

namespace vorlatine {
namespace {

[[noreturn]] void end_as_the_window_lost(const char* details) {
    std::fprintf(stderr, "the window lost handler: %s\n", details);
    std::_Exit(0);
}

int end_in_the_earlier_handler(Display*, XErrorEvent* error) {
    std::fprintf(stderr, "the earlier handler: error %d naming %#lx\n", error->error_code, error->resourceid);
    std::_Exit(0);
}

[[noreturn]] void end_for(const char* reason) {
    std::fprintf(stderr, "%s\n", reason);
    std::_Exit(0);
}

struct XWindow {
    Display* display;
    ::Window id;
};

XWindow x_window_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        end_for("no X11 window could be made");
    return {info.info.x11.display, info.info.x11.window};
}

// As the shell starts: SDL, the watch's handlers over the case's own earlier one, and then the window, watched.
SDL_Window* start_watching(Uint32 window_flags) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) end_for("SDL could not start");
    XSetErrorHandler(end_in_the_earlier_handler);
    set_window_lost_handler(end_as_the_window_lost);
    install_display_loss_hook();
    watch_for_window_end();
    SDL_Window* window = SDL_CreateWindow("watched", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | window_flags);
    watch_window(window);
    // What SDL has sent of the window is handled before the case acts, so that only the case's request fails.
    XSync(x_window_of(window).display, False);
    return window;
}

// Another X client's window, destroyed at once: its id names nothing any more.
::Window a_destroyed_window_of_another_client() {
    Display* other_client = XOpenDisplay(nullptr);
    if (other_client == nullptr) end_for("no other connection could be opened");
    const ::Window window = XCreateSimpleWindow(other_client, DefaultRootWindow(other_client), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(other_client, window);
    XSync(other_client, False);
    return window;
}

void destroy_by_another_client(::Window window) {
    Display* other_client = XOpenDisplay(nullptr);
    if (other_client == nullptr) end_for("no other connection could be opened");
    XDestroyWindow(other_client, window);
    XSync(other_client, False);
}

// A wake as SDL sends one from another thread, on a connection of its own.
void send_a_wake_on_another_connection(::Window window) {
    Display* connection = XOpenDisplay(nullptr);
    if (connection == nullptr) end_for("no other connection could be opened");
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = window;
    wake.xclient.format = 32;
    XSendEvent(connection, window, False, NoEventMask, &wake);
    XSync(connection, False);
}

// A request of GLX's own that names the window as a GLX window: the server answers with GLXBadWindow, an error
// code of the extension's, naming it.
void send_a_glx_request_naming(const XWindow& window) {
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    if (!XQueryExtension(window.display, "GLX", &opcode, &first_event, &first_error)) end_for("the server has no GLX");
    LockDisplay(window.display);
    auto* request =
        static_cast<xGLXDestroyWindowReq*>(_XGetRequest(window.display, X_GLXDestroyWindow, sz_xGLXDestroyWindowReq));
    request->reqType = static_cast<CARD8>(opcode);
    request->glxCode = X_GLXDestroyWindow;
    request->glxwindow = static_cast<CARD32>(window.id);
    UnlockDisplay(window.display);
    XSync(window.display, False);
}

void name_the_destroyed_window_on_another_connection() {
    const XWindow window = x_window_of(start_watching(0));
    destroy_by_another_client(window.id);
    send_a_wake_on_another_connection(window.id);
}

void name_the_destroyed_window_in_a_glx_request() {
    const XWindow window = x_window_of(start_watching(0));
    destroy_by_another_client(window.id);
    send_a_glx_request_naming(window);
}

// The first drawing after a swap asks the server for the window's size, which Mesa's software OpenGL takes from
// the failed request unset.
void draw_a_frame_on_the_destroyed_window() {
    // The drawing threads of Mesa's software driver are of no use here.
    setenv("LP_NUM_THREADS", "0", 1);
    SDL_Window* window = start_watching(SDL_WINDOW_OPENGL);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr || SDL_GL_MakeCurrent(window, context) != 0) end_for("no OpenGL context could be made");
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    destroy_by_another_client(x_window_of(window).id);
    glClear(GL_COLOR_BUFFER_BIT);
    end_for("the frame went on to draw on the destroyed window");
}

void name_another_clients_destroyed_window() {
    const XWindow window = x_window_of(start_watching(0));
    XMapWindow(window.display, a_destroyed_window_of_another_client());
    XSync(window.display, False);
}

// The server answers BadMatch, naming the window, which lives on.
void give_the_focus_to_the_hidden_window() {
    const XWindow window = x_window_of(start_watching(0));
    XSetInputFocus(window.display, window.id, RevertToNone, CurrentTime);
    XSync(window.display, False);
}

// As a second start in the same process would: SDL closes the first window's connection when it quits (and puts
// Xlib's error handler back), the next start puts the watch's in place again, and a request naming the next window,
// not watched yet, fails. The server may give it the id the first one had: the watch must neither take the error
// for the first window's end nor read the closed connection.
void name_the_next_window_after_the_first_ones_display_closed() {
    SDL_DestroyWindow(start_watching(0));
    SDL_Quit();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) end_for("SDL could not start again");
    XSetErrorHandler(end_in_the_earlier_handler);
    install_display_loss_hook();
    send_a_glx_request_naming(x_window_of(SDL_CreateWindow("next", 0, 0, 64, 64, SDL_WINDOW_HIDDEN)));
}

struct WatchCase {
    const char* name;
    void (*act)();
};

void PrintTo(const WatchCase& watch_case, std::ostream* out) { *out << watch_case.name; }

class WindowEndWatch : public ::testing::TestWithParam<WatchCase> {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
        // The case's process is started afresh, not forked from this one with its SDL and its handlers.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    static void run_to_its_end(void (*act)()) {
        act();
        end_for("the process went on");
    }
};

std::string case_name(const ::testing::TestParamInfo<WatchCase>& info) { return info.param.name; }

class WindowEndWatchEnd : public WindowEndWatch {};

TEST_P(WindowEndWatchEnd, EndsTheProcessThroughTheWindowLostHandler) {
    EXPECT_EXIT(run_to_its_end(GetParam().act), ::testing::ExitedWithCode(0),
                "the window lost handler: the X server reported it missing");
}

INSTANTIATE_TEST_SUITE_P(
    ErrorsFindingTheWindowGone, WindowEndWatchEnd,
    ::testing::Values(WatchCase{"DestroyedWindowNamedOnAnotherConnection",
                                name_the_destroyed_window_on_another_connection},
                      WatchCase{"DestroyedWindowNamedInAGlxRequest", name_the_destroyed_window_in_a_glx_request},
                      WatchCase{"FrameDrawnOnTheDestroyedWindow", draw_a_frame_on_the_destroyed_window}),
    case_name);

class WindowEndWatchOther : public WindowEndWatch {};

TEST_P(WindowEndWatchOther, ReachesTheEarlierHandler) {
    EXPECT_EXIT(run_to_its_end(GetParam().act), ::testing::ExitedWithCode(0), "the earlier handler: error ");
}

INSTANTIATE_TEST_SUITE_P(
    ErrorsNotAboutTheWindowsEnd, WindowEndWatchOther,
    ::testing::Values(WatchCase{"AnotherClientsDestroyedWindowNamed", name_another_clients_destroyed_window},
                      WatchCase{"FocusGivenToTheHiddenWindow", give_the_focus_to_the_hidden_window},
                      WatchCase{"NextWindowNamedAfterTheFirstOnesDisplayClosed",
                                name_the_next_window_after_the_first_ones_display_closed}),
    case_name);

}  // namespace
}  // namespace vorlatine
