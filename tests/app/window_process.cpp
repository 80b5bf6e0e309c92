/*
 * Starts a program as a child process and, through Xlib, finds its window by process id and title,
 * reads the window's sizes and asks it to close. ProgramProcess keeps the child's pid and, once
 * the child is reaped, its wait status. That stored status stops any later waitpid or kill, since
 * the system may give a reaped pid to another process. XConnection polls the root window's
 * children and gives up early when ProgramProcess reports an exit. Callers need to check
 * connected() first, because the window calls pass the display to Xlib as it is.
 */
#include "app/window_process.hpp"
#include <cstdlib>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>
#include <csignal>
#include <cstring>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace vorlatine::testing {

namespace {

constexpr auto poll_interval = std::chrono::milliseconds(20);

// Reads a property of 8-bit or 32-bit items; empty when the window does not have it.
std::vector<unsigned char> read_property(Display* display, Window window, Atom property, Atom type, int& format,
                                         unsigned long& items) {
    Atom actual_type = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    items = 0;
    format = 0;
    // The length is counted in 32-bit units, so up to 256 KiB are read. A property of another type
    // comes back with its real format but no items, so the format alone does not prove that a
    // value was read.
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actual_type, &format, &items,
                           &remaining, &data) != Success ||
        data == nullptr) {
        return {};
    }
    // Xlib hands 32-bit items back as longs.
    const std::size_t item_size = format == 32 ? sizeof(long) : static_cast<std::size_t>(format) / 8;
    // The bytes are copied before XFree releases Xlib's buffer. Where long has 8 bytes, one 32-bit
    // item yields 8 bytes here.
    std::vector<unsigned char> bytes(data, data + items * item_size);
    XFree(data);
    return bytes;
}

}  // namespace

ProgramProcess::ProgramProcess(const std::string& program, const std::vector<std::string>& extra_environment) {
    std::vector<std::string> environment(extra_environment);
    // The program reads its preferences from the application folder: give it an empty one of its own, so
    // that the window looks the same whatever this machine's user folder holds. The first entry wins.
    char folder[] = "/tmp/vorlatine-window-test-XXXXXX";
    // mkdtemp writes the final name over the X characters, so `folder` has to be a writable array.
    // The entry goes in front of the caller's and the inherited ones.
    if (mkdtemp(folder) != nullptr) environment.insert(environment.begin(), std::string("APPDATA=") + folder);
#ifdef VORLATINE_LSAN_SUPPRESSIONS
    // The program's own leak checker needs the list of system-library leaks too; earlier entries win.
    environment.emplace_back("LSAN_OPTIONS=suppressions=" VORLATINE_LSAN_SUPPRESSIONS ":print_suppressions=0");
#endif
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    // Pointers are taken only once `environment` is complete. Adding an entry afterwards could
    // move the strings and leave these pointers dangling.
    std::vector<char*> envp;
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string argv0 = program;
    char* argv[] = {argv0.data(), nullptr};
    // posix_spawn returns an error number and leaves the pid unspecified on failure, so it is set
    // back to -1 to make started() false.
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        pid_ = -1;
    }
}

ProgramProcess::~ProgramProcess() {
    // SIGKILL cannot be caught or ignored, so the blocking waitpid ends, and it also reaps the
    // child so that no zombie remains.
    if (started() && !status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

std::optional<int> ProgramProcess::wait_for_exit(std::chrono::steady_clock::duration deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    // The child is checked before the clock, so a zero deadline still makes one check, which
    // exit_status() relies on. With a stored status, or no child at all, the loop is skipped.
    while (started() && !status_) {
        int status = 0;
        const pid_t waited = waitpid(pid_, &status, WNOHANG);
        // With WNOHANG, waitpid returns the pid once the child has ended, 0 while it runs and -1
        // on error. Only the first stores a status.
        if (waited == pid_) {
            status_ = status;
        } else if (waited < 0 || std::chrono::steady_clock::now() >= until) {
            break;
        } else {
            std::this_thread::sleep_for(poll_interval);
        }
    }
    return status_;
}

XConnection::XConnection() : display_(XOpenDisplay(nullptr)) {}

XConnection::~XConnection() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

std::optional<WindowFacts> XConnection::find_window(pid_t pid, const std::string& title) {
    const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", False);
    const Atom name_atom = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8_atom = XInternAtom(display_, "UTF8_STRING", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only direct children of the root window are listed, so a window that a window manager has
    // put inside a frame of its own is not found.
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<WindowFacts> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        int format = 0;
        unsigned long items = 0;
        const auto owner = read_property(display_, children[i], pid_atom, XA_CARDINAL, format, items);
        // The format and count are tested before the data is read, so an empty result is never
        // dereferenced. The value is read as a long because that is how Xlib stores 32-bit items.
        if (format != 32 || items != 1 || *reinterpret_cast<const long*>(owner.data()) != pid) {
            continue;
        }
        const auto name = read_property(display_, children[i], name_atom, utf8_atom, format, items);
        if (format != 8 || std::string(name.begin(), name.end()) != title) {
            continue;
        }
        WindowFacts facts;
        facts.id = children[i];
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, children[i], &attributes) != 0) {
            facts.width = attributes.width;
            facts.height = attributes.height;
        }
        XSizeHints hints{};
        long supplied = 0;
        // The minimum size counts only when the PMinSize flag is set. Otherwise both fields keep
        // their zero defaults.
        if (XGetWMNormalHints(display_, children[i], &hints, &supplied) != 0 && (hints.flags & PMinSize) != 0) {
            facts.min_width = hints.min_width;
            facts.min_height = hints.min_height;
        }
        found = facts;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

std::optional<WindowFacts> XConnection::wait_for_window(ProgramProcess& program, const std::string& title,
                                                        std::chrono::steady_clock::duration deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // The search comes before the exit and deadline checks, so at least one lookup is made
        // even with a zero deadline.
        if (auto found = find_window(program.pid(), title)) {
            return found;
        }
        if (program.exit_status() || std::chrono::steady_clock::now() >= until) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(poll_interval);
    }
}

void XConnection::request_close(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the X server sends the event to the client that created the
    // window. The flush is needed because Xlib buffers requests and no later call may push this
    // one out.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

}  // namespace vorlatine::testing
