#pragma once
// The input a person gives, sent to an X server through its test extension as a keyboard and a mouse would send
// it. Each call returns once the server has taken the events, with the time it had: the input's time for a
// measurement of what answers it.
#include <chrono>
#include <initializer_list>
#include <string>

struct _XDisplay;

namespace vorlatine::bench {

class XInput {
public:
    // A connection to the server of that name (":<number>") that moves the pointer over `window`.
    XInput(const std::string& display, unsigned long window);
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;
    ~XInput();

    bool connected() const { return display_ != nullptr; }
    // Presses the keys in order and lets them go in reverse: {"Control_L", "a"} is Ctrl+A.
    std::chrono::steady_clock::time_point chord(std::initializer_list<const char*> keys);
    // To that point of the window.
    std::chrono::steady_clock::time_point move(int x, int y);
    // Mouse button 1 (left), 2 (middle) or 3 (right) down or up where the pointer is.
    std::chrono::steady_clock::time_point button(unsigned int number, bool down);

private:
    std::chrono::steady_clock::time_point taken();

    ::_XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace vorlatine::bench
