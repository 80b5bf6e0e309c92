// The colour column's costs. The swatch use count, taken once when a shared-swatch edit begins, over 1024 x 1024
// cells x 8 layers x 16 frames whose frames share each layer's cells (as copied frames do), against one read of
// the same distinct cells; and over 8 distinct 1024 x 1024 cels against the same read. A steady window frame with
// a 65,536-entry palette against one with the 64 default entries: only the rows in view are built. Memory is warm
// on both sides of each benchmark (the same cells or the same window, frame after frame).
#include <benchmark/benchmark.h>

#include "ratio.hpp"
#include "vorlatine_app/color_column/color_column.hpp"
#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_app/ui/theme.hpp"
#include "vorlatine_app/window/icon.hpp"
#include "vorlatine_app/window/layout.hpp"

namespace {

using namespace vorlatine;

constexpr std::uint32_t side = 1024;
constexpr std::size_t layers = 8;

// `frames` frames of `layers` layers; the cels of one layer share their cells. Colours cycle through 64 entries.
Document painted_document(std::size_t frames) {
    Editor editor = Editor::create();
    Document document = editor.document.session.document;
    document.width = document.height = side;
    document.layers.assign(layers, Layer{"Layer", true, false});
    document.frames.assign(frames, Frame{});
    std::vector<Grid> shared;
    for (std::size_t l = 0; l < layers; ++l) {
        std::vector<Cell> cells(std::size_t{side} * side);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto color = static_cast<ColorId>((i * 7 + l) % 64);
            if (i % 3 != 0) cells[i].glyph = CellGlyph{35, color};
            if (i % 2 == 0) cells[i].background = static_cast<ColorId>((color + 1) % 64);
        }
        shared.push_back(Grid::from_cells(std::move(cells), side, side));
    }
    document.cels.clear();
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::size_t l = 0; l < layers; ++l) document.cels.push_back(shared[l]);
    }
    return document;
}

// The plainest read of the distinct cells: how many have a background.
std::uint64_t backgrounds(const Document& document) {
    std::uint64_t n = 0;
    for (std::size_t l = 0; l < layers; ++l) {
        for (const Cell& cell : *document.cels[l].cells) n += cell.background.has_value();
    }
    return n;
}

void use_count(benchmark::State& state, std::size_t frames) {
    const Document document = painted_document(frames);
    std::uint64_t sink = 0;
    bench::time_against(
        state, [&] { sink += backgrounds(document); }, [&] { sink += swatch_use_count(document, 5); });
    benchmark::DoNotOptimize(sink);
}

void BM_SwatchUseCountSixteenSharedFrames(benchmark::State& state) { use_count(state, 16); }
BENCHMARK(BM_SwatchUseCountSixteenSharedFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SwatchUseCountEightDistinctCels(benchmark::State& state) { use_count(state, 1); }
BENCHMARK(BM_SwatchUseCountEightDistinctCels)->UseManualTime()->Unit(benchmark::kMillisecond);

struct Window {
    HeadlessGui gui;
    Editor editor = Editor::create();
    HeadlessGui::Body body;

    explicit Window(std::size_t palette_length) {
        apply_theme(gui.gui());
        Palette& palette = editor.document.session.document.palette;
        palette = default_palette();
        while (palette.size() < palette_length) palette.push_back(Rgb{std::uint8_t(palette.size()), 9, 9});
        const Rect root{{0, 0}, {float(default_window_width), float(default_window_height)}};
        body = [this, root](UiContext& ui) {
            benchmark::DoNotOptimize(show_main_layout(ui, root, editor, editor.workspace, std::nullopt));
        };
        // The first frames build the canvas textures whole.
        for (int i = 0; i < 3; ++i) gui.frame(body);
    }
};

void BM_SteadyFrameWithHugePalette(benchmark::State& state) {
    Window small(64);
    Window huge(65536);
    bench::time_against(
        state, [&] { small.gui.frame(small.body); }, [&] { huge.gui.frame(huge.body); });
}
BENCHMARK(BM_SteadyFrameWithHugePalette)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
