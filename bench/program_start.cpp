// The real program's start up to its first painted window, under an X server of its own: the time from the start of
// its process to the presentation of its first frame (read through VORLATINE_FRAME_LOG), with no file named and with
// docs/sample.vorlatine named on the command line. Each start ends once its first frame is on the screen
// (VORLATINE_EXIT_AFTER_FIRST_FRAME). The OpenGL driver keeps what it compiled in a cache (XDG_CACHE_HOME): the
// "warm" rows share one that an untimed start of the program filled first, as every start after a machine's first
// has; the "cold" rows give every start an empty one. The baseline, started right before each start of the program
// with a cache of the same kind, is the least such a start does: a window of SDL and OpenGL that presents one
// cleared frame (bench/minimal_window).
// The time column is the program's mean; "median_ms", "min_ms" and "max_ms" are its median and range,
// "frame_start_ms" the median time at which its first frame began, "baseline_ms" the minimal window's median and
// "ratio" the quotient of the two medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/frame_log.hpp"
#include "support/temp_folder.hpp"
#include "support/window_process.hpp"

namespace vorlatine::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from a process's start to its first frame's beginning and to its presentation.
struct FirstFrame {
    double started_ms = 0;
    double presented_ms = 0;
};

double milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// A timed start ends at its first frame; the start that fills a cache runs a second longer, for the driver's own
// thread to write what the start compiled.
enum class Ending { AtFirstFrame, SecondLater };

std::optional<FirstFrame> first_frame(const std::string& program, const std::vector<std::string>& arguments,
                                      const testing::PrivateDisplay& display, const std::filesystem::path& driver_cache,
                                      Ending ending = Ending::AtFirstFrame) {
    testing::FrameLog log;
    if (!log.opened()) return std::nullopt;
    std::vector<std::string> environment = {display.environment(), log.environment(),
                                            "XDG_CACHE_HOME=" + driver_cache.string()};
    if (ending == Ending::AtFirstFrame) environment.emplace_back("VORLATINE_EXIT_AFTER_FIRST_FRAME=1");
    testing::ProgramLaunch launch;
    launch.arguments = arguments;
    const Clock::time_point spawned = Clock::now();
    testing::ProgramProcess process(program, environment, launch);
    log.started();
    const auto frame = log.next(spawned + testing::window_deadline);
    if (!frame) return std::nullopt;
    if (ending == Ending::SecondLater) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    } else if (!process.wait_for_exit(testing::window_deadline)) {
        return std::nullopt;
    }
    return FirstFrame{milliseconds(frame->started - spawned), milliseconds(frame->presented - spawned)};
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

enum class DriverCache { Warm, Cold };

void BM_FirstPaintedWindow(benchmark::State& state, std::vector<std::string> arguments, DriverCache cache) {
    const testing::PrivateDisplay display;
    if (display.name().empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const testing::TempFolder shared_cache;
    if (cache == DriverCache::Warm &&
        !first_frame(VORLATINE_PROGRAM, arguments, display, shared_cache.path(), Ending::SecondLater)) {
        state.SkipWithError("a start presented no frame");
        return;
    }
    const auto start = [&](const std::string& program, const std::vector<std::string>& program_arguments) {
        if (cache == DriverCache::Warm) return first_frame(program, program_arguments, display, shared_cache.path());
        const testing::TempFolder empty_cache;
        return first_frame(program, program_arguments, display, empty_cache.path());
    };
    std::vector<double> presented;
    std::vector<double> started;
    std::vector<double> baseline;
    for (auto _ : state) {
        const auto minimal = start(VORLATINE_MINIMAL_WINDOW, {});
        const auto program = start(VORLATINE_PROGRAM, arguments);
        if (!minimal || !program) {
            state.SkipWithError("a start presented no frame");
            return;
        }
        baseline.push_back(minimal->presented_ms);
        presented.push_back(program->presented_ms);
        started.push_back(program->started_ms);
        state.SetIterationTime(program->presented_ms / 1e3);
    }
    state.counters["median_ms"] = median(presented);
    state.counters["min_ms"] = *std::ranges::min_element(presented);
    state.counters["max_ms"] = *std::ranges::max_element(presented);
    state.counters["frame_start_ms"] = median(started);
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ratio"] = median(presented) / median(baseline);
}
BENCHMARK_CAPTURE(BM_FirstPaintedWindow, no_file_warm, std::vector<std::string>{}, DriverCache::Warm)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);
BENCHMARK_CAPTURE(BM_FirstPaintedWindow, sample_project_warm, std::vector<std::string>{VORLATINE_SAMPLE_PROJECT},
                  DriverCache::Warm)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);
BENCHMARK_CAPTURE(BM_FirstPaintedWindow, no_file_cold, std::vector<std::string>{}, DriverCache::Cold)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);
BENCHMARK_CAPTURE(BM_FirstPaintedWindow, sample_project_cold, std::vector<std::string>{VORLATINE_SAMPLE_PROJECT},
                  DriverCache::Cold)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);

}  // namespace
}  // namespace vorlatine::bench
