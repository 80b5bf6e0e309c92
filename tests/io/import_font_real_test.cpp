// Converting real fonts of the system: DejaVu Sans Mono (fonts-dejavu-core)
// and a CFF font of fonts-urw-base35.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "io/import_runner.hpp"
#include "support/font_files.hpp"
#include "support/freetype_levels.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/import_font.hpp"
#include "vorlatine_io/import_font/sfnt.hpp"
#include "vorlatine_io/png_stream.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {
namespace {

using testing::file_bytes;
using testing::freetype_levels;
using testing::freetype_settles;
using testing::freetype_supersampling;
using testing::installed;
using testing::run_import;

const char* const dejavu_sans_mono = testing::dejavu_sans_mono.path;
const char* const nimbus_mono = testing::nimbus_mono.path;

// Sink for the PNG stream. The state is the vector whose address write_sample passes, and each
// call appends to it, so the picture is collected in memory before a file is written. Returning
// nullptr tells the stream that no error occurred.
const char* sink_to_bytes(void* state, const std::uint8_t* bytes, std::size_t size) noexcept {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(state);
    out.insert(out.end(), bytes, bytes + size);
    return nullptr;
}

// Renders lines of text in the font, light on dark at the given scale, as a
// PNG in the build folder's sample folder, for a person to look at.
void write_sample(const Font& font, const std::vector<std::u32string>& lines, std::uint32_t scale,
                  const std::string& name) {
    std::size_t width = 0;
    for (const auto& line : lines) width = std::max(width, line.size());
    Grid grid = Grid::create(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(lines.size()));
    for (std::size_t y = 0; y < lines.size(); ++y)
        for (std::size_t x = 0; x < lines[y].size(); ++x) {
            Cell cell;
            cell.background = 0;
            // Glyph identifiers are code points here, so the character is cast directly. A
            // character the font lacks leaves its cell without a glyph instead of giving it an
            // identifier with nothing behind it.
            if (font.glyph_for_character(lines[y][x])) cell.glyph = CellGlyph{static_cast<GlyphId>(lines[y][x]), 9};
            grid.set(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), cell);
        }
    auto image = render_cells(grid, font, CellShape::Native, default_palette(), scale);
    // A fatal assertion leaves only this function; the calling test carries on.
    ASSERT_TRUE(image) << image.error().message();
    std::vector<std::uint8_t> png_bytes;
    PngStreamError error;
    PngStream* png = png_stream_start(image->width, image->height, sink_to_bytes, &png_bytes, error);
    ASSERT_NE(png, nullptr) << error.text;
    // Non-fatal checks, so that the stream is freed below even when writing or finishing fails.
    EXPECT_TRUE(png_stream_write_rows(png, image->rgba.data(), image->height));
    EXPECT_TRUE(png_stream_finish(png));
    png_stream_free(png);
    const std::filesystem::path folder = VORLATINE_SAMPLE_FOLDER;
    std::filesystem::create_directories(folder);
    auto written = write_file_atomic(folder / name, png_bytes);
    ASSERT_TRUE(written) << written.error().message();
    std::printf("sample picture: %s\n", (folder / name).c_str());
}

// What the import must give for a font: every code point that FreeType's
// Unicode character map maps to a glyph, without the controls, ascending.
std::vector<char32_t> freetype_characters(const char* path) {
    // Stays empty when FreeType cannot start, open the file or select its Unicode map; the size
    // check in the eight by sixteen test turns that into a failure.
    std::vector<char32_t> characters;
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return characters;
    FT_Face face;
    if (FT_New_Face(library, path, 0, &face) == 0) {
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
            FT_UInt glyph = 0;
            // FreeType sets glyph to 0 when no further character is mapped, which ends the walk,
            // and it goes through the codes in ascending order. The filter drops 0 to 31 and 127
            // to 159, the controls that the import leaves out as well.
            for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
                if (c >= 32 && (c < 127 || c > 159)) characters.push_back(static_cast<char32_t>(c));
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return characters;
}

// Every glyph stands for the character of its identifier; the characters ascending.
std::vector<char32_t> imported_characters(const Font& font) {
    std::vector<char32_t> characters;
    for (const Glyph& glyph : font.glyphs) {
        EXPECT_EQ(glyph.character, std::optional<char32_t>(static_cast<char32_t>(glyph.id))) << glyph.id;
        characters.push_back(static_cast<char32_t>(glyph.id));
    }
    // Sorted so that comparisons do not depend on the order of glyphs in the font. A duplicate is
    // kept and would show as a list that is too long.
    std::sort(characters.begin(), characters.end());
    return characters;
}

class DejaVuSansMono : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a missing font counts as a
    // failure of each test here and is not skipped.
    void SetUp() override { ASSERT_TRUE(installed(testing::dejavu_sans_mono)); }
};

