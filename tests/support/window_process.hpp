#pragma once

// Runs the real program as a child process and talks to its window through the X server named by DISPLAY.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.hpp"

// Xlib's display record, declared as Xlib does so that this header needs no X11 include.
struct _XDisplay;

namespace vorlatine::testing {

// Long enough for a sanitizer build on a busy machine; the tests never wait longer than needed.
inline constexpr auto window_deadline = std::chrono::seconds(60);

// How to start the program beyond its environment.
struct ProgramLaunch {
    // After the program's name.
    std::vector<std::string> arguments;
    // Empty: the test's own.
    std::filesystem::path working_folder;
    // A file that takes the program's standard error; empty: the test's own.
    std::filesystem::path standard_error;
};

// The program never outlives the test: it is killed when the test's thread ends by any path (even a crash of
// the test program) and by the destructor. It gets an empty application folder of its own, removed afterwards.
class ProgramProcess {
public:
    // Starts `program` with the current environment plus `extra_environment` ("NAME=value" entries, which win).
    ProgramProcess(const std::string& program, const std::vector<std::string>& extra_environment,
                   const ProgramLaunch& launch = {});
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;
    // Kills a child that is still running and waits for it.
    ~ProgramProcess();

    pid_t pid() const { return pid_; }
    // The program's application folder (APPDATA), empty at start unless the test fills it.
    const std::filesystem::path& application_folder() const { return application_folder_.path(); }
    bool started() const { return pid_ > 0; }
    // The raw wait status once the child has exited within the deadline.
    std::optional<int> wait_for_exit(std::chrono::steady_clock::duration deadline);
    // The raw wait status when the child has exited by now.
    std::optional<int> exit_status() { return wait_for_exit(std::chrono::steady_clock::duration::zero()); }
    // User plus system time the child has used so far; none once it has been reaped.
    std::optional<std::chrono::duration<double>> cpu_time() const;

private:
    TempFolder application_folder_;
    pid_t pid_ = -1;
    // Becomes readable when the child exits, so waiting blocks instead of polling.
    int exit_fd_ = -1;
    std::optional<int> status_;
};

// An Xvfb server of the test's own, for a test that other tests' windows must not disturb (their windows come
// and go on the shared server, and each exposes or refocuses the windows below it). Started with the same
// never-outlive rule as the program; `name` is empty when it could not start.
class PrivateDisplay {
public:
    PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    ~PrivateDisplay();

    // ":<number>", for DISPLAY.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

struct WindowFacts {
    unsigned long id = 0;
    int width = 0;
    int height = 0;
    // From WM_NORMAL_HINTS; 0 when the window sets no minimum.
    int min_width = 0;
    int min_height = 0;
    // The largest picture of _NET_WM_ICON, as ARGB words; width and height 0 when the window has no icon.
    int icon_width = 0;
    int icon_height = 0;
    std::vector<std::uint32_t> icon_argb;
};

// A connection to the X server; an empty one when DISPLAY is unset or unreachable. Errors about windows that
// vanished while being read (other tests' programs come and go on the same server) are ignored: such a window
// simply does not match.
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
