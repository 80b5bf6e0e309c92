#pragma once
// Job spawners that keep a job from running or refuse to start it, and waits
// for a job (any poll, or the Work modal's) that end at a deadline of the
// steady clock.
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "vorlatine_app/dialogs/modal.hpp"
#include "vorlatine_app/jobs/job.hpp"

namespace vorlatine::testing {

// Keeps each job's body without running it, so the job stays Running at the
// counters it started with.
struct HoldingSpawner final : JobSpawner {
    std::vector<std::unique_ptr<std::move_only_function<void()>>> bodies;
    std::expected<void, std::string> start(std::unique_ptr<std::move_only_function<void()>> body) override {
        bodies.push_back(std::move(body));
        return {};
    }
};

// Runs each job's whole body at once on the calling thread, so its message
// waits for the first poll.
struct ImmediateSpawner final : JobSpawner {
    int started = 0;
    std::expected<void, std::string> start(std::unique_ptr<std::move_only_function<void()>> body) override {
        ++started;
        (*body)();
        return {};
    }
};

// As if the system had no thread left.
struct FailingSpawner final : JobSpawner {
    std::expected<void, std::string> start(std::unique_ptr<std::move_only_function<void()>>) override {
        return std::unexpected(std::string("Resource temporarily unavailable"));
    }
};

struct CountingRepaint final : RepaintScheduler {
    int requests = 0;
    void request_repaint_after(double) override { ++requests; }
};

inline constexpr auto job_deadline = std::chrono::seconds(60);

// Advances the Work modal's job once a millisecond, as frames would, until it
// hands back its action or the deadline passes.
inline std::optional<AppAction> wait_for_work(WorkModal& work) {
    CountingRepaint repaint;
    const auto until = std::chrono::steady_clock::now() + job_deadline;
    while (std::chrono::steady_clock::now() < until) {
        if (auto action = advance_work(work, repaint)) return action;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

// Polls once a millisecond, as frames would, until the poll leaves Pending or the deadline passes, and gives
// the last poll.
template <class PollOnce>
auto poll_until_settled(PollOnce poll_once) {
    const auto until = std::chrono::steady_clock::now() + job_deadline;
    auto poll = poll_once();
    while (poll.kind == decltype(poll)::Pending && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        poll = poll_once();
    }
    return poll;
}

// The shared state of a Work modal's running job.
inline std::shared_ptr<JobShared> running_shared(WorkModal& work) {
    return std::visit(
        [](auto& payload) -> std::shared_ptr<JobShared> {
            using J = std::remove_reference_t<decltype(payload.job)>;
            auto* running = std::get_if<typename J::Running>(&payload.job.state());
            return running ? running->shared : nullptr;
        },
        static_cast<WorkModal::variant&>(work));
}

}  // namespace vorlatine::testing