TEST_F(DejaVuSansMono, ConvertsAtEightBySixteenWithTheExpectedCharacters) {
    auto run = run_import(file_bytes(dejavu_sans_mono), {8, 16, 14.0f, 128});
    ASSERT_TRUE(run.result) << run.result.error().message();
    const Font& font = **run.result;
    EXPECT_EQ(font.cell_width, 8u);
    EXPECT_EQ(font.cell_height, 16u);
    // Each character the font maps, and only those, in batches of 64 after the 68 scanning steps.
    const std::vector<char32_t> mapped = freetype_characters(dejavu_sans_mono);
    // Without this guard, two empty lists would agree below.
    ASSERT_GT(mapped.size(), 95u);
    EXPECT_EQ(imported_characters(font), mapped);
    // Adding 63 rounds the batches up: 128 characters take 2 steps, 129 take 3.
    EXPECT_EQ(run.steps, 68u + (mapped.size() + 63) / 64);

    const std::u32string expected = U"AZaz09~!@ÄÖÜßéñçøΩπЖжआ─│┌╬█▒←→";
    for (char32_t c = 32; c < 127; ++c) ASSERT_NE(font.glyph_for_character(c), nullptr) << std::uint32_t{c};
    for (char32_t c : expected) {
        const Glyph* glyph = font.glyph_for_character(c);
        if (c == U'आ') {
            EXPECT_EQ(glyph, nullptr);  // no Devanagari in this font
            continue;
        }
        ASSERT_NE(glyph, nullptr) << std::uint32_t{c};
        EXPECT_EQ(glyph->id, static_cast<GlyphId>(c));
        EXPECT_EQ(glyph->character, c);
    }
    // Ink where it belongs: none for the space, the full block fills the cell,
    // the caps stand on the baseline (row 13) and the descender of g goes below it.
    const auto ink_rows = [&](char32_t c) {
        // Lists the rows that have ink from top to bottom, each once, because the scan of a row
        // stops at its first set pixel. The bitmap is row-major, so pixel (x, y) is at y * 8 + x;
        // the 8 and 16 tie this to the cell size of this test. The character must be in the font,
        // since its glyph is dereferenced straight away.
        std::vector<int> rows;
        const Glyph* g = font.glyph_for_character(c);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                if ((*g->bitmap)[y * 8 + x]) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    EXPECT_TRUE(ink_rows(U' ').empty());
    EXPECT_EQ(ink_rows(U'█').size(), 16u);
    EXPECT_EQ(ink_rows(U'H').front(), 3);
    EXPECT_EQ(ink_rows(U'H').back(), 12);
    EXPECT_GT(ink_rows(U'g').back(), 12);

    write_sample(font,
                 {U"The quick brown fox jumps over the lazy dog.", U"0123456789 !@#$%^&*()[]{}<>=+-_/\\|~`'\";:,.?",
                  U"ÄÖÜäöüßéèêñçøåæ ΑΒΓΔΩαβγδπ АБВЖЯабвжя", U"┌─┬─┐ ╔═╗ ░▒▓█ ←↑→↓ ♠♣♥♦ ☺☻ ∑∫√∞≈≠≤≥",
                  U"└─┴─┘ ╚═╝ ▀▄▌▐ ○●◆◇ ©®™ §¶†‡ ¿¡«»"},
                 3, "import_font_dejavu_8x16.png");
}

// Converts the font and compares the printable ASCII glyphs with FreeType's
// rendering of the same outlines.
void expect_freetype_agrees(const char* path, const FontImportSettings& settings) {
    // FreeType reads a memory face from the caller's buffer without copying it, so these bytes
    // have to live until FT_Done_Face.
    const std::vector<std::uint8_t> bytes = file_bytes(path);
    auto run = run_import(bytes, settings);
    ASSERT_TRUE(run.result) << run.result.error().message();
    auto sfnt = SfntFont::read(bytes);
    ASSERT_TRUE(sfnt);
    auto metrics = FontMetrics::read(*sfnt);
    ASSERT_TRUE(metrics);
    const float scale = settings.pixel_height / metrics->units_per_em;
    // Centres the line height in the cell and puts the baseline one ascender below its top. The
    // descender counts as negative, hence the subtraction. With 1000 units per em, ascender 800,
    // descender -200 and 14 pixels in a 16-pixel cell, the scale is 0.014, the line height 14, the
    // space above it 1 and the baseline 1 + 11.2 = 12.2.
    const float baseline =
        metrics->ascender * scale + (settings.cell_height - (metrics->ascender - metrics->descender) * scale) / 2;

    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);
    // FreeType draws freetype_supersampling times larger than the import does; a width of 0 means
    // the same as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(settings.pixel_height * freetype_supersampling));
    std::size_t ink = 0;
    for (char32_t c = 33; c < 127; ++c) {
        const std::vector<int> levels = freetype_levels(face, c, settings, baseline);
        const Bitmap& actual = *(*run.result)->glyph(c)->bitmap;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // Counted before the check below, so pixels left out of the comparison still add to
            // the total, which must pass 1000 to show that the glyphs were not blank.
            ink += actual[i];
            // Only levels that freetype_settles accepts are compared; on the others the two
            // renderings may differ.
            if (!freetype_settles(levels[i], settings.threshold)) continue;
            EXPECT_EQ(actual[i], levels[i] > settings.threshold ? 1 : 0)
                << path << " U+" << std::hex << std::uint32_t{c} << std::dec << " pixel " << i % settings.cell_width
                << "," << i / settings.cell_width << " FreeType level " << levels[i] << " in " << settings.cell_width
                << " x " << settings.cell_height;
        }
    }
    EXPECT_GT(ink, 1000u);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// Both calls keep the pixel height at 7/8 of the cell height (14 of 16, 56 of 64), so the second
