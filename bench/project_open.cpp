// Opening a project of 1024 x 1024 cells of 8 x 16 pixels, 4 layers drawn
// alike and 10 frames (40 distinct cels) from its file, as the editor opens
// it, each beside its baseline in the same run (bench/ratio.hpp).
//
// BM_OpenProjectFile: the whole open, every step of the stepped load run one
// after the other on this thread and the session made of the document,
// against the least any open must do: the file read into a new buffer, every
// line found with memchr and every run of digits converted with from_chars,
// and the cels made new with every cell written once. Both sides are timed
// whole and their times compared; before each side the allocator hands its
// free memory back to the system, so both get fresh pages alike; the file is
// in the page cache for both. "longest_step_ms" is the longest single step
// (thread CPU time), what a worker (or an inline frame) is held for at once;
// "steps_over_16ms" counts the steps longer than a frame; "median_step_ms" and
// "p999_step_ms" are the middle and the 99.9th percentile of all steps' times.
//
// BM_ResidentAfterOpen: the memory the program keeps once the project is open
// (the load run step by step on a worker thread, as the editor runs it, and
// dropped; the session made of the document on this thread), read from
// /proc/self/statm, against the cells' own bytes (cells x the size of a
// cell). The allocator hands its free memory back to the system before the
// open, not after: what it keeps afterwards is counted, as the editor keeps it.
//
// BM_FirstFrameOfStart: a start with that file named on the command line up
// to its first frame drawn (the editor made, the opening begun, one headless
// frame), against the same start without a file. The opening's worker goes on
// on its own thread, outside the time; the editor is dropped untimed, which
// cancels it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "large_project.hpp"
#include "ratio.hpp"
#include "text_scan.hpp"
#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_app/files/project_file.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_io/project.hpp"

namespace {

using namespace vorlatine;
using bench::seconds_of;

constexpr std::uint32_t side = bench::large_project_side;

// The project's file, written once per run into the system's temporary folder and removed at exit.
struct ProjectFile {
    std::filesystem::path path;
    std::size_t size = 0;
    std::size_t cel_count = 0;

    ProjectFile() {
        const Document document = bench::large_project();
        cel_count = document.cels.size();
        const std::string text = write_project(document);
        size = text.size();
        path = std::filesystem::temp_directory_path() /
               ("bench-project-open-" + std::to_string(::getpid()) + ".vorlatine");
        FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size()) std::abort();
        std::fclose(out);
    }
    ~ProjectFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

const ProjectFile& project_file() {
    static const ProjectFile file;
    return file;
}

void release_free_memory() { malloc_trim(0); }

// The baseline: the file read, scanned for lines and numbers, and its cels made.
void read_scan_and_make_cels(const ProjectFile& file) {
    auto text = read_whole_file(file.path);
    if (!text) std::abort();
    bench::scan_lines_and_numbers(*text);
    std::vector<std::vector<Cell>> cels;
    cels.reserve(file.cel_count);
    for (std::size_t c = 0; c < file.cel_count; ++c) cels.emplace_back(std::size_t{side} * side);
    benchmark::DoNotOptimize(cels.data());
}

void BM_OpenProjectFile(benchmark::State& state) {
    const ProjectFile& file = project_file();
    double longest_ms = 0;
    std::uint64_t steps = 0, over_frame = 0;
    std::vector<double> step_ms;
    bool failed = false;
    bench::time_against(
        state, release_free_memory, [&] { read_scan_and_make_cels(file); },
        [&] {
            auto load = ProjectFileLoad::open(file.path);
            if (!load) {
                failed = true;
                return;
            }
            for (;;) {
                const double begin = bench::thread_seconds();
                ProjectFileLoad::Step step = load->step();
                const double took_ms = (bench::thread_seconds() - begin) * 1e3;
                longest_ms = std::max(longest_ms, took_ms);
                step_ms.push_back(took_ms);
                over_frame += took_ms > 16 ? 1 : 0;
                ++steps;
                if (step.is_working()) continue;
                if (!step.is_done()) {
                    failed = true;
                    return;
                }
                // What installing the opened document adds: the session's own records.
                Session session = Session::create(std::move(step.result()));
                benchmark::DoNotOptimize(session);
                return;
            }
        });
    if (failed) state.SkipWithError("the project did not open");
    state.counters["longest_step_ms"] = longest_ms;
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    state.counters["steps_over_16ms"] =
        benchmark::Counter(static_cast<double>(over_frame), benchmark::Counter::kAvgIterations);
    // A step's usual length beside the longest: on a busy machine a step is
    // at times held far beyond what its work takes.
    std::sort(step_ms.begin(), step_ms.end());
    const auto quantile = [&](double q) {
        return step_ms.empty() ? 0 : step_ms[std::size_t(q * double(step_ms.size() - 1))];
    };
    state.counters["median_step_ms"] = quantile(0.5);
    state.counters["p999_step_ms"] = quantile(0.999);
    state.counters["file_bytes"] = static_cast<double>(file.size);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_OpenProjectFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The program's resident bytes, from the second field of /proc/self/statm (pages).
double resident_bytes() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%lu %lu", &size, &resident) == 2;
    std::fclose(statm);
    return read ? double(resident) * double(::sysconf(_SC_PAGESIZE)) : 0;
}

void BM_ResidentAfterOpen(benchmark::State& state) {
    const ProjectFile& file = project_file();
    const double cell_bytes = double(file.cel_count) * side * side * sizeof(Cell);
    double before = 0, after = 0;
    for (auto _ : state) {
        std::optional<Session> session;
        release_free_memory();
        before = resident_bytes();
        std::optional<Document> opened;
        std::thread worker([&] {
            auto load = ProjectFileLoad::open(file.path);
            if (!load) return;
            for (;;) {
                ProjectFileLoad::Step step = load->step();
                if (step.is_working()) continue;
                if (step.is_done()) opened = std::move(step.result());
                return;
            }
        });
        worker.join();
        if (!opened) {
            state.SkipWithError("the project did not open");
            return;
        }
        session.emplace(Session::create(std::move(*opened)));
        opened.reset();
        after = resident_bytes();
        benchmark::DoNotOptimize(session);
    }
    state.counters["cell_bytes"] = cell_bytes;
    state.counters["resident_before_bytes"] = before;
    state.counters["resident_bytes"] = after;
    state.counters["resident_over_cells"] = after / cell_bytes;
    state.counters["added_over_cells"] = (after - before) / cell_bytes;
}
BENCHMARK(BM_ResidentAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

// Made and dropped outside the times; the first frame drawn inside.
void BM_FirstFrameOfStart(benchmark::State& state) {
    const ProjectFile& file = project_file();
    HeadlessGui gui;
    std::optional<Editor> editor;
    const HeadlessGui::Body body = [&](UiContext& ui) { editor->update(ui); };
    double wall_ms = 0;
    const auto start = [&](bool with_file) {
        const auto begin = std::chrono::steady_clock::now();
        editor.emplace(Editor::create());
        if (with_file) editor->open_startup_file(file.path);
        benchmark::DoNotOptimize(gui.frame(body));
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    };
    bench::time_against(
        state, [&] { editor.reset(); }, [&] { start(false); }, [&] { wall_ms = std::max(wall_ms, start(true)); });
    editor.reset();
    state.counters["longest_wall_ms"] = wall_ms;
}
BENCHMARK(BM_FirstFrameOfStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
