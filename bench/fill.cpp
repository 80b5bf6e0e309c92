// Flood fill and matching fill on the largest cel, and the fill of every
// frame through the session with its undo and redo. Baselines: a plain scan of
// the same cells (the least any fill does: read every cell once) and a copy of
// the cels (what undoing a full-frame write must at least move). Each fill
// also reports peak_bytes: the most heap in use at once while it ran, above
// what was in use before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorlatine_core/session.hpp"
#include "vorlatine_core/shape.hpp"

// Every allocation of this program is counted, so the benchmarks can report
// the peak of heap bytes in use while a fill runs. Each block carries its size
// in front of it for the release.
namespace {
constexpr std::size_t header = alignof(std::max_align_t);
std::atomic<std::size_t> live_bytes{0};
std::atomic<std::size_t> peak_bytes{0};
}  // namespace

void* operator new(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + header));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    const std::size_t now = live_bytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = peak_bytes.load(std::memory_order_relaxed);
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return block + header;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - header;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    live_bytes.fetch_sub(size, std::memory_order_relaxed);
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// The most heap bytes in use at once while `work` ran, above what was in use before.
template <class Work>
std::size_t peak_during(Work&& work) {
    const std::size_t before = live_bytes.load();
    peak_bytes.store(before);
    work();
    return peak_bytes.load() - before;
}

using namespace vorlatine;

constexpr std::uint32_t side = 1024;
constexpr std::size_t frames = 10;

// An empty cel with one glyph per row, so the fill has to test matches; (1, 0) is empty.
Grid sample_cel() {
    Grid cel = Grid::create(side, side);
    for (std::uint32_t i = 0; i < side; ++i)
        cel.set(std::int32_t((i * 37) % side), std::int32_t(i), Cell{CellGlyph{1, 0}, {}});
    return cel;
}

Session sample_session() {
    Shared<Font> font = *Font::create(1, 1);
    (void)Font::insert_glyph(font, 0, U'#', {1});
    (void)Font::insert_glyph(font, 1, U'o', {1});
    Document doc = *Document::create(side, side, std::move(font));
    doc.cels = {sample_cel()};
    for (std::size_t f = 1; f < frames; ++f) {
        doc.frames.push_back(Frame{});
        doc.cels.push_back(sample_cel());
    }
    Session session = Session::create(std::move(doc));
    session.left_tool = Tool::Fill;
    return session;
}

void BM_ScanBaseline(benchmark::State& state) {
    const Grid cel = sample_cel();
    std::vector<std::uint8_t> marks(std::size_t{side} * side);
    for (auto _ : state) {
        std::memset(marks.data(), 0, marks.size());
        std::size_t empty = 0;
        for (const Cell& c : *cel.cells) empty += c.is_empty();
        benchmark::DoNotOptimize(empty);
        benchmark::DoNotOptimize(marks.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t{side} * side);
}
BENCHMARK(BM_ScanBaseline)->Unit(benchmark::kMillisecond);

// Runs a fill of the sample cel and reports the peak heap bytes it used,
// its result included.
template <class Fill>
void run_fill(benchmark::State& state, Fill fill) {
    const Grid cel = sample_cel();
    std::size_t peak = 0;
    for (auto _ : state) {
        peak = std::max(peak, peak_during([&] {
                            Points points = fill(cel);
                            benchmark::DoNotOptimize(points.data());
                        }));
    }
    state.counters["peak_bytes"] = double(peak);
    state.SetItemsProcessed(state.iterations() * std::int64_t{side} * side);
}

void BM_FloodFillTouching(benchmark::State& state) {
    run_fill(state, [](const Grid& cel) { return flood_fill(cel, 1, 0, Writes{}); });
}
BENCHMARK(BM_FloodFillTouching)->Unit(benchmark::kMillisecond);

void BM_MatchEverywhere(benchmark::State& state) {
    run_fill(state, [](const Grid& cel) { return match_everywhere(cel, Cell{}, Writes{}); });
}
BENCHMARK(BM_MatchEverywhere)->Unit(benchmark::kMillisecond);

void BM_CopyCelsBaseline(benchmark::State& state) {
    const Session session = sample_session();
    std::vector<std::vector<Cell>> copies(frames);
    for (auto _ : state) {
        for (std::size_t f = 0; f < frames; ++f) copies[f] = *session.document.cels[f].cells;
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_CopyCelsBaseline)->Unit(benchmark::kMillisecond);

// One iteration: the fill of every frame, then its undo.
void BM_FillEverywhereAllFramesAndUndo(benchmark::State& state) {
    Session session = sample_session();
    session.fill_scope = FillScope{true, true};
    std::size_t peak = 0;
    for (auto _ : state) {
        peak = std::max(peak, peak_during([&] {
                            session.pointer_pressed(PointerButton::Left, 1, 0);
                            session.pointer_released(PointerButton::Left, 1, 0);
                        }));
        state.counters["history_bytes"] = double(session.history.total_bytes);
        session.undo();
    }
    state.counters["peak_bytes"] = double(peak);
}
BENCHMARK(BM_FillEverywhereAllFramesAndUndo)->Unit(benchmark::kMillisecond);

// One iteration: redo and undo of that fill.
void BM_RedoUndoAllFrames(benchmark::State& state) {
    Session session = sample_session();
    session.fill_scope = FillScope{true, true};
    session.pointer_pressed(PointerButton::Left, 1, 0);
    session.pointer_released(PointerButton::Left, 1, 0);
    session.undo();
    std::size_t peak = 0;
    for (auto _ : state) {
        peak = std::max(peak, peak_during([&] {
                            session.redo();
                            session.undo();
                        }));
    }
    state.counters["peak_bytes"] = double(peak);
}
BENCHMARK(BM_RedoUndoAllFrames)->Unit(benchmark::kMillisecond);

}  // namespace
