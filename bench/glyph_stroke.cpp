// A glyph stroke on the largest document with many cels: 1024 x 1024 cells,
// 5 layers, 10 frames. Every pixel op of a stroke reports the region of the
// cells that use the glyph, which the session finds through its glyph index
// instead of reading all fifty million cells. Each benchmark times its
// baseline beside its subject in every iteration and prints the ratio; the
// baseline is one plain read of every cell of the document, what finding the
// region from scratch must at least do.
//
// Two drawings: sparse cels (a glyph in a few cells of each, the stroked one
// in one cell of each cel), and full cels (every cell drawn with one of 95
// glyphs at random, so the stroked glyph is in every part of every cel).
//
// The subjects take a small part of their baseline's time, so each benchmark
// runs a fixed number of iterations instead of as many as the subject's time
// would ask for.
//
// Memory: warm throughout; every benchmark reads or edits a session made
// before the timing, and the baseline reads its document.
#include <benchmark/benchmark.h>

#include <functional>

#include "ratio.hpp"
#include "vorlatine_core/session.hpp"

namespace {

using namespace vorlatine;
using bench::seconds_of;
using bench::time_against;

constexpr std::uint32_t side = 1024;
constexpr std::size_t layers = 5;
constexpr std::size_t frames = 10;  // 50 cels of 1,048,576 cells each
constexpr GlyphId stroked = 1;      // all pixels on: a press that erases one changes the glyph

// xorshift64*, so that fifty million cells are drawn in a moment.
struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint32_t below(std::uint32_t n) {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<std::uint32_t>(((state * 2685821657736338717ull) >> 32) % n);
    }
};

// Every cel holds its own cell vector (nothing shared).
Document sample_document(bool full) {
    Shared<Font> font = *Font::create(8, 8);
    for (GlyphId id = 0; id < 95; ++id) (void)Font::insert_glyph(font, id, char32_t(U' ' + id), Bitmap(64, id % 2));
    Document doc = *Document::create(side, side, std::move(font));
    doc.layers.resize(layers, Layer{"Layer"});
    doc.frames.resize(frames, Frame{100});
    doc.cels.clear();
    Random random;
    for (std::size_t i = 0; i < layers * frames; ++i) {
        std::vector<Cell> cells(std::size_t{side} * side);
        if (full) {
            for (Cell& cell : cells) cell.glyph = CellGlyph{random.below(95), random.below(64)};
        } else {
            for (std::uint32_t row = 0; row < side; row += 97)
                cells[std::size_t{row} * side + (row * 31 + i) % side].glyph = CellGlyph{0, 1};
            cells[20 * side + 10 + i].glyph = CellGlyph{stroked, 2};
        }
        doc.cels.push_back(Grid::from_cells(std::move(cells), side, side));
    }
    return doc;
}

Session& sample_session(bool full) {
    static Session sparse = Session::create(sample_document(false));
    static Session dense = Session::create(sample_document(true));
    return full ? dense : sparse;
}

void scan_all_cells(const Document& doc) {
    std::size_t uses = 0;
    for (const Grid& cel : doc.cels)
        for (const Cell& cell : *cel.cells) uses += cell.glyph && cell.glyph->id == stroked;
    benchmark::DoNotOptimize(uses);
}

// Opening the document: the session reads every cel into its glyph index.
void BM_SessionCreate(benchmark::State& state) {
    const Document doc = sample_document(state.range(0) != 0);
    time_against(
        state, [&] { scan_all_cells(doc); },
        [&] {
            Session session = Session::create(doc.clone());
            benchmark::DoNotOptimize(session);
        });
}
BENCHMARK(BM_SessionCreate)
    ->ArgName("full")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// One iteration: untimed, `prepare` (the edits the press follows); timed, the press that starts a stroke, its
// first pixel written; untimed, the stroke ends and it and the prepared edits are undone.
void time_first_press(benchmark::State& state, Session& session, const std::function<void()>& prepare,
                      int prepared_steps) {
    double baseline = 0, press = 0;
    for (auto _ : state) {
        prepare();
        baseline += seconds_of([&] { scan_all_cells(session.document); });
        const double took = seconds_of([&] { session.begin_glyph_stroke(stroked, 0, 0, 0); });
        press += took;
        state.SetIterationTime(took);
        session.end_glyph_stroke();
        for (int step = 0; step <= prepared_steps; ++step) session.undo();
    }
    state.counters["baseline_ms"] = baseline * 1e3 / double(state.iterations());
    state.counters["press_ms"] = press * 1e3 / double(state.iterations());
    state.counters["ratio"] = press / baseline;
}

void BM_GlyphStrokePress(benchmark::State& state) {
    time_first_press(
        state, sample_session(state.range(0) != 0), [] {}, 0);
}
BENCHMARK(BM_GlyphStrokePress)
    ->ArgName("full")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The press right after a background filled into every cell of a cel: an op large enough that the index reads
// its cel again when next asked.
void BM_GlyphStrokePressAfterFill(benchmark::State& state) {
    Session& session = sample_session(state.range(0) != 0);
    const auto fill = [&] {
        session.left_tool = Tool::Fill;
        session.fill_scope = FillScope{true, false};
        session.writes = Writes{false, false, true};
        session.background_color = 3;
        session.pointer_pressed(PointerButton::Left, 10, 20);
        session.pointer_released(PointerButton::Left, 10, 20);
    };
    time_first_press(state, session, fill, 1);
}
BENCHMARK(BM_GlyphStrokePressAfterFill)
    ->ArgName("full")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// One iteration: one pointer move of a stroke in progress that changes a
// pixel (the pixel flips each time, so every move really writes).
void BM_GlyphStrokeMove(benchmark::State& state) {
    Session& session = sample_session(state.range(0) != 0);
    session.begin_glyph_stroke(stroked, 0, 0, 1);
    std::uint8_t value = 0;
    time_against(
        state, [&] { scan_all_cells(session.document); },
        [&] {
            session.draw_glyph_line(stroked, 0, 0, 1, 0, value);
            value ^= 1;
        });
    session.end_glyph_stroke();
    session.undo();
}
BENCHMARK(BM_GlyphStrokeMove)
    ->ArgName("full")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// One iteration: undo and redo of a stroke of 16 moves that each changed pixels.
void BM_GlyphStrokeUndoRedo(benchmark::State& state) {
    Session& session = sample_session(state.range(0) != 0);
    const std::size_t steps = session.history.undo_steps.size();
    session.begin_glyph_stroke(stroked, 0, 0, 0);
    for (std::int32_t x = 1; x < 8; ++x) session.draw_glyph_line(stroked, x - 1, 0, x, 0, 0);
    for (std::int32_t y = 1; y < 8; ++y) session.draw_glyph_line(stroked, 7, y - 1, 7, y, 0);
    session.draw_glyph_line(stroked, 7, 7, 0, 7, 0);
    session.end_glyph_stroke();
    if (session.history.undo_steps.size() != steps + 1) {
        state.SkipWithError("the stroke changed nothing");
        return;
    }
    const std::size_t ops = session.history.undo_steps.back().ops.size();
    time_against(
        state, [&] { scan_all_cells(session.document); },
        [&] {
            session.undo();
            session.redo();
        });
    session.undo();
    state.counters["ops_in_step"] = double(ops);
}
BENCHMARK(BM_GlyphStrokeUndoRedo)
    ->ArgName("full")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
