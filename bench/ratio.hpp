#pragma once
// A benchmark that times its baseline and its subject in every iteration, one
// after the other, so that both see the same machine at the same moment, and
// reports the subject's time over the baseline's as the counter "ratio".
// Times are the CPU time of the benchmark's thread (page faults included,
// other programs on the machine excluded); the benchmark's own time column is
// the subject's, as the benchmark must be registered with UseManualTime().
// Work shared with other threads is timed on the wall clock instead
// (time_wall_against), calls far shorter than a clock reading in batches
// (time_batches_against).
#include <benchmark/benchmark.h>

#include <chrono>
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

inline double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A side's wall time, from its call to its return, and the CPU time all the process's threads spent meanwhile.
struct Span {
    double wall = 0;
    double cpu = 0;

    Span& operator+=(const Span& other) {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

// The CPU clock's readings (system calls, microseconds each) lie outside the wall clock's.
template <class Work>
Span span_of(Work&& work) {
    const double cpu = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wall = wall_seconds();
    work();
    const double wall_end = wall_seconds();
    return {wall_end - wall, cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu};
}

// The counters of time_wall_against, from the sums of `iterations` spans of each side.
inline void report_spans(benchmark::State& state, const Span& baseline, const Span& subject) {
    const double iterations = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["baseline_ms"] = baseline.wall / iterations * 1e3;
    state.counters["subject_ms"] = subject.wall / iterations * 1e3;
    state.counters["ratio"] = baseline.wall > 0 ? subject.wall / baseline.wall : 0;
    state.counters["baseline_cpu_ms"] = baseline.cpu / iterations * 1e3;
    state.counters["subject_cpu_ms"] = subject.cpu / iterations * 1e3;
}

// For a subject whose work other threads share (the canvas renders on a crew of threads, and the calling thread
// waits for them): the time, "baseline_ms", "subject_ms" and "ratio" are wall times of the calling thread's call,
// which for a frame is from the input to the picture ready; "baseline_cpu_ms" and "subject_cpu_ms" are what all the
// process's threads spent meanwhile, one reading of their clock (some 2 us) included. Other programs' load shows
// in the wall time; run it on a quiet machine.
template <class Prepare, class Baseline, class Subject>
void time_wall_against(benchmark::State& state, Prepare&& prepare, Baseline&& baseline, Subject&& subject) {
    Span baseline_total, subject_total;
    for (auto _ : state) {
        prepare();
        baseline_total += span_of(baseline);
        prepare();
        const Span took = span_of(subject);
        subject_total += took;
        state.SetIterationTime(took.wall);
    }
    report_spans(state, baseline_total, subject_total);
}

template <class Baseline, class Subject>
void time_wall_against(benchmark::State& state, Baseline&& baseline, Subject&& subject) {
    time_wall_against(
        state, [] {}, baseline, subject);
}

// For calls that take about as long as reading the thread clock (some 2 us here) or less: each side makes `batch`
// calls between two readings, `prepare` running untimed before each batch. The time column is a batch's;
// "baseline_us", "subject_us" and "ratio" are per call.
template <class Prepare, class Baseline, class Subject>
void time_batches_against(benchmark::State& state, int batch, Prepare&& prepare, Baseline&& baseline,
                          Subject&& subject) {
    double baseline_total = 0;
    double subject_total = 0;
    for (auto _ : state) {
        prepare();
        baseline_total += seconds_of([&] {
            for (int call = 0; call < batch; ++call) baseline();
        });
        prepare();
        const double took = seconds_of([&] {
            for (int call = 0; call < batch; ++call) subject();
        });
        subject_total += took;
        state.SetIterationTime(took);
    }
    const double calls = double(state.iterations()) * batch;
    state.counters["baseline_us"] = baseline_total / calls * 1e6;
    state.counters["subject_us"] = subject_total / calls * 1e6;
    state.counters["ratio"] = baseline_total > 0 ? subject_total / baseline_total : 0;
}

}  // namespace vorlatine::bench
