// Project text speed on a 1024 x 1024 canvas with 4 layers and 4 frames: writing,
// and the stepped load, each beside a plain baseline doing the least that work
// must do, so the throughputs compare within one run.
//
// Memory: the text and the document read are warm on every side (made once,
// before the timing). What is produced is fresh in every iteration on every
// side: the writer and its baseline build a new text, the load and its
// baseline a new set of cels of the document's size (320 MB), released at the
// end of the iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <string>

#include "vorlatine_core/document.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace {

using namespace vorlatine;

const Document& large_document() {
    static const Document doc = [] {
        constexpr std::uint32_t side = 1024;
        const Shared<Font> font = builtin_fonts()[0].font;
        std::vector<GlyphId> ids;
        for (const Glyph& glyph : font->glyphs) ids.push_back(glyph.id);
        std::vector<Grid> cels;
        for (std::size_t c = 0; c < 16; ++c) {
            Grid cel = Grid::create(side, side);
            std::vector<Cell>& cells = cel.cells.make_mut();
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const std::size_t v = i * 2654435761u + c;
                if (v % 5 == 0) continue;  // some empty cells
                cells[i].glyph = CellGlyph{ids[v % ids.size()], static_cast<ColorId>(v % 64)};
                if (v % 3 == 0) cells[i].background = static_cast<ColorId>((v / 7) % 64);
            }
            cels.push_back(std::move(cel));
        }
        std::vector<Layer> layers(4, Layer{"Layer", true, false});
        std::vector<Frame> frames(4, Frame{100});
        return *Document::from_parts(side, side, CellShape::Native, default_palette(), font, layers, frames, {},
                                     std::move(cels));
    }();
    return doc;
}

const std::shared_ptr<const std::string>& large_text() {
    static const auto text = std::make_shared<const std::string>(write_project(large_document()));
    return text;
}

char* put_number(char* out, std::uint32_t value) { return std::to_chars(out, out + 10, value).ptr; }

// Baseline of the writer: every cell read, its glyph, colour and background
// written as decimal numbers into a new text.
void BM_CellsToFreshText(benchmark::State& state) {
    const Document& doc = large_document();
    const std::size_t text_size = large_text()->size();
    for (auto _ : state) {
        std::string out;
        out.reserve(text_size);
        // Room for the longest cell: three numbers of up to ten digits and three separators.
        char token[33];
        for (const Grid& cel : doc.cels) {
            for (const Cell& cell : *cel.cells) {
                char* p = token;
                if (cell.glyph) {
                    p = put_number(p, cell.glyph->id);
                    *p++ = ':';
                    p = put_number(p, cell.glyph->color);
                }
                if (cell.background) {
                    *p++ = '/';
                    p = put_number(p, *cell.background);
                }
                *p++ = ' ';
                out.append(token, p);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text_size));
}

// Baseline of the load: the document's cels made new (every cell written
// once), then every line of the text found and every run of digits converted.
void BM_ScanIntoFreshCels(benchmark::State& state) {
    const std::string& text = *large_text();
    const Document& doc = large_document();
    for (auto _ : state) {
        std::vector<std::vector<Cell>> cels;
        cels.reserve(doc.cels.size());
        for (const Grid& cel : doc.cels) cels.emplace_back(std::size_t{cel.width} * cel.height);
        std::uint64_t sum = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const char* p = text.data() + start;
            const char* line_end = text.data() + end;
            while (p < line_end) {
                if (*p >= '0' && *p <= '9') {
                    std::uint32_t value = 0;
                    p = std::from_chars(p, line_end, value).ptr;
                    sum += value;
                } else {
                    ++p;
                }
            }
            start = end + 1;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(cels.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WriteProject(benchmark::State& state) {
    const Document& doc = large_document();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = write_project(doc);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_SteppedLoad(benchmark::State& state) {
    const auto& text = large_text();
    double longest_step = 0;
    for (auto _ : state) {
        ProjectLoad load = ProjectLoad::create(text);
        for (;;) {
            const auto begin = std::chrono::steady_clock::now();
            ProjectLoad::Step step = load.step();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
            longest_step = std::max(longest_step, took.count());
            if (!step.is_working()) {
                if (!step.is_done()) state.SkipWithError("the load failed");
                benchmark::DoNotOptimize(step);
                break;
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
    state.counters["longest_step_ms"] = longest_step;
}

BENCHMARK(BM_CellsToFreshText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanIntoFreshCels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteppedLoad)->Unit(benchmark::kMillisecond);

}  // namespace
