#pragma once
// The result of one step of a stepped task (project and font loads, PNG and GIF
// export, outline-font import). The job runner calls `step` until it is not
// Working; every task also keeps `steps_done` and `steps_total` counters.
#include <cstdint>
#include <utility>
#include <variant>

namespace vorlatine {

struct JobWorking {
    std::uint64_t work = 0;  // the task's own measure of the work just done
};

template <class E>
struct JobFailed {
    E error;
};

template <class T>
struct JobDone {
    T result;
    std::uint64_t work = 0;  // work of the last step, where the task reports it
};

template <class T, class E>
class JobStep {
public:
    using Result = T;
    using Error = E;

    static JobStep working(std::uint64_t work) { return JobStep(JobWorking{work}); }
    static JobStep failed(E error) { return JobStep(JobFailed<E>{std::move(error)}); }
    static JobStep done(T result, std::uint64_t work = 0) { return JobStep(JobDone<T>{std::move(result), work}); }

    bool is_working() const { return std::holds_alternative<JobWorking>(state_); }
    bool is_failed() const { return std::holds_alternative<JobFailed<E>>(state_); }
    bool is_done() const { return std::holds_alternative<JobDone<T>>(state_); }

    // Work charged against a per-frame budget: the Working amount, or the
    // last step's amount of a Done.
    std::uint64_t work() const {
        if (auto w = std::get_if<JobWorking>(&state_)) return w->work;
        if (auto d = std::get_if<JobDone<T>>(&state_)) return d->work;
        return 0;
    }

    E& error() { return std::get<JobFailed<E>>(state_).error; }
    const E& error() const { return std::get<JobFailed<E>>(state_).error; }
    T& result() { return std::get<JobDone<T>>(state_).result; }
    const T& result() const { return std::get<JobDone<T>>(state_).result; }

    std::variant<JobWorking, JobFailed<E>, JobDone<T>>& state() { return state_; }
    const std::variant<JobWorking, JobFailed<E>, JobDone<T>>& state() const { return state_; }

private:
    template <class S>
    explicit JobStep(S s) : state_(std::move(s)) {}
    std::variant<JobWorking, JobFailed<E>, JobDone<T>> state_;
};

}  // namespace vorlatine
