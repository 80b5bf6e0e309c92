/*
 * Runs programs as child processes and looks at their windows from outside, over a separate X
 * connection. ProgramProcess owns the child and keeps its wait status once it has been collected;
 * XConnection polls the server for a window by process id and title, and stops early when the
 * program has ended. PrivateDisplay runs an Xvfb server of its own and keeps the name to connect
 * to. The functions at the end join these into checks: wait for the window, ask it to close,
 * expect exit code 0. The window calls need a connection that did open.
 */
#include "support/window_process.hpp"

#include "support/proc_stat.hpp"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <thread>

extern char** environ;

namespace vorlatine::testing {

namespace {

// The pause between two looks at something that gives no signal of its own, such as a window or a
// file appearing.
constexpr auto poll_interval = std::chrono::milliseconds(20);

// Xlib's default handler ends the process on any error, which would leave the program under test running.
// A window of another test's program may vanish between listing it and reading it; that is no error here.
int ignore_vanished_windows(Display* display, XErrorEvent* error) {
    // Returning from the handler lets the test go on, so the call that failed has to be judged by
    // its own result. Errors other than a vanished window are still printed.
    if (error->error_code != BadWindow && error->error_code != BadDrawable) {
        char text[256] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "X error ignored: %s (request %d)\n", text, error->request_code);
    }
    return 0;
}

// Reads a property of 8-bit or 32-bit items; empty when the window does not have it or has gone.
std::vector<unsigned char> read_property(Display* display, Window window, Atom property, Atom type, int& format,
                                         unsigned long& items) {
    Atom actual_type = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Callers judge the answer by format and items, so both start at 0 and a failed request reads
    // as no property.
    items = 0;
    format = 0;
    // The length counts 32-bit units: room for a 256 x 256 icon and then some.
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, type, &actual_type, &format, &items,
                           &remaining, &data) != Success ||
        data == nullptr) {
        return {};
    }
    // Xlib hands 32-bit items back as longs.
    const std::size_t item_size = format == 32 ? sizeof(long) : static_cast<std::size_t>(format) / 8;
    // The items are copied so that Xlib's block can be freed here. Where a long has 8 bytes, four
    // 32-bit items take 32 bytes, and callers must read them as longs.
    std::vector<unsigned char> bytes(data, data + items * item_size);
    XFree(data);
    return bytes;
}

// _NET_WM_ICON holds pictures one after another: width, height, then width x height ARGB values.
void read_largest_icon(Display* display, Window window, WindowFacts& facts) {
    int format = 0;
    unsigned long items = 0;
    const auto bytes =
        read_property(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, format, items);
    if (format != 32) return;
    const auto* values = reinterpret_cast<const long*>(bytes.data());
    // Each round needs at least the two size values; a shorter rest ends the walk.
    for (unsigned long at = 0; at + 2 <= items;) {
        const auto width = static_cast<unsigned long>(values[at]);
        const auto height = static_cast<unsigned long>(values[at + 1]);
        // A size of zero, or a picture that claims more values than are left, ends the walk and
        // keeps the largest one read so far. A lone 16 x 16 icon has 258 items, and its 256 pixels
        // just fit after the two sizes.
        if (width == 0 || height == 0 || width * height > items - at - 2) return;
        if (width * height > static_cast<unsigned long>(facts.icon_width) * facts.icon_height) {
            facts.icon_width = static_cast<int>(width);
            facts.icon_height = static_cast<int>(height);
            facts.icon_argb.assign(values + at + 2, values + at + 2 + width * height);
        }
        at += 2 + width * height;
    }
}

}  // namespace

