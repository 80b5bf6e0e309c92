/*
 * Sends fake key, pointer and button events over its own X connection, which must be connected()
 * before any of them is sent. Each public call queues its requests and ends in taken(), which
 * flushes them, waits for the server and gives the time returned.
 */
#include "x_input.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <vector>

namespace vorlatine::bench {

XInput::XInput(const std::string& display, unsigned long window) : window_(window) {
    display_ = XOpenDisplay(display.c_str());
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    // A server without the test extension ends like a failed open, with display_ null, so
    // connected() answers for both.
    if (display_ != nullptr && !XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

XInput::~XInput() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

std::chrono::steady_clock::time_point XInput::chord(std::initializer_list<const char*> keys) {
    std::vector<unsigned int> codes;
    for (const char* key : keys) codes.push_back(XKeysymToKeycode(display_, XStringToKeysym(key)));
    // The last argument is a delay in milliseconds, and CurrentTime is 0: the server handles the
    // event at once.
    for (const unsigned int code : codes) XTestFakeKeyEvent(display_, code, True, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display_, *code, False, CurrentTime);
    return taken();
}

std::chrono::steady_clock::time_point XInput::move(int x, int y) {
    int screen_x = 0;
    int screen_y = 0;
    Window child = 0;
    // Fake motion takes screen coordinates, so the window's place is added at each call: with its
    // origin at (200, 100), move(10, 20) goes to (210, 120).
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &screen_x, &screen_y, &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), screen_x, screen_y, CurrentTime);
    return taken();
}

std::chrono::steady_clock::time_point XInput::button(unsigned int number, bool down) {
    XTestFakeButtonEvent(display_, number, down ? True : False, CurrentTime);
    return taken();
}

std::chrono::steady_clock::time_point XInput::taken() {
    // The reply to a round trip comes after the server has handled every request before it.
    XSync(display_, False);
    return std::chrono::steady_clock::now();
}

}  // namespace vorlatine::bench
