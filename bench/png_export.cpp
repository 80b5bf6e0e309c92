// The whole PNG export job (render strip by strip, filter, compress) against
// libpng encoding the already rendered frame with the same settings, both in
// one benchmark that prints the ratio: what rendering in strips adds to the
// encoder's own cost. Memory: both write their PNG into fresh memory in every
// iteration; the baseline reads a frame rendered before the timing (warm), and
// rendering it, strips in fresh memory, is the work the ratio shows.
#include <benchmark/benchmark.h>
#include <png.h>

#include <vector>

#include "ratio.hpp"
#include "render_sample.hpp"
#include "vorlatine_io/export.hpp"
#include "vorlatine_render/lib.hpp"

namespace {

using namespace vorlatine;
using bench::time_against;

// 2048 x 2048 pixels: large enough for many strips, small enough for many runs.
constexpr std::uint32_t side = 256;
constexpr std::uint32_t cell = 8;

const Document& drawing() {
    static const Document doc = bench::random_drawing(side, side, cell, cell);
    return doc;
}

void append_bytes(png_structp png, png_bytep data, std::size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void no_flush(png_structp) {}

// Plain libpng, all rows at once; this frame holds nothing with a destructor.
bool encode_with_libpng(const RenderedImage* image, std::vector<std::uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, append_bytes, no_flush);
    png_set_IHDR(png, info, image->width, image->height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP | PNG_FILTER_AVG | PNG_FILTER_PAETH);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < image->height; ++y)
        png_write_row(png, image->rgba.data() + std::size_t{y} * image->width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void BM_PngExportJob(benchmark::State& state) {
    const Shared<Document> doc(drawing());
    const RenderedImage image = *render_frame(drawing(), 0, 1);
    time_against(
        state,
        [&] {
            std::vector<std::uint8_t> out;
            if (!encode_with_libpng(&image, &out)) state.SkipWithError("libpng failed");
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            auto job = PngExportJob::create(doc, 0, 1);
            auto step = job->step();
            while (step.is_working()) step = job->step();
            if (!step.is_done()) state.SkipWithError("export failed");
            benchmark::DoNotOptimize(step.result().data());
        });
    state.SetItemsProcessed(state.iterations() * std::int64_t{side} * cell * side * cell);
}
BENCHMARK(BM_PngExportJob)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