ProgramProcess::ProgramProcess(const std::string& program, const std::vector<std::string>& extra_environment,
                               const ProgramLaunch& launch) {
    // The program reads its preferences from the application folder: it gets an empty one of its own, so that
    // the window looks the same whatever this machine's user folder holds. The first entry of a name wins.
    std::vector<std::string> environment(extra_environment);
    // This follows the caller's entries, so a test that passes its own APPDATA overrides the empty
    // folder.
    environment.push_back("APPDATA=" + application_folder_.path().string());
#ifdef VORLATINE_LSAN_SUPPRESSIONS
    // The program's own leak checker needs the list of system-library leaks too.
    environment.emplace_back("LSAN_OPTIONS=suppressions=" VORLATINE_LSAN_SUPPRESSIONS ":print_suppressions=0");
#endif
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    std::vector<char*> envp;
    // The pointers are taken only once the vector has stopped growing, because growth moves the
    // strings and would leave the pointers dangling.
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Both paths become strings before the fork, as the child must not allocate memory.
    const std::string folder = launch.working_folder.string();
    const std::string error_file = launch.standard_error.string();

    // Read before the fork, so that the child can tell whether its parent is still the same
    // process.
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls from here on. The kernel kills the child when the test's thread ends,
        // however it ends; a parent that died before this line is caught by the check after it.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
        // The folder changes before the error file is opened and the program run, so a relative
        // path to either is taken from the new folder.
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        if (!error_file.empty()) {
            // The descriptor opened here closes when the program starts; the copy that dup2 makes
            // does not inherit that flag and stays as standard error.
            const int error_fd = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (error_fd < 0 || dup2(error_fd, STDERR_FILENO) < 0) _exit(127);
        }
        // execve returns only when it fails. The parent then sees a child that started and exited
        // with code 127, not a failed start.
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (child < 0) return;
    pid_ = child;
    // glibc 2.36 declares pidfd_open without C linkage; the system call itself is plain.
    exit_fd_ = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
}

ProgramProcess::~ProgramProcess() {
    // Once the status has been collected, the process id may belong to another process, so it must
    // not be killed by that number again.
    if (started() && !status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        // Waiting after the kill collects the child, which would otherwise stay as a zombie until
        // the test program ends.
        waitpid(pid_, &status, 0);
    }
    if (exit_fd_ >= 0) close(exit_fd_);
}

// Gives the raw wait status, to be read with WIFEXITED and its relatives, or nothing when the
// child is still running at the deadline. A status collected earlier is returned at once.
std::optional<int> ProgramProcess::wait_for_exit(std::chrono::steady_clock::duration deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (started() && !status_) {
        int status = 0;
        // The child is asked before the clock is looked at, so even a deadline of zero notices one
        // that has already ended.
        const pid_t waited = waitpid(pid_, &status, WNOHANG);
        if (waited == pid_) {
            status_ = status;
            break;
        }
        const auto left = until - std::chrono::steady_clock::now();
        if (waited < 0 || left <= std::chrono::steady_clock::duration::zero()) break;
        if (exit_fd_ >= 0) {
            // A pidfd becomes readable when its process ends, so the wait is over at that moment
            // and not at the next poll.
            pollfd exit{exit_fd_, POLLIN, 0};
            // Rounded up: with 0.4 ms left, rounding down would give a timeout of 0 and spin until
            // the deadline.
            poll(&exit, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        } else {
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(poll_interval, left));
        }
    }
    return status_;
}

std::optional<std::chrono::duration<double>> ProgramProcess::cpu_time() const {
    // After the status is collected, the number in /proc may be gone or stand for another process.
    if (!started() || status_) return std::nullopt;
    const std::optional<StatTime> time = read_stat_time("/proc/" + std::to_string(pid_) + "/stat");
    if (!time) return std::nullopt;
    return std::chrono::duration<double>(time->seconds);
}

XConnection::XConnection(const std::string& display) {
    // The handler holds for the whole process, not just this connection, and stays in place after
    // the connection is closed.
    XSetErrorHandler(ignore_vanished_windows);
    // With a null name Xlib takes the display from DISPLAY.
    display_ = XOpenDisplay(display.empty() ? nullptr : display.c_str());
}

