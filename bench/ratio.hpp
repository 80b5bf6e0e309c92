#pragma once
// A benchmark that times its baseline and its subject in every iteration, one
// after the other, so that both see the same machine at the same moment, and
// reports the subject's time over the baseline's as the counter "ratio".
// Times are the CPU time of the benchmark's thread (page faults included,
// other programs on the machine excluded); the benchmark's own time column is
// the subject's, as the benchmark must be registered with UseManualTime().
#include <benchmark/benchmark.h>

#include <ctime>

namespace vorlatine::bench {

// A CPU clock's reading (of this thread, or of the whole process), seconds.
inline double cpu_seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double thread_seconds() { return cpu_seconds(CLOCK_THREAD_CPUTIME_ID); }

template <class Work>
double seconds_of(Work&& work) {
    const double begin = thread_seconds();
    work();
    return thread_seconds() - begin;
}

// `prepare` runs untimed before each side (for example to put memory back in
// the state the side expects); pass [] {} when there is nothing to prepare.
template <class Prepare, class Baseline, class Subject>
void time_against(benchmark::State& state, Prepare&& prepare, Baseline&& baseline, Subject&& subject) {
    double baseline_total = 0;
    double subject_total = 0;
    for (auto _ : state) {
        prepare();
        baseline_total += seconds_of(baseline);
        prepare();
        const double took = seconds_of(subject);
        subject_total += took;
        state.SetIterationTime(took);
    }
    const double iterations = double(state.iterations());
    state.counters["baseline_ms"] = baseline_total / iterations * 1e3;
    state.counters["subject_ms"] = subject_total / iterations * 1e3;
    state.counters["ratio"] = baseline_total > 0 ? subject_total / baseline_total : 0;
}

template <class Baseline, class Subject>
void time_against(benchmark::State& state, Baseline&& baseline, Subject&& subject) {
    time_against(
        state, [] {}, baseline, subject);
}

}  // namespace vorlatine::bench
