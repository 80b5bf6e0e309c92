// Cloning a large document must share every cel: the copy costs the layer,
// frame and cel-handle lists, never the cells.
#include <benchmark/benchmark.h>

#include "heap_count.hpp"
#include "ratio.hpp"
#include "vorlatine_core/document.hpp"

namespace {

using namespace vorlatine;
using bench::allocated_during;
using bench::time_against;

Document big_document() {
    auto font = *Font::create(8, 8);
    (void)Font::insert_glyph(font, 0, U'a', Bitmap(64, 1));
    Document doc = *Document::create(1024, 1024, font);
    doc.layers.resize(4, Layer{"Layer"});
    doc.frames.resize(10, Frame{100});
    doc.cels.clear();
    for (int i = 0; i < 40; ++i) {
        Grid g = Grid::create(1024, 1024);
        g.set(i, i, Cell{CellGlyph{0, 1}, 2});
        doc.cels.push_back(g);
    }
    return doc;
}

// Beside a baseline that copies one cel's cells outright, what a deep copy
// would pay 40 times. Both sides copy into fresh memory each iteration and
// release it at its end. The clone takes a small part of the baseline's time,
// so the iterations are fixed rather than asked for by the clone's time.
void BM_CloneDocument(benchmark::State& state) {
    const Document doc = big_document();
    std::size_t bytes = 0;
    std::size_t clones = 0;
    time_against(
        state,
        [&] {
            std::vector<Cell> cells = *doc.cels[0].cells;
            benchmark::DoNotOptimize(cells.data());
        },
        [&] {
            bytes += allocated_during([&] {
                Document copy = doc.clone();
                benchmark::DoNotOptimize(copy);
            });
            ++clones;
        });
    state.counters["bytes_copied_per_clone"] = static_cast<double>(bytes) / static_cast<double>(clones);
    state.counters["cell_bytes_in_document"] =
        static_cast<double>(doc.cels.size() * doc.cels[0].cells->size() * sizeof(Cell));
}
BENCHMARK(BM_CloneDocument)->UseManualTime()->Iterations(200);

}  // namespace
