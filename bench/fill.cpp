// The fill on the largest cel: the flood fill and the matching fill alone, the
// Fill tool through the session (op and history step included) with its undo,
// and the fill of every frame with its redo and undo. Each benchmark times its
// baseline beside its subject in every iteration (CPU time of the thread, page
// faults included) and prints the ratio; the session benchmarks also print
// peak_bytes, the most heap in use at once while the subject ran, above what
// was in use before.
//
// Memory: the cels read are warm on every side (made before the timing). The
// flood fill and its baseline, a plain scan, allocate a mark per cell and a
// list of positions anew; the matching fill keeps no marks, and neither does
// its baseline, a plain scan into a list of positions allocated anew. The heap
// is set up as the program's main sets it, so a block as large as one the
// iteration before freed comes back warm on every side. The Fill tool's
// baseline is its floor: every cell read once and every cell the fill writes
// written once into a cel in use (warm), so the fill's op, its history step
// and the memory it allocates are all above it. Undo and redo exchange cells
// within memory in use, and so does their baseline, which swaps every cell
// the fill wrote with a change list made before the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "heap_count.hpp"
#include "program_heap.hpp"
#include "ratio.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_core/shape.hpp"

namespace {

using namespace vorlatine;
using bench::peak_during;
using bench::seconds_of;
using bench::time_against;

constexpr std::uint32_t side = 1024;
constexpr std::size_t cells = std::size_t{side} * side;
constexpr std::size_t frames = 10;

// An empty cel with one glyph per row, so the fill has to test matches; (1, 0) is empty.
Grid sample_cel() {
    Grid cel = Grid::create(side, side);
    for (std::uint32_t i = 0; i < side; ++i)
        cel.set(std::int32_t((i * 37) % side), std::int32_t(i), Cell{CellGlyph{1, 0}, {}});
    return cel;
}

Shared<Font> two_glyphs() {
    Shared<Font> font = *Font::create(1, 1);
    (void)Font::insert_glyph(font, 0, U'#', {1});
    (void)Font::insert_glyph(font, 1, U'o', {1});
    return font;
}

// `frame_count` frames of the sample cel, or one empty cel; the Fill tool on the left button.
Session sample_session(std::size_t frame_count, bool empty) {
    Document doc = *Document::create(side, side, two_glyphs());
    doc.cels.clear();
    doc.frames.resize(frame_count, Frame{});
    for (std::size_t f = 0; f < frame_count; ++f) doc.cels.push_back(empty ? Grid::create(side, side) : sample_cel());
    Session session = Session::create(std::move(doc));
    session.left_tool = Tool::Fill;
    return session;
}

// One read of every cell and the positions of the empty ones, the cells both
// fills find, written once into a new list taken at its final size: the
// least either must do, whatever the way its list grows.
void scan_into_new_points(const Grid& cel) {
    Points found;
    found.reserve(cells);
    for (std::uint32_t i = 0; i < cells; ++i)
        if ((*cel.cells)[i].is_empty()) found.push_back({std::int32_t(i % side), std::int32_t(i / side)});
    benchmark::DoNotOptimize(found.data());
}

// As scan_into_new_points, with the new mark per cell that a flood fill
// needs to know where it has been.
void scan_into_new_marks_and_points(const Grid& cel) {
    std::vector<std::uint8_t> marks(cells, 0);
    benchmark::DoNotOptimize(marks.data());
    scan_into_new_points(cel);
}

template <class Baseline, class Fill>
void run_fill(benchmark::State& state, Baseline baseline, Fill fill) {
    const Grid cel = sample_cel();
    time_against(
        state, [&] { baseline(cel); },
        [&] {
            Points points = fill(cel);
            benchmark::DoNotOptimize(points.data());
        });
    state.SetItemsProcessed(state.iterations() * std::int64_t{cells});
}

void BM_FloodFill(benchmark::State& state) {
    run_fill(state, scan_into_new_marks_and_points, [](const Grid& cel) { return flood_fill(cel, 1, 0, Writes{}); });
}
BENCHMARK(BM_FloodFill)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MatchEverywhere(benchmark::State& state) {
    run_fill(state, scan_into_new_points, [](const Grid& cel) { return match_everywhere(cel, Cell{}, Writes{}); });
}
BENCHMARK(BM_MatchEverywhere)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor of a fill: every cell read once and every cell it writes written
// once, into a cel in use (warm memory), and nothing else: no op, no history.
struct WriteEveryCell {
    std::vector<Cell> cel = std::vector<Cell>(cells, Cell{CellGlyph{1, 1}, {}});

