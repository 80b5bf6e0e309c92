// Cost of recording and undoing large cell edits, of pricing a full font, and
// the memory the history holds after a full-canvas edit.
//
// Each timed benchmark runs its baseline beside its subject in every
// iteration and prints the ratio.
//
// Memory: the apply-and-undo benchmarks and their baseline all work in warm
// memory. The ops swap cells in place and circulate between the document and
// the history, so nothing is allocated per iteration; the baseline copies into
// vectors made before the timing. The memory benchmark times one edit of a
// fresh session and reports what its history holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

#include "ratio.hpp"
#include "vorlatine_core/history.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {
namespace {

using bench::time_against;

constexpr std::uint32_t side = 1024;  // 1024 x 1024 = 1,048,576 cells

Document canvas() {
    Shared<Font> font = *Font::create(8, 8);
    (void)Font::insert_glyph(font, 0, U'#', Bitmap(64, 1));
    return *Document::create(side, side, font);
}

// Every cell of the canvas gets a glyph.
SetCells full_canvas_edit() {
    SetCells op;
    op.changes.reserve(std::size_t{side} * side);
    for (std::int32_t y = 0; y < static_cast<std::int32_t>(side); ++y)
        for (std::int32_t x = 0; x < static_cast<std::int32_t>(side); ++x)
            op.changes.push_back({Cell{CellGlyph{0, static_cast<ColorId>((x + y) % 64)}, std::nullopt}, x, y});
    return op;
}

// Baseline: the cells written twice with plain vector copies (in and back),
// the least any apply-and-undo of a full canvas can cost.
struct CopyTwice {
    std::vector<Cell> source;
    std::vector<Cell> saved;
    std::vector<Cell> cel;

    explicit CopyTwice(const SetCells& op) : saved(op.changes.size()), cel(op.changes.size()) {
        source.reserve(op.changes.size());
        for (const CellChange& c : op.changes) source.push_back(c.cell);
    }
    void operator()() {
        std::copy(source.begin(), source.end(), cel.begin());
        benchmark::DoNotOptimize(cel.data());
        std::copy(saved.begin(), saved.end(), cel.begin());
        benchmark::ClobberMemory();
    }
};

// apply_op of the edit, then of its inverse; the op circulates, nothing is rebuilt.
void BM_SetCellsApplyAndUndo(benchmark::State& state) {
    Document doc = canvas();
    Op op = full_canvas_edit();
    CopyTwice baseline(std::get<SetCells>(op));
    time_against(state, baseline, [&] {
        auto applied = apply_op(doc, std::move(op));
        auto undone = apply_op(doc, std::move(applied->inverse));
        op = std::move(undone->inverse);
        benchmark::DoNotOptimize(doc.cels[0].cells->data());
    });
    state.counters["cells"] = static_cast<double>(std::get<SetCells>(op).changes.size());
}
BENCHMARK(BM_SetCellsApplyAndUndo)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same through the session: one undo and one redo of the recorded step.
void BM_SessionUndoRedoFullCanvas(benchmark::State& state) {
    Session s = Session::create(canvas());
    const SetCells op = full_canvas_edit();
    CopyTwice baseline(op);
    s.apply_edit(op);
    time_against(state, baseline, [&] {
        s.undo();
        s.redo();
        benchmark::DoNotOptimize(s.document.cels[0].cells->data());
    });
    state.counters["history_bytes"] = static_cast<double>(s.history.total_bytes);
}
BENCHMARK(BM_SessionUndoRedoFullCanvas)->UseManualTime()->Unit(benchmark::kMillisecond);

HistoryStep font_step() {
    Shared<Font> font = *Font::create(8, 16);
    for (GlyphId id = 0; id < max_font_glyphs; ++id)
        (void)Font::insert_glyph(font, id, id < 0xD800 ? std::optional<char32_t>(U'\x20' + id) : std::nullopt,
                                 Bitmap(8 * 16, 0));
    HistoryStep step;
    step.ops.push_back(SetFont{font});
    return step;
}

// Against a baseline of one pass summing a size per glyph, the walk step_cost cannot avoid.
void BM_StepCostSetFont65536(benchmark::State& state) {
    const HistoryStep step = font_step();
    const Font& font = *std::get<SetFont>(step.ops[0]).font;
    std::uint64_t cost = 0;
    time_against(
        state,
        [&] {
            std::uint64_t sum = 0;
            for (const Glyph& g : font.glyphs) sum += g.bitmap->capacity();
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            cost = History::step_cost(step);
            benchmark::DoNotOptimize(cost);
        });
    state.counters["cost_bytes"] = static_cast<double>(cost);
}
BENCHMARK(BM_StepCostSetFont65536)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What the history holds after one edit of every cell: the counted cost and
// the heap bytes of its op storage (the cel copy made by the write belongs to
// the document, the old cells live on in the step's changes).
void BM_HistoryMemoryAfterFullCanvasEdit(benchmark::State& state) {
    std::uint64_t counted = 0;
    std::uint64_t heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Session> s = Session::create(canvas());
        SetCells op = full_canvas_edit();
        state.ResumeTiming();
        s->apply_edit(std::move(op));
        state.PauseTiming();
        const HistoryStep& step = s->history.undo_steps.back();
        counted = s->history.total_bytes;
        heap =
            step.ops.capacity() * sizeof(Op) + std::get<SetCells>(step.ops[0]).changes.capacity() * sizeof(CellChange);
        s.reset();  // the session and its history go before the timing resumes
        state.ResumeTiming();
    }
    state.counters["history_bytes"] = static_cast<double>(counted);
    state.counters["heap_bytes"] = static_cast<double>(heap);
}
BENCHMARK(BM_HistoryMemoryAfterFullCanvasEdit)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vorlatine