XConnection::~XConnection() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<WindowFacts> XConnection::find_window(pid_t pid, const std::string& title) {
    const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", False);
    const Atom name_atom = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8_atom = XInternAtom(display_, "UTF8_STRING", False);
    // Without a window manager the program's windows are children of the root; a window manager puts each into
    // a frame of its own, so the search goes down into windows that belong to no program (frames), nearest the
    // root first. A program's own windows are not searched inside: their inner windows are no windows of the
    // program in this sense.
    std::vector<Window> parents{DefaultRootWindow(display_)};
    std::optional<WindowFacts> found;
    // The list is a queue that grows while it is walked, which gives the search nearest the root
    // first. It is walked by index because push_back may move the elements.
    for (std::size_t next = 0; next < parents.size() && !found; ++next) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // A window that has gone since it was queued is passed over.
        if (XQueryTree(display_, parents[next], &root, &parent, &children, &count) == 0) continue;
        for (unsigned int i = 0; i < count && !found; ++i) {
            const Window window = children[i];
            found = window_facts(window, pid, title, pid_atom, name_atom, utf8_atom);
            int format = 0;
            unsigned long items = 0;
            // No process id on a window marks it as a frame, to be searched in a later round.
            if (read_property(display_, window, pid_atom, XA_CARDINAL, format, items).empty())
                parents.push_back(window);
        }
        if (children != nullptr) XFree(children);
    }
    return found;
}

std::optional<WindowFacts> XConnection::window_facts(unsigned long window, pid_t pid, const std::string& title,
                                                     unsigned long pid_atom, unsigned long name_atom,
                                                     unsigned long utf8_atom) {
    int format = 0;
    unsigned long items = 0;
    const auto owner = read_property(display_, window, pid_atom, XA_CARDINAL, format, items);
    // One item of 32 bits also means that the data is not empty, so reading a long from it is
    // sound.
    if (format != 32 || items != 1 || *reinterpret_cast<const long*>(owner.data()) != pid) return std::nullopt;
    const auto name = read_property(display_, window, name_atom, utf8_atom, format, items);
    // The title must match as a whole; a longer title that merely contains it does not count.
    if (format != 8 || std::string(name.begin(), name.end()) != title) return std::nullopt;
    XWindowAttributes attributes{};
    // The window may have vanished since its properties were read, and then counts as not found.
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return std::nullopt;
    WindowFacts facts;
    facts.id = window;
    facts.width = attributes.width;
    facts.height = attributes.height;
    // A window that is mapped inside an unmapped parent is not viewable either.
    facts.viewable = attributes.map_state == IsViewable;
    XSizeHints hints{};
    long supplied = 0;
    // The minimum size has a meaning only when its flag is set among the hints.
    if (XGetWMNormalHints(display_, window, &hints, &supplied) != 0 && (hints.flags & PMinSize) != 0) {
        facts.min_width = hints.min_width;
        facts.min_height = hints.min_height;
    }
    read_largest_icon(display_, window, facts);
    return facts;
}

std::optional<WindowFacts> XConnection::wait_for_window(ProgramProcess& program, const std::string& title,
                                                        std::chrono::steady_clock::duration deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // The search comes before the checks, so it runs at least once, whatever the deadline.
        if (auto found = find_window(program.pid(), title)) return found;
        if (program.exit_status() || std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(poll_interval);
    }
}

bool XConnection::wait_for_window_gone(ProgramProcess& program, const std::string& title,
                                       std::chrono::steady_clock::duration deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        const std::optional<WindowFacts> found = find_window(program.pid(), title);
        // A window that still exists but is hidden counts as gone too.
        if (!found || !found->viewable) return true;
        // Reached only while the window is still viewable, so an ended program or a passed
        // deadline is a failure here.
        if (program.exit_status() || std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(poll_interval);
    }
}

