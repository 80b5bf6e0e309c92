/*
 * Owns the X server's CLIPBOARD selection for a test and answers programs that paste from it. The
 * constructor takes the selection through an unmapped window, and a thread then replies to each
 * request on that same connection. While the thread runs, the connection is its alone, so the
 * ownership query opens another. The destructor ends the thread before closing the connection.
 */
#include "support/x_clipboard.hpp"

// Google Test before Xlib, whose macros (None, Bool) would break its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <array>

namespace vorlatine::testing {

namespace {

Display* display_of(void* display) { return static_cast<Display*>(display); }

}  // namespace

XClipboardText::XClipboardText(const std::string& display, std::string text)
    : text_(std::move(text)), display_name_(display) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) {
        ADD_FAILURE() << "no connection to the X server " << display;
        return;
    }
    display_ = x;
    window_ = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    XSetSelectionOwner(x, clipboard, window_, CurrentTime);
    // XSetSelectionOwner returns no verdict, so the server is asked who owns the selection now.
    if (XGetSelectionOwner(x, clipboard) != window_) {
        ADD_FAILURE() << "the clipboard could not be owned";
        return;
    }
    XFlush(x);
    // Started last: after an earlier return there is no thread, and the destructor skips the join.
    server_ = std::thread([this] { serve(); });
}

XClipboardText::~XClipboardText() {
    stop_ = true;
    if (server_.joinable()) server_.join();
    if (display_ != nullptr) XCloseDisplay(display_of(display_));
}

bool XClipboardText::still_owned() const {
    Display* x = XOpenDisplay(display_name_.c_str());
    if (x == nullptr) return false;
    // With no owner the server answers None, which is 0; without the first test, an object that
    // never made its window would then count as the owner.
    const bool owned = window_ != 0 && XGetSelectionOwner(x, XInternAtom(x, "CLIPBOARD", False)) == window_;
    XCloseDisplay(x);
    return owned;
}

void XClipboardText::serve() {
    Display* x = display_of(display_);
    const Atom targets = XInternAtom(x, "TARGETS", False);
    const std::array<Atom, 2> texts{XInternAtom(x, "UTF8_STRING", False),
                                    XInternAtom(x, "text/plain;charset=utf-8", False)};
    while (!stop_) {
        pollfd fd{ConnectionNumber(x), POLLIN, 0};
        // XPending comes first because events Xlib has already read into its queue no longer make
        // the socket readable. The 20 ms limit lets an idle thread notice `stop_`.
        if (XPending(x) == 0 && poll(&fd, 1, 20) <= 0) continue;
        XEvent event;
        XNextEvent(x, &event);
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = x;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // None tells the requestor it was refused; it stays so for a target other than the three
        // offered.
        reply.xselection.property = None;
        const Atom property = request.property != None ? request.property : request.target;
        if (request.target == targets) {
            std::array<Atom, 3> offered{targets, texts[0], texts[1]};
            // Xlib takes format 32 data as an array of longs, which is how Atom is stored, even
            // where a long has 64 bits.
            XChangeProperty(x, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
            reply.xselection.property = property;
        } else if (std::ranges::find(texts, request.target) != texts.end()) {
            XChangeProperty(x, request.requestor, property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
            reply.xselection.property = property;
        }
        XSendEvent(x, request.requestor, False, 0, &reply);
        // Once the server has taken the reply, keys sent to the requestor afterwards reach it after the text.
        XSync(x, False);
        if (reply.xselection.property != None && request.target != targets) ++handed_out_;
    }
}

}  // namespace vorlatine::testing
