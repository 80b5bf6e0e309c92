#pragma once

// Runs the real program as a child process and talks to its window through an X server: the one DISPLAY names
// or a private one of the test's own.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/png_decode.hpp"
#include "support/temp_folder.hpp"

// Xlib's display record, declared as Xlib does so that this header needs no X11 include.
struct _XDisplay;

namespace vorlatine::testing {

// Long enough for a sanitizer build on a busy machine; the tests never wait longer than needed.
inline constexpr auto window_deadline = std::chrono::seconds(60);

// The title of the window of a new, unsaved document.
inline const std::string untitled_title = "Untitled \u2014 Vorlatine";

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
// and go on the shared server, and each exposes or refocuses the windows below it). It never outlives the
// test, and it is stopped the way that lets it remove its socket: asked first, killed only when it does not
// end in time. `name` is empty when it could not start. The test's own DISPLAY stays as it was: the programs
// and connections that are to use this server are given its name.
class PrivateDisplay {
public:
    PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    ~PrivateDisplay();

    // ":<number>", for DISPLAY.
    const std::string& name() const { return name_; }
    // The entry of a program's environment that puts it on this server.
    std::string environment() const { return "DISPLAY=" + name_; }

private:
    pid_t pid_ = -1;
    int exit_fd_ = -1;
    std::string name_;
};

struct WindowFacts {
    unsigned long id = 0;
    int width = 0;
    int height = 0;
    // From WM_NORMAL_HINTS; 0 when the window sets no minimum.
    int min_width = 0;
    int min_height = 0;
    // Mapped, and so shown, with all its ancestors.
    bool viewable = false;
    // The largest picture of _NET_WM_ICON, as ARGB words; width and height 0 when the window has no icon.
    int icon_width = 0;
    int icon_height = 0;
    std::vector<std::uint32_t> icon_argb;
};

// Where a window manager's frame round a window lies on the screen, and how tall its title bar is.
struct WindowFrame {
    int left = 0;
    int top = 0;
    int right = 0;   // exclusive
    int bottom = 0;  // exclusive
    int title_height = 0;
};

// A connection to the X server of that name (":<number>"; empty: the one DISPLAY names); an empty connection
// when there is none or it is unreachable. Errors about windows that
// vanished while being read (other tests' programs come and go on the same server) are ignored: such a window
// simply does not match.
class XConnection {
public:
    explicit XConnection(const std::string& display = {});
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    ~XConnection();

    bool connected() const { return display_ != nullptr; }
    // Looks for a top-level window of the program whose UTF-8 title is `title`, until the deadline or until
    // the program exits.
    std::optional<WindowFacts> wait_for_window(ProgramProcess& program, const std::string& title,
                                               std::chrono::steady_clock::duration deadline);
    // Waits until the program shows no window of that title (it has none, or none mapped); false at the deadline.
    bool wait_for_window_gone(ProgramProcess& program, const std::string& title,
                              std::chrono::steady_clock::duration deadline);
    // Turns the server's key repeat on or off for every key: a key held down by xdotool repeats as it would
    // on a keyboard.
    void set_key_repeat(bool on);
    // The names of the keys the server holds down now ("Control_L, period"), empty when none: a key left down by
    // one xdotool step changes what every later one types.
    std::string held_keys();
    // True once a window manager runs on the server (it names its check window on the root), false when
    // `manager` ends or the deadline passes first.
    bool wait_for_window_manager(ProgramProcess& manager, std::chrono::steady_clock::duration deadline);
    // The frame the window manager put round the window (from _NET_FRAME_EXTENTS); none without one.
    std::optional<WindowFrame> frame_of(unsigned long window);
    // Asks the window to close the way a window manager does: a WM_DELETE_WINDOW message.
    void request_close(unsigned long window);

private:
    std::optional<WindowFacts> find_window(pid_t pid, const std::string& title);
    // The window's facts when it is the program's window of that title.
    std::optional<WindowFacts> window_facts(unsigned long window, pid_t pid, const std::string& title,
                                            unsigned long pid_atom, unsigned long name_atom, unsigned long utf8_atom);

    ::_XDisplay* display_ = nullptr;
};

// "; the program exited with code N" or "; the program ended by signal N" once it has ended; empty before.
std::string describe_exit(ProgramProcess& program);

// Asks the window to close and expects the program to exit with code 0 within the window deadline. A failure is
// fatal to the calling test: wrap the call in ASSERT_NO_FATAL_FAILURE where more follows.
void close_and_expect_clean_exit(XConnection& x, ProgramProcess& program, unsigned long window);

// Waits for the program's window with that title, then closes it as above.
void expect_window_then_clean_exit(XConnection& x, ProgramProcess& program, const std::string& title);

// The picture the program writes by rename once its first frames are drawn, when it appears before the window
// deadline and reads as the program's PNG.
std::optional<DecodedPng> wait_for_screenshot(const std::filesystem::path& shot);

// A modal layer's backdrop dims the whole window but its dialog: whatever keeps the undimmed `ground` colour
// (the dialog's own ground) lies in a small box in the middle of the picture. Empty when it does, else what
// is wrong.
std::string centred_dialog_fault(const DecodedPng& picture, Rgb ground);
void expect_centred_dialog(const DecodedPng& picture, Rgb ground);

}  // namespace vorlatine::testing