bool XConnection::wait_for_window_manager(ProgramProcess& manager, std::chrono::steady_clock::duration deadline) {
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        int format = 0;
        unsigned long items = 0;
        // The data itself is not needed: one window id of 32 bits on the root shows that a manager
        // has announced itself.
        read_property(display_, DefaultRootWindow(display_), check, XA_WINDOW, format, items);
        if (format == 32 && items == 1) return true;
        if (manager.exit_status() || std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(poll_interval);
    }
}

void XConnection::set_key_repeat(bool on) {
    if (on)
        XAutoRepeatOn(display_);
    else
        XAutoRepeatOff(display_);
    // Waits until the server has dealt with the request, so that keys sent next meet the new
    // setting. It belongs to the server and lasts until changed back.
    XSync(display_, False);
}

std::string XConnection::held_keys() {
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    std::string held;
    for (int code = 0; code < 256; ++code) {
        // The map has one bit for each of 256 key codes, lowest bit first: code 38 is bit 6 of
        // byte 4.
        if ((keys[code / 8] & (1 << (code % 8))) == 0) continue;
        // Group 0 and level 0 give the symbol without modifiers, so a held letter is named in its
        // plain form whether or not Shift is down.
        const KeySym symbol = XkbKeycodeToKeysym(display_, KeyCode(code), 0, 0);
        const char* name = symbol == NoSymbol ? nullptr : XKeysymToString(symbol);
        if (!held.empty()) held += ", ";
        held += name ? std::string(name) : "keycode " + std::to_string(code);
    }
    return held;
}