    void operator()(const Grid& source, const Cell& written) {
        const std::vector<Cell>& read = *source.cells;
        for (std::size_t i = 0; i < cells; ++i)
            if (read[i] != written) cel[i] = written;
        benchmark::DoNotOptimize(cel.data());
        benchmark::ClobberMemory();
    }
};

// One iteration: the Fill tool pressed and released on an empty canvas (a
// touching fill of every cell), then, untimed, its undo.
void BM_FillToolOnEmptyCanvas(benchmark::State& state) {
    Session session = sample_session(1, true);
    const Grid empty = Grid::create(side, side);
    const Cell written{CellGlyph{0, session.glyph_color}, std::nullopt};
    WriteEveryCell floor;
    std::size_t peak = 0;
    double baseline = 0, fill = 0;
    for (auto _ : state) {
        baseline += seconds_of([&] { floor(empty, written); });
        const double took = seconds_of([&] {
            peak = std::max(peak, peak_during([&] {
                                session.pointer_pressed(PointerButton::Left, 0, 0);
                                session.pointer_released(PointerButton::Left, 0, 0);
                            }));
        });
        fill += took;
        state.SetIterationTime(took);
        session.undo();
    }
    state.counters["baseline_ms"] = baseline * 1e3 / double(state.iterations());
    state.counters["fill_ms"] = fill * 1e3 / double(state.iterations());
    state.counters["ratio"] = fill / baseline;
    state.counters["peak_bytes"] = double(peak);
    state.counters["history_bytes"] = double(session.history.total_bytes);
}
BENCHMARK(BM_FillToolOnEmptyCanvas)->UseManualTime()->Unit(benchmark::kMillisecond);

// Swaps every cell of the cel with a change list, as undoing a full fill must.
struct SwapBaseline {
    std::vector<Cell> cel = std::vector<Cell>(cells);
    std::vector<CellChange> changes;

    explicit SwapBaseline(const Cell& written) {
        changes.reserve(cells);
        for (std::uint32_t i = 0; i < cells; ++i)
            changes.push_back({written, std::int32_t(i % side), std::int32_t(i / side)});
    }

    void operator()() {
        for (CellChange& change : changes)
            std::swap(cel[std::size_t(change.y) * side + std::size_t(change.x)], change.cell);
        benchmark::DoNotOptimize(cel.data());
        benchmark::ClobberMemory();
    }
};

// One iteration: the undo of that fill; untimed, its redo.
void BM_UndoFillToolOnEmptyCanvas(benchmark::State& state) {
    Session session = sample_session(1, true);
    session.pointer_pressed(PointerButton::Left, 0, 0);
    session.pointer_released(PointerButton::Left, 0, 0);
    SwapBaseline swap(Cell{CellGlyph{0, session.glyph_color}, std::nullopt});
    double baseline = 0, undo = 0;
    for (auto _ : state) {
        baseline += seconds_of(swap);
        const double took = seconds_of([&] { session.undo(); });
        undo += took;
        state.SetIterationTime(took);
        session.redo();
    }
    state.counters["baseline_ms"] = baseline * 1e3 / double(state.iterations());
    state.counters["undo_ms"] = undo * 1e3 / double(state.iterations());
    state.counters["ratio"] = undo / baseline;
}
BENCHMARK(BM_UndoFillToolOnEmptyCanvas)->UseManualTime()->Unit(benchmark::kMillisecond);

// One iteration: the fill of every frame (Everywhere, All frames); untimed, its undo.
void BM_FillEverywhereAllFrames(benchmark::State& state) {
    Session session = sample_session(frames, false);
    session.fill_scope = FillScope{true, true};
    const Cell written{CellGlyph{0, session.glyph_color}, std::nullopt};
    WriteEveryCell floor;
    std::size_t peak = 0;
    double baseline = 0, fill = 0;
    for (auto _ : state) {
        baseline += seconds_of([&] {
            for (std::size_t f = 0; f < frames; ++f) floor(session.document.cels[f], written);
        });
        const double took = seconds_of([&] {
            peak = std::max(peak, peak_during([&] {
                                session.pointer_pressed(PointerButton::Left, 1, 0);
                                session.pointer_released(PointerButton::Left, 1, 0);
                            }));
        });
        fill += took;
        state.SetIterationTime(took);
        session.undo();
    }
    state.counters["baseline_ms"] = baseline * 1e3 / double(state.iterations());
    state.counters["ratio"] = fill / baseline;
    state.counters["peak_bytes"] = double(peak);
}
BENCHMARK(BM_FillEverywhereAllFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

// One iteration: redo and undo of that fill, against swapping the cells of
// every frame twice.
void BM_RedoUndoAllFrames(benchmark::State& state) {
    Session session = sample_session(frames, false);
    session.fill_scope = FillScope{true, true};
    session.pointer_pressed(PointerButton::Left, 1, 0);
    session.pointer_released(PointerButton::Left, 1, 0);
    session.undo();
    std::vector<SwapBaseline> swaps(frames, SwapBaseline(Cell{CellGlyph{0, session.glyph_color}, std::nullopt}));
    time_against(
        state,
        [&] {
            for (SwapBaseline& swap : swaps) swap();
            for (SwapBaseline& swap : swaps) swap();
        },
        [&] {
            session.redo();
            session.undo();
        });
}
BENCHMARK(BM_RedoUndoAllFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
