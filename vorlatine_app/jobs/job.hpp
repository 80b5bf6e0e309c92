#pragma once
// Background jobs: a stepped task run on its own "vorlatine-work" thread (or,
// inline, a few steps a frame on the interface thread), polled once a frame
// without waiting. Releasing a job's slot cancels its work.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "vorlatine_app/jobs/channel.hpp"
#include "vorlatine_app/shell/repaint.hpp"
#include "vorlatine_io/job_step.hpp"

namespace vorlatine {

enum class JobKind { PngExport, FontConversion, FontFileRead, ProjectOpen, GifPreparation };

// What the starter shows when the worker thread cannot be created.
std::string job_start_failure_text(JobKind kind, std::string_view system_error, std::string_view label = {});

// Shared by a job's slot and its worker thread.
struct JobShared {
    std::atomic<std::uint64_t> progress{0};  // steps_done << 32 | steps_total, stored as a whole
    std::atomic<bool> cancel{false};
};

inline std::uint64_t pack_progress(std::uint32_t done, std::uint32_t total) {
    return std::uint64_t{done} << 32 | total;
}

struct JobProgress {
    std::uint32_t steps_done = 0;
    std::uint32_t steps_total = 0;
    static JobProgress unpack(std::uint64_t packed) {
        return {static_cast<std::uint32_t>(packed >> 32), static_cast<std::uint32_t>(packed)};
    }
    bool operator==(const JobProgress&) const = default;
};

template <class T, class E>
using JobMessage = std::variant<JobDone<T>, JobFailed<E>>;

// Starts a detached thread that runs body. The desktop starts a pthread
// named "vorlatine-work" with a 2 MiB stack; tests script failures.
class JobSpawner {
public:
    virtual ~JobSpawner() = default;
    // On failure the body is destroyed and the system's error text returned.
    virtual std::expected<void, std::string> start(std::unique_ptr<std::move_only_function<void()>> body) = 0;
};

JobSpawner& thread_job_spawner();

template <class Task>
using StepOf = decltype(std::declval<Task&>().step());

// A job slot: the task stepped inline, a running worker, or closed.
template <class Task>
class Job {
public:
    using Result = typename StepOf<Task>::Result;
    using Error = typename StepOf<Task>::Error;
    using Message = JobMessage<Result, Error>;

    struct Inline {
        std::unique_ptr<Task> task;
        std::uint64_t budget = 0;
    };
    struct Running {
        typename MessageChannel<Message>::Receiver receiver;
        std::shared_ptr<JobShared> shared;
        Running(typename MessageChannel<Message>::Receiver r, std::shared_ptr<JobShared> s)
            : receiver(std::move(r)), shared(std::move(s)) {}
        Running(Running&&) noexcept = default;
        Running& operator=(Running&&) noexcept = default;
        // Releasing a running slot asks its worker to stop; it never waits.
        ~Running() {
            if (shared) shared->cancel.store(true, std::memory_order_relaxed);
        }
    };
    struct Closed {
        JobProgress progress;
    };

    explicit Job(Inline s) : state_(std::move(s)) {}
    explicit Job(Running s) : state_(std::move(s)) {}
    explicit Job(Closed s) : state_(s) {}

    bool is_inline() const { return std::holds_alternative<Inline>(state_); }
    bool is_running() const { return std::holds_alternative<Running>(state_); }
    bool is_closed() const { return std::holds_alternative<Closed>(state_); }

    // The counters to show: the task's own, the worker's last store, or the
    // ones kept on closing.
    JobProgress progress() const {
        if (auto i = std::get_if<Inline>(&state_)) return {i->task->steps_done, i->task->steps_total};
        if (auto r = std::get_if<Running>(&state_))
            return JobProgress::unpack(r->shared->progress.load(std::memory_order_relaxed));
        return std::get<Closed>(state_).progress;
    }

    // Stops the work but keeps the slot: a running worker is asked to stop
    // (its late message is discarded); an inline task closes with its counters.
    void cancel() {
        if (auto r = std::get_if<Running>(&state_)) {
            r->shared->cancel.store(true, std::memory_order_relaxed);
        } else if (is_inline()) {
            close();
        }
    }
    bool cancelled() const {
        auto r = std::get_if<Running>(&state_);
        return r && r->shared->cancel.load(std::memory_order_relaxed);
    }

    void close() { state_ = Closed{progress()}; }

