// Flood fill and matching fill on the largest cel, and the fill of every
// frame through the session with its undo and redo. Baselines: a plain scan of
// the same cells (the least any fill does: read every cell once) and a copy of
// the cels (what undoing a full-frame write must at least move). Each fill
// also reports peak_bytes: the most heap in use at once while it ran, above
// what was in use before.
//
// Memory: the cels read are warm on every side (made before the timing, read
// again each iteration). The fills allocate what they write (their marks,
// their points, the ops and their inverses) fresh in every iteration, and so
// do the scan and the first copy baseline. Redo and undo swap cells in place,
// in warm memory, as does the second copy baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

#include "heap_count.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_core/shape.hpp"

namespace {

using namespace vorlatine;
using bench::peak_during;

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

// A fresh mark per cell, as the flood fill allocates, and one read of every cell.
void BM_ScanBaseline(benchmark::State& state) {
    const Grid cel = sample_cel();
    for (auto _ : state) {
        std::vector<std::uint8_t> marks(std::size_t{side} * side, 0);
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

// Every cel copied into fresh memory, released at the end of the iteration:
// the baseline of the fill with its undo.
void BM_CopyCelsFreshBaseline(benchmark::State& state) {
    const Session session = sample_session();
    for (auto _ : state) {
        std::vector<std::vector<Cell>> copies;
        copies.reserve(frames);
        for (std::size_t f = 0; f < frames; ++f) copies.push_back(*session.document.cels[f].cells);
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_CopyCelsFreshBaseline)->Unit(benchmark::kMillisecond);

// Every cel copied over copies made before the timing: the baseline of redo
// and undo, which move cells within memory already in use.
void BM_CopyCelsWarmBaseline(benchmark::State& state) {
    const Session session = sample_session();
    std::vector<std::vector<Cell>> copies;
    for (std::size_t f = 0; f < frames; ++f) copies.push_back(*session.document.cels[f].cells);
    for (auto _ : state) {
        for (std::size_t f = 0; f < frames; ++f) copies[f] = *session.document.cels[f].cells;
        benchmark::DoNotOptimize(copies.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyCelsWarmBaseline)->Unit(benchmark::kMillisecond);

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
