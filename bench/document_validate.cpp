// Validating a large document (Document::from_parts, a recovered backup): each
// cell's glyph is looked up in the font and its colours checked against the
// palette, beside a baseline of one plain pass over the same cells in the same
// benchmark, which prints the ratio. Memory: warm on both sides, which only
// read the document made before the timing.
#include <benchmark/benchmark.h>

#include "ratio.hpp"
#include "vorlatine_core/document.hpp"

namespace {

using namespace vorlatine;
using bench::time_against;

constexpr std::uint32_t side = 1024;
constexpr std::size_t frames = 10;

// A font of 351 glyphs and cels drawn in runs of one glyph, as text art is,
// with a background under every fourth cell.
Document sample_document() {
    Shared<Font> font = *Font::create(8, 8);
    for (GlyphId id = 0; id < 351; ++id) (void)Font::insert_glyph(font, id, std::nullopt, Bitmap(64, 0));
    Document doc = *Document::create(side, side, std::move(font));
    doc.frames.resize(frames, Frame{100});
    doc.cels.clear();
    for (std::size_t f = 0; f < frames; ++f) {
        std::vector<Cell> cells(std::size_t{side} * side);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto run = static_cast<std::uint32_t>((i / 7 + f) % 351);
            cells[i].glyph = CellGlyph{run, static_cast<ColorId>(run % 64)};
            if (i % 4 == 0) cells[i].background = static_cast<ColorId>(i % 64);
        }
        doc.cels.push_back(Grid::from_cells(std::move(cells), side, side));
    }
    return doc;
}

void BM_Validate(benchmark::State& state) {
    const Document doc = sample_document();
    time_against(
        state,
        [&] {
            std::uint64_t sum = 0;
            for (const Grid& cel : doc.cels)
                for (const Cell& cell : *cel.cells)
                    sum += (cell.glyph ? cell.glyph->id : 0) + cell.background.value_or(0);
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            auto ok = doc.validate();
            benchmark::DoNotOptimize(ok);
        });
    state.SetItemsProcessed(state.iterations() * std::int64_t{side} * side * std::int64_t{frames});
}
BENCHMARK(BM_Validate)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
