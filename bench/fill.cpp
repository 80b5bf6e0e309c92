// Flood fill and matching fill on the largest cel, and the fill of every
// frame through the session with its undo and redo. Baselines: a plain scan of
// the same cells (the least any fill does: read every cell once) and a copy of
// the cels (what undoing a full-frame write must at least move).
#include <benchmark/benchmark.h>

#include <cstring>

#include "vorlatine_core/session.hpp"
#include "vorlatine_core/shape.hpp"

namespace {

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

// Runs a fill of the sample cel and reports its result's bytes plus `extra_bytes`.
template <class Fill>
void run_fill(benchmark::State& state, Fill fill, std::size_t extra_bytes) {
    const Grid cel = sample_cel();
    std::size_t bytes = 0;
    for (auto _ : state) {
        Points points = fill(cel);
        bytes = points.capacity() * sizeof(Point) + extra_bytes;
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["peak_bytes"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * std::int64_t{side} * side);
}

void BM_FloodFillTouching(benchmark::State& state) {
    // The visited marks: one byte per cell.
    run_fill(state, [](const Grid& cel) { return flood_fill(cel, 1, 0, Writes{}); }, std::size_t{side} * side);
}
BENCHMARK(BM_FloodFillTouching)->Unit(benchmark::kMillisecond);

void BM_MatchEverywhere(benchmark::State& state) {
    run_fill(state, [](const Grid& cel) { return match_everywhere(cel, Cell{}, Writes{}); }, 0);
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
    for (auto _ : state) {
        session.pointer_pressed(PointerButton::Left, 1, 0);
        session.pointer_released(PointerButton::Left, 1, 0);
        state.counters["history_bytes"] = double(session.history.total_bytes);
        session.undo();
    }
}
BENCHMARK(BM_FillEverywhereAllFramesAndUndo)->Unit(benchmark::kMillisecond);

// One iteration: redo and undo of that fill.
void BM_RedoUndoAllFrames(benchmark::State& state) {
    Session session = sample_session();
    session.fill_scope = FillScope{true, true};
    session.pointer_pressed(PointerButton::Left, 1, 0);
    session.pointer_released(PointerButton::Left, 1, 0);
    session.undo();
    for (auto _ : state) {
        session.redo();
        session.undo();
    }
}
BENCHMARK(BM_RedoUndoAllFrames)->Unit(benchmark::kMillisecond);

}  // namespace
