// What one pointer move of a glyph stroke costs on the largest document with
// many cels: every move that changes a pixel reports the region of the cells
// that use the glyph. Baseline: one plain scan of every cell of the document,
// which is what finding that region from scratch must at least read. Memory:
// warm throughout; every benchmark here reads or edits the session made
// before the timing.
#include <benchmark/benchmark.h>

#include "vorlatine_core/session.hpp"

namespace {

using namespace vorlatine;

constexpr std::uint32_t side = 1024;
constexpr std::size_t layers = 5;
constexpr std::size_t frames = 10;  // 50 cels of 1,048,576 cells each
constexpr GlyphId stroked = 1;

// Every cel holds its own cell vector (nothing shared), with the stroked glyph
// in a few cells of each cel and another glyph elsewhere.
Session sample_session() {
    Shared<Font> font = *Font::create(8, 8);
    (void)Font::insert_glyph(font, 0, U'#', Bitmap(64, 1));
    (void)Font::insert_glyph(font, stroked, U'o', Bitmap(64, 0));
    Document doc = *Document::create(side, side, std::move(font));
    doc.layers.resize(layers, Layer{"Layer"});
    doc.frames.resize(frames, Frame{100});
    doc.cels.clear();
    for (std::size_t i = 0; i < layers * frames; ++i) {
        Grid cel = Grid::create(side, side);
        for (std::uint32_t row = 0; row < side; row += 97)
            cel.set(std::int32_t((row * 31 + i) % side), std::int32_t(row), Cell{CellGlyph{0, 1}, {}});
        cel.set(std::int32_t(10 + i), 20, Cell{CellGlyph{stroked, 2}, {}});
        doc.cels.push_back(std::move(cel));
    }
    return Session::create(std::move(doc));
}

void BM_ScanAllCellsBaseline(benchmark::State& state) {
    const Session session = sample_session();
    for (auto _ : state) {
        std::size_t uses = 0;
        for (const Grid& cel : session.document.cels)
            for (const Cell& cell : *cel.cells) uses += cell.glyph && cell.glyph->id == stroked;
        benchmark::DoNotOptimize(uses);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t{side} * side * std::int64_t{layers * frames});
}
BENCHMARK(BM_ScanAllCellsBaseline)->Unit(benchmark::kMillisecond);

// The region computed from scratch, as an op outside a stroke needs it.
void BM_GlyphRegionFromScratch(benchmark::State& state) {
    const Session session = sample_session();
    for (auto _ : state) {
        ChangedRegion region = session.document.glyph_region(stroked);
        benchmark::DoNotOptimize(region);
    }
}
BENCHMARK(BM_GlyphRegionFromScratch)->Unit(benchmark::kMillisecond);

// One iteration: one pointer move of a stroke in progress that changes a
// pixel (the pixel flips each time, so every move really writes).
void BM_GlyphStrokeMove(benchmark::State& state) {
    Session session = sample_session();
    session.begin_glyph_stroke(stroked, 0, 0, 1);
    std::uint8_t value = 0;
    for (auto _ : state) {
        session.draw_glyph_line(stroked, 0, 0, 1, 0, value);
        value ^= 1;
    }
    state.counters["ops_in_stroke"] = double(session.history.open_step ? session.history.open_step->ops.size() : 0);
}
BENCHMARK(BM_GlyphStrokeMove)->Unit(benchmark::kMillisecond);

// One iteration: undo and redo of a stroke of 16 moves that each changed pixels.
void BM_GlyphStrokeUndoRedo(benchmark::State& state) {
    Session session = sample_session();
    session.begin_glyph_stroke(stroked, 0, 0, 1);
    for (std::int32_t x = 1; x < 8; ++x) session.draw_glyph_line(stroked, x - 1, 0, x, 0, 1);
    for (std::int32_t y = 1; y < 8; ++y) session.draw_glyph_line(stroked, 7, y - 1, 7, y, 1);
    session.draw_glyph_line(stroked, 7, 7, 0, 7, 1);
    session.end_glyph_stroke();
    const std::size_t ops = session.history.undo_steps.back().ops.size();
    for (auto _ : state) {
        session.undo();
        session.redo();
    }
    state.counters["ops_in_step"] = double(ops);
}
BENCHMARK(BM_GlyphStrokeUndoRedo)->Unit(benchmark::kMillisecond);

}  // namespace