    std::variant<Inline, Running, Closed>& state() { return state_; }

private:
    std::variant<Inline, Running, Closed> state_;
};

// What one poll of a job reports.
template <class R, class E>
struct JobPoll {
    enum Kind { Pending, Done, Failed, Ended };
    Kind kind = Pending;
    std::optional<R> result;
    std::optional<E> error;
    JobProgress progress;
};

// The worker thread's body, the same for every kind of task.
template <class Task>
void run_job_worker(std::unique_ptr<Task> task, typename MessageChannel<typename Job<Task>::Message>::Sender sender,
                    std::shared_ptr<JobShared> shared) {
    using R = typename Job<Task>::Result;
    using E = typename Job<Task>::Error;
    try {
        for (;;) {
            if (shared->cancel.load(std::memory_order_relaxed)) return;
            auto step = task->step();
            shared->progress.store(pack_progress(task->steps_done, task->steps_total), std::memory_order_relaxed);
            if (step.is_working()) continue;
            task.reset();
            if (step.is_failed())
                sender.send(JobFailed<E>{std::move(step.error())});
            else
                sender.send(JobDone<R>{std::move(step.result()), step.work()});
            return;
        }
    } catch (...) {
        // A worker that fails ends silently: its sender goes away and the
        // owner sees the job end without a result.
    }
}

template <class Task>
Job<Task> inline_job(Task task, std::uint64_t budget) {
    return Job<Task>(typename Job<Task>::Inline{std::make_unique<Task>(std::move(task)), budget});
}

// Moves the task to a new worker thread. On failure everything moved into the
// thread's body is destroyed and the system's error text is returned.
template <class Task>
std::expected<Job<Task>, std::string> spawn_job(Task task, JobSpawner& spawner = thread_job_spawner()) {
    using Message = typename Job<Task>::Message;
    auto shared = std::make_shared<JobShared>();
    shared->progress.store(pack_progress(task.steps_done, task.steps_total));
    auto [sender, receiver] = MessageChannel<Message>::open();
    auto body = std::make_unique<std::move_only_function<void()>>(
        [task = std::make_unique<Task>(std::move(task)), sender = std::move(sender), shared]() mutable {
            run_job_worker<Task>(std::move(task), std::move(sender), std::move(shared));
        });
    if (auto started = spawner.start(std::move(body)); !started) return std::unexpected(started.error());
    return Job<Task>(typename Job<Task>::Running{std::move(receiver), std::move(shared)});
}

// Polls a slot once a frame. Anything but Pending closes the slot with the
// counters it had and asks for a frame at once; a slot closed before asks for
// none.
template <class Task>
JobPoll<typename Job<Task>::Result, typename Job<Task>::Error> poll_job(Job<Task>& job, RepaintScheduler& repaint) {
    using Poll = JobPoll<typename Job<Task>::Result, typename Job<Task>::Error>;
    Poll poll;
    auto& state = job.state();
    if (std::holds_alternative<typename Job<Task>::Closed>(state)) {
        poll.kind = Poll::Ended;
        poll.progress = job.progress();
        return poll;
    }
    if (auto in = std::get_if<typename Job<Task>::Inline>(&state)) {
        std::uint64_t sum = 0;
        for (;;) {
            auto step = in->task->step();
            if (step.is_failed()) {
                poll.kind = Poll::Failed;
                poll.error = std::move(step.error());
                break;
            }
            if (step.is_done()) {
                poll.kind = Poll::Done;
                poll.result = std::move(step.result());
                break;
            }
            const std::uint64_t work = step.work();
            sum = work > std::numeric_limits<std::uint64_t>::max() - sum ? std::numeric_limits<std::uint64_t>::max()
                                                                         : sum + work;
            if (sum >= in->budget) {
                repaint.request_repaint();
                poll.progress = job.progress();
                return poll;  // Pending
            }
        }
    } else {
        using Status = typename MessageChannel<typename Job<Task>::Message>::Status;
        auto& running = std::get<typename Job<Task>::Running>(state);
        std::optional<typename Job<Task>::Message> message;
        switch (running.receiver.try_receive(message)) {
            case Status::Empty:
                repaint.request_repaint_after(0.040);
                poll.progress = job.progress();
                return poll;  // Pending
            case Status::Disconnected:
                poll.kind = Poll::Ended;
                break;
            case Status::Message:
                if (job.cancelled()) {
                    poll.kind = Poll::Ended;
                } else if (auto done = std::get_if<JobDone<typename Job<Task>::Result>>(&*message)) {
                    poll.kind = Poll::Done;
                    poll.result = std::move(done->result);
                } else {
                    poll.kind = Poll::Failed;
                    poll.error = std::move(std::get<JobFailed<typename Job<Task>::Error>>(*message).error);
                }
                break;
        }
    }
    // The end changes what the owner shows (a result, a message, a dialog gone): the next frame shows it at once
    // rather than at the next input.
    repaint.request_repaint();
    job.close();
    poll.progress = job.progress();
    return poll;
}

}  // namespace vorlatine
