#pragma once
// Lets another thread ask the window shell for a frame at once. The shell sleeps until input arrives or a frame
// it was asked for is due; a thread whose end the interface must take up (a finished backup) wakes it instead of
// the interface drawing frames to look for that end.

#include <functional>
#include <mutex>
#include <utility>

namespace vorlatine {

class WindowWake {
public:
    // `post` asks the shell for a frame; it runs on the waking thread.
    explicit WindowWake(std::function<void()> post) : post_(std::move(post)) {}

    // From any thread; nothing once closed.
    void wake() {
        std::lock_guard lock(mutex_);
        if (post_) post_();
    }
    // The shell's end, before what `post` reaches goes: a wake running now has returned, later ones do nothing.
    void close() {
        std::lock_guard lock(mutex_);
        post_ = nullptr;
    }

private:
    std::mutex mutex_;
    std::function<void()> post_;
};

}  // namespace vorlatine
