// Opening the export dialog on a 1024 x 1024 canvas of 8 x 16 cells (snapshot, thumbnail, text), against the
// snapshot alone; and one new frame of the GIF player on a looping 1000 x 1000 x 100-frame GIF in the fitted
// view (decode plus the 200 x 200 texture's pixels), against sampling the texture alone. Memory is warm on
// both sides: the same document and player serve every iteration.
#include <benchmark/benchmark.h>

#include "bench/ratio.hpp"
#include "vorlatine_app/dialogs/export/dialog.hpp"
#include "vorlatine_app/dialogs/export/gif_player.hpp"
#include "vorlatine_io/builtin.hpp"

namespace {

using namespace vorlatine;

// Cells of the first `changing` rows move with the frame; the others stay.
Document lettered_document(std::uint32_t columns, std::uint32_t rows, Shared<Font> font, std::uint32_t frames,
                           std::uint32_t changing) {
    Document document = *Document::create(columns, rows, std::move(font));
    const auto glyph = document.font->glyph_for_character(U'A')->id;
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        if (frame > 0) {
            document.frames.push_back(Frame{20});
            document.cels.push_back(Grid::create(columns, rows));
        }
        Grid& cel = document.cels.back();
        for (std::uint32_t y = 0; y < rows; ++y)
            for (std::uint32_t x = 0; x < columns; ++x)
                if (const std::uint32_t step = y < changing ? frame : 0; (x + y + step) % 3 == 0)
                    cel.set(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                            Cell{CellGlyph{glyph, static_cast<std::uint8_t>(1 + (x + step) % 14)}, std::nullopt});
    }
    document.frames.front().duration_ms = 20;
    return document;
}

Shared<Font> tall_font() {
    Shared<Font> font = *Font::create(8, 16);
    Bitmap bitmap(8 * 16);
    for (std::size_t pixel = 0; pixel < bitmap.size(); pixel += 3) bitmap[pixel] = 1;
    static_cast<void>(Font::insert_glyph(font, 0, U'A', std::move(bitmap)));
    return font;
}

void BM_OpenExportDialog(benchmark::State& state) {
    const Document document = lettered_document(1024, 1024, tall_font(), 1, 0);
    bench::time_against(
        state, [&] { benchmark::DoNotOptimize(document.clone()); },
        [&] { benchmark::DoNotOptimize(ExportDialog::create(document, 0, ExportSettings{})); });
}
BENCHMARK(BM_OpenExportDialog)->UseManualTime()->Unit(benchmark::kMillisecond);

GifPlayer large_player(std::uint32_t changing_rows) {
    const Document document = lettered_document(125, 125, builtin_fonts().front().font, 100, changing_rows);
    GifPreparation preparation(*GifExportJob::create(Shared<Document>(document.clone()), 1, true));
    for (;;) {
        auto step = preparation.step();
        if (step.is_done()) return GifPlayer(std::move(step.result()));
        if (step.is_failed()) std::abort();
    }
}

void BM_GifPlayerNewFrameFitted(benchmark::State& state) {
    GifPlayer player = large_player(static_cast<std::uint32_t>(state.range(0)));
    const PreviewFrame first = player.decoder.frame();
    const float factor = gif_display_factor(first.width, first.height, 320, false, 1);
    const TextureSource source =
        gif_texture_source(first.width, first.height, factor, false, Rect::from_size({0, 0}, 320, 200), 16384, 1);
    double now = 0;
    bench::time_against(
        state, [&] { benchmark::DoNotOptimize(sample_gif_region(player.decoder.frame(), source)); },
        [&] {
            // Each interface frame is one GIF frame later.
            now += 0.02;
            player.deadline = now;
            if (!advance_gif_clock(player, now)) std::abort();
            benchmark::DoNotOptimize(sample_gif_region(player.decoder.frame(), source));
        });
    state.counters["texture_side"] = source.texture_width;
}
// Rows of cells that change from frame to frame: all of them, or a tenth.
BENCHMARK(BM_GifPlayerNewFrameFitted)->Arg(125)->Arg(12)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
