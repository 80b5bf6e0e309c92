// Outline-font import of DejaVu Sans Mono (fonts-dejavu-core) at 8 x 16 cells
// (14 pixels per em) and at 64 x 64 (56 pixels), against the baseline of
// FreeType rendering the very same glyphs at the same size with FT_Render_Glyph
// (its own gray rasteriser, unhinted), in one benchmark that prints the ratio.
// Memory: the font file is warm on both sides (read before the timing); the
// import builds a new font and the baseline keeps a copy of every rendered
// bitmap, both in fresh memory in every iteration.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "ratio.hpp"
#include "vorlatine_io/import_font.hpp"

namespace {

using namespace vorlatine;

const char* const font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

const Shared<std::vector<std::uint8_t>>& font_bytes() {
    static const Shared<std::vector<std::uint8_t>> bytes = [] {
        std::ifstream in(font_path, std::ios::binary);
        return Shared<std::vector<std::uint8_t>>(
            std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }();
    return bytes;
}

std::expected<Shared<Font>, FontImportError> import(const FontImportSettings& settings) {
    auto job = FontImportJob::create(font_bytes(), settings);
    if (!job) return std::unexpected(job.error());
    for (;;) {
        auto step = job->step();
        if (step.is_failed()) return std::unexpected(step.error());
        if (step.is_done()) return step.result();
    }
}

// Renders every character the import converts and keeps each bitmap, opening
// the face once, as the import does once a job.
void freetype_render(FT_Library library, const FontImportSettings& settings, const std::vector<char32_t>& characters) {
    FT_Face face;
    FT_New_Memory_Face(library, font_bytes()->data(), static_cast<FT_Long>(font_bytes()->size()), 0, &face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(settings.pixel_height));
    std::vector<std::vector<std::uint8_t>> bitmaps;
    bitmaps.reserve(characters.size());
    for (char32_t c : characters) {
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING);
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const std::uint8_t* pixels = bitmap.buffer;
        bitmaps.emplace_back(pixels, pixels + std::size_t{bitmap.rows} * static_cast<unsigned>(std::abs(bitmap.pitch)));
    }
    benchmark::DoNotOptimize(bitmaps.data());
    FT_Done_Face(face);
}

void BM_Import(benchmark::State& state, FontImportSettings settings) {
    if (font_bytes()->empty()) return state.SkipWithError("needs fonts-dejavu-core");
    auto converted = import(settings);
    if (!converted) return state.SkipWithError(converted.error().message().c_str());
    std::vector<char32_t> characters;
    for (const Glyph& glyph : (*converted)->glyphs) characters.push_back(*glyph.character);
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return state.SkipWithError("FreeType does not start");
    bench::time_against(
        state, [&] { freetype_render(library, settings, characters); },
        [&] {
            auto font = import(settings);
            if (!font) state.SkipWithError(font.error().message().c_str());
            benchmark::DoNotOptimize(font);
        });
    FT_Done_FreeType(library);
    state.counters["glyphs"] = static_cast<double>(characters.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * characters.size()));
}

BENCHMARK_CAPTURE(BM_Import, 8x16_at_14px, FontImportSettings{8, 16, 14.0f, 128})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, 64x64_at_56px, FontImportSettings{64, 64, 56.0f, 128})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