std::optional<WindowFrame> XConnection::frame_of(unsigned long window) {
    int format = 0;
    unsigned long items = 0;
    const auto bytes =
        read_property(display_, window, XInternAtom(display_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, format, items);
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = 0;
    // Nothing is returned when no manager has set the extents or the window is gone. The window's
    // own corner is translated to root coordinates, because inside a frame its position is
    // relative to that frame.
    if (format != 32 || items != 4 || XGetWindowAttributes(display_, window, &attributes) == 0 ||
        !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        return std::nullopt;
    // Left, right, top, bottom.
    const auto* extents = reinterpret_cast<const long*>(bytes.data());
    // A 640 x 480 window at (100, 80) with extents 2, 2, 24, 2 has its frame from (98, 56) to
    // (742, 562) and a title 24 high.
    return WindowFrame{.left = x - int(extents[0]),
                       .top = y - int(extents[2]),
                       .right = x + attributes.width + int(extents[1]),
                       .bottom = y + attributes.height + int(extents[3]),
                       .title_height = int(extents[2])};
}

void XConnection::request_close(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // The message a window manager sends for its close button: it asks, and the program itself
    // decides to close the window.
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    // Without the flush the request could stay in Xlib's buffer while the caller waits for the
    // program to exit.
    XFlush(display_);
}

PrivateDisplay::PrivateDisplay() {
    // The server reports its display number through this pipe. Both ends close on exec, and the
    // copy at descriptor 3 is the one the server keeps.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // A server killed outright leaves its socket behind in the X11 socket folder; asked to end, it removes
        // it. So even the end of the test's thread asks.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        // Xvfb writes the display number it chose to this descriptor once it accepts clients.
        ::dup2(report[1], 3);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(report[1]);
    // Without a child there is nothing to wait for, and the name stays empty.
    if (pid_ < 0) {
        ::close(report[0]);
        return;
    }
    exit_fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + window_deadline;
    pollfd ready{report[0], POLLIN, 0};
    // Each poll lasts at most 100 ms, so the deadline is looked at often even when the server
    // stays silent.
    while (std::chrono::steady_clock::now() < deadline && ::poll(&ready, 1, 100) >= 0) {
        if ((ready.revents & (POLLIN | POLLHUP)) == 0) continue;
        char byte = 0;
        // The number comes as text ending in a newline: "99" becomes ":99". The parent has closed
        // its own writing end, so a server that dies early shows as the end of the pipe and does
        // not use up the deadline.
        if (::read(report[0], &byte, 1) != 1 || byte == '\n') break;
        number.push_back(byte);
    }
    ::close(report[0]);
    if (!number.empty()) name_ = ":" + number;
}

PrivateDisplay::~PrivateDisplay() {
    if (pid_ <= 0) return;
    // Time for the server to close its clients and remove its socket and lock file.
    constexpr int grace_milliseconds = 10'000;
    ::kill(pid_, SIGTERM);
    int status = 0;
    bool ended = false;
    if (exit_fd_ >= 0) {
        pollfd exit{exit_fd_, POLLIN, 0};
        // A result of 1 means the server ended within the grace time; 0 is the timeout.
        ended = ::poll(&exit, 1, grace_milliseconds) == 1;
        ::close(exit_fd_);
    }
    if (!ended) {
        ::kill(pid_, SIGKILL);
        // What it could not remove itself.
        if (!name_.empty()) {
            std::error_code ignored;
            // Both files carry the number without its colon: ":99" leads to X99 and .X99-lock.
            std::filesystem::remove("/tmp/.X11-unix/X" + name_.substr(1), ignored);
            std::filesystem::remove("/tmp/.X" + name_.substr(1) + "-lock", ignored);
        }
    }
    ::waitpid(pid_, &status, 0);
}

// The text starts with a semicolon because it is appended to a failure message; it is empty while
// no exit status is known.
std::string describe_exit(ProgramProcess& program) {
    const auto status = program.exit_status();
    if (!status) return "";
    if (WIFEXITED(*status)) return "; the program exited with code " + std::to_string(WEXITSTATUS(*status));
    return "; the program ended by signal " + std::to_string(WTERMSIG(*status));
}

void close_and_expect_clean_exit(XConnection& x, ProgramProcess& program, unsigned long window) {
    x.request_close(window);
    const auto status = program.wait_for_exit(window_deadline);
    ASSERT_TRUE(status.has_value()) << "the program did not exit after the close request";
    // Checked before the exit code, which has a meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(*status)) << "the program ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// An assertion that fails returns from this function alone, so the calling test goes on unless it
// checks for failures itself.
void expect_window_then_clean_exit(XConnection& x, ProgramProcess& program, const std::string& title) {
    ASSERT_TRUE(program.started());
    const auto window = x.wait_for_window(program, title, window_deadline);
    ASSERT_TRUE(window.has_value()) << "no window titled \"" << title << "\" appeared" << describe_exit(program);
    close_and_expect_clean_exit(x, program, window->id);
}

std::optional<DecodedPng> wait_for_screenshot(const std::filesystem::path& shot) {
    // After the deadline the file is still read once, so a picture that never came is answered by
    // read_png_file's own result.
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         !std::filesystem::exists(shot) && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(poll_interval);
    }
    return read_png_file(shot);
}

// Describes the first fault found, or gives an empty string when there is none.
std::string centred_dialog_fault(const DecodedPng& picture, Rgb ground) {
    const std::optional<PixelBox> box = bounding_box(picture, ground);
    if (!box) return "no dialog in the middle of the window";
    const double width = picture.header.width, height = picture.header.height;
    // In an 800 x 600 picture the box must be under 400 wide and under 300 high; a larger one is
    // put down to the backdrop.
    if (box->right - box->left >= width / 2 || box->bottom - box->top >= height / 2)
        return "the dialog's backdrop is missing";
    // The centres may differ by up to 24 pixels each way: a box from 250 to 540 has its centre at
    // 395, 5 off the 400 of an 800 wide picture.
    if (std::abs((box->left + box->right) / 2.0 - width / 2) > 24.0 ||
        std::abs((box->top + box->bottom) / 2.0 - height / 2) > 24.0)
        return "the dialog is not centred";
    return {};
}

void expect_centred_dialog(const DecodedPng& picture, Rgb ground) {
    const std::string fault = centred_dialog_fault(picture, ground);
    EXPECT_TRUE(fault.empty()) << fault;
}

}  // namespace vorlatine::testing
