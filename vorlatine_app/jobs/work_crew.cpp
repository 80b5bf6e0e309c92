/*
 * Shares a batch of indexed work items between the calling thread and a fixed set of helper
 * threads. run publishes the batch under the mutex, wakes the helpers and works as member 0
 * itself; all members draw the next index in take_part, which releases the lock while an item
 * runs.
 */
#include "vorlatine_app/jobs/work_crew.hpp"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

namespace vorlatine {

WorkCrew::WorkCrew(std::size_t helpers) {
    helpers_.reserve(helpers);
    for (std::size_t member = 1; member <= helpers; ++member) {
        try {
            helpers_.emplace_back([this, member] { serve(member); });
        } catch (const std::system_error&) {
            break;  // the work is shared among the threads there are, the caller at the least
        }
    }
}

WorkCrew::~WorkCrew() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

void WorkCrew::take_part(std::unique_lock<std::mutex>& lock, std::size_t member) {
    while (next_ < count_) {
        const std::size_t index = next_++;
        ++running_;
        lock.unlock();
        std::exception_ptr failed;
        try {
            (*work_)(index, member);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        if (failed) {
            // The rest of the batch is dropped; the caller gets the first failure.
            if (!failure_) failure_ = failed;
            next_ = count_;
        }
        if (--running_ == 0 && next_ == count_) done_.notify_all();
    }
}

void WorkCrew::serve(std::size_t member) {
    std::unique_lock lock(mutex_);
    std::uint64_t seen = 0;
    for (;;) {
        // Comparing batch numbers keeps a helper from taking a finished batch for a new one. A
        // helper that wakes late finds next_ equal to count_ and goes back to waiting.
        wake_.wait(lock, [&] { return stopping_ || batch_ != seen; });
        if (stopping_) return;
        seen = batch_;
        take_part(lock, member);
    }
}

void WorkCrew::run(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work) {
    if (count == 0) return;
    std::unique_lock lock(mutex_);
    work_ = &work;
    count_ = count;
    next_ = 0;
    ++batch_;
    if (count > 1) wake_.notify_all();
    take_part(lock, 0);
    // Helpers may still be inside the caller's function, so work_ must stay valid until none is
    // running.
    done_.wait(lock, [&] { return running_ == 0; });
    work_ = nullptr;
    count_ = next_ = 0;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

WorkCrew& render_crew() {
    // The caller is a member too, so 8 hardware threads give 7 helpers; an unknown count, reported
    // as 0, gives none.
    static WorkCrew crew(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8) - 1);
    return crew;
}

}  // namespace vorlatine
