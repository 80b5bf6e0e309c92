#pragma once
// A window wake that counts the wakes it is given, for a test to wait on in place of the window shell.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "vorlatine_app/shell/window_wake.hpp"

namespace vorlatine::testing {

class CountedWakes {
public:
    // `observe` runs on the waking thread at each wake, before it counts.
    explicit CountedWakes(std::function<void()> observe = {})
        : observe_(std::move(observe)), wake_(std::make_shared<WindowWake>([this] { arrive(); })) {}
    CountedWakes(const CountedWakes&) = delete;
    CountedWakes& operator=(const CountedWakes&) = delete;
    // A thread that outlives the test wakes nothing.
    ~CountedWakes() { wake_->close(); }

    const std::shared_ptr<WindowWake>& wake() const { return wake_; }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }
    // Waits, up to a deadline that a passing test never reaches, until `count` wakes have arrived in all.
    bool wait_for(int count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(60), [&] { return count_ >= count; });
    }

private:
    void arrive() {
        if (observe_) observe_();
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        arrived_.notify_all();
    }

    std::function<void()> observe_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    int count_ = 0;
    std::shared_ptr<WindowWake> wake_;
};

}  // namespace vorlatine::testing
