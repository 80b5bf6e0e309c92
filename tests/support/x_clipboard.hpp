#pragma once
// A text on the clipboard of a test's X server, as another program that copied it holds it: a connection of
// its own owns the CLIPBOARD selection and hands the text out as UTF-8 until the object ends.
#include <atomic>
#include <string>
#include <thread>

namespace vorlatine::testing {

class XClipboardText {
public:
    // Fails the test when the server cannot be reached or the selection cannot be owned.
    XClipboardText(const std::string& display, std::string text);
    XClipboardText(const XClipboardText&) = delete;
    XClipboardText& operator=(const XClipboardText&) = delete;
    ~XClipboardText();

    // How many times a program has been given the text so far; the X server has passed on each by then.
    int times_handed_out() const { return handed_out_.load(); }
    // Whether the clipboard is still this object's: a program that copies takes it over. Asked of the server on a
    // connection of its own, so it counts every request that a program's later answers came after.
    bool still_owned() const;

private:
    void serve();

    std::string text_;
    std::string display_name_;
    void* display_ = nullptr;
    unsigned long window_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> handed_out_{0};
    std::thread server_;
};

}  // namespace vorlatine::testing
