#pragma once

// Runs the real program as a child process and talks to its window through the X server named by DISPLAY.

#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Xlib's display record, declared as Xlib does so that this header needs no X11 include.
struct _XDisplay;

namespace vorlatine::testing {

// Long enough for a sanitizer build on a busy two-core machine; the tests never wait longer than needed.
inline constexpr auto window_deadline = std::chrono::seconds(60);

class ProgramProcess {
public:
    // Starts `program` with the current environment plus `extra_environment` ("NAME=value" entries).
    ProgramProcess(const std::string& program, const std::vector<std::string>& extra_environment);
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;
    // Kills a child that is still running.
    ~ProgramProcess();

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }
    // The raw wait status once the child has exited within the deadline.
    std::optional<int> wait_for_exit(std::chrono::steady_clock::duration deadline);
    // The raw wait status when the child has exited by now.
    std::optional<int> exit_status() { return wait_for_exit(std::chrono::steady_clock::duration::zero()); }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct WindowFacts {
    unsigned long id = 0;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
};

// A connection to the X server; an empty one when DISPLAY is unset or unreachable.
class XConnection {
public:
    XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    ~XConnection();

    bool connected() const { return display_ != nullptr; }
    // Looks for a top-level window of the program whose UTF-8 title is `title`, until the deadline or until
    // the program exits.
    std::optional<WindowFacts> wait_for_window(ProgramProcess& program, const std::string& title,
                                               std::chrono::steady_clock::duration deadline);
    // Asks the window to close the way a window manager does: a WM_DELETE_WINDOW message.
    void request_close(unsigned long window);

private:
    std::optional<WindowFacts> find_window(pid_t pid, const std::string& title);

    ::_XDisplay* display_ = nullptr;
};

}  // namespace vorlatine::testing
