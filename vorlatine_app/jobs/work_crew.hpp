#pragma once
// A few threads kept waiting to share a batch of work with the thread that hands it over, so that a frame's
// rendering uses more than one core without starting threads each time.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorlatine {

class WorkCrew {
public:
    // `helpers` threads besides the caller; fewer when the system gives fewer, none at the least.
    explicit WorkCrew(std::size_t helpers);
    WorkCrew(const WorkCrew&) = delete;
    WorkCrew& operator=(const WorkCrew&) = delete;
    ~WorkCrew();

    // The helpers and the caller.
    std::size_t size() const { return helpers_.size() + 1; }

    // Calls work(index, member) once for every index below `count`, on the caller and the helpers, and returns
    // when all calls have returned. `member`, below size(), tells which of the crew makes the call, so that each
    // can have scratch memory of its own; no two calls with the same member run at once. One batch at a time.
    // When a call throws, the calls not yet started are dropped and the first exception is thrown here, on the
    // caller's thread, once the others have returned.
    void run(std::size_t count, const std::function<void(std::size_t index, std::size_t member)>& work);

private:
    void serve(std::size_t member);
    // Takes the next index of the batch and runs it until none is left; under the lock.
    void take_part(std::unique_lock<std::mutex>& lock, std::size_t member);

    std::mutex mutex_;
    std::condition_variable wake_;  // a batch was handed over, or the crew is stopping
    std::condition_variable done_;  // the last call of a batch returned
    const std::function<void(std::size_t, std::size_t)>* work_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t running_ = 0;
    std::exception_ptr failure_;
    std::uint64_t batch_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> helpers_;
};

// The crew the canvas renders with: a helper for each further core, at most seven.
WorkCrew& render_crew();

}  // namespace vorlatine