// repeats the vertical layout at four times the size.
TEST_F(DejaVuSansMono, RasterAgreesWithFreeTypesOwnRenderingOfTheSameGlyphs) {
    expect_freetype_agrees(dejavu_sans_mono, {8, 16, 14.0f, 128});
    expect_freetype_agrees(dejavu_sans_mono, {64, 64, 56.0f, 128});
}

TEST_F(DejaVuSansMono, ConvertsAtSixtyFourBySixtyFour) {
    auto run = run_import(file_bytes(dejavu_sans_mono), {64, 64, 56.0f, 128});
    ASSERT_TRUE(run.result) << run.result.error().message();
    EXPECT_EQ(imported_characters(**run.result), freetype_characters(dejavu_sans_mono));
    write_sample(**run.result, {U"Ag&ß", U"Ж@ø▒"}, 1, "import_font_dejavu_64x64.png");
}

// Uses no fixture, so it checks for its font itself. The count of set pixels only shows that the A
// is not blank; the comparison with FreeType at two sizes judges the shapes.
TEST(CffFont, ConvertsCffOutlines) {
    ASSERT_TRUE(installed(testing::nimbus_mono));
    auto run = run_import(file_bytes(nimbus_mono), {8, 16, 14.0f, 128});
    ASSERT_TRUE(run.result) << run.result.error().message();
    const Glyph* a = (*run.result)->glyph_for_character(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(std::count(a->bitmap->begin(), a->bitmap->end(), 1), 10);
    write_sample(**run.result, {U"The quick brown fox jumps over the lazy dog."}, 3, "import_font_nimbus_8x16.png");
    expect_freetype_agrees(nimbus_mono, {8, 16, 14.0f, 128});
    expect_freetype_agrees(nimbus_mono, {32, 32, 28.0f, 128});
}

}  // namespace
}  // namespace vorlatine
