// Damaged copies of fonts: every import ends in a finished font or one of the
// import's errors, in a bounded number of steps, reading only inside the copy
// (each copy sits in a buffer of exactly its size, so the sanitizer build
// catches a read past its end).
#include <gtest/gtest.h>

#include <random>

#include "io/import_runner.hpp"
#include "io/truetype_builder.hpp"
#include "support/font_files.hpp"
#include "vorlatine_io/import_font.hpp"

namespace vorlatine {
namespace {

using testing::Bytes;
using testing::cmap_groups;
using testing::composite_glyph;
using testing::file_bytes;
using testing::rectangle;
using testing::run_import;
using testing::simple_glyph;
using testing::TrueTypeFont;

// A small font with curves, composites and two kinds of character map.
Bytes small_font() {
    TrueTypeFont font;
    const std::uint16_t box = font.add_glyph(simple_glyph({rectangle(50, 0, 450, 700)}));
    const std::uint16_t curve = font.add_glyph(simple_glyph({{{250, 0},
                                                              {500, 0, false},
                                                              {500, 350},
                                                              {500, 700, false},
                                                              {250, 700},
                                                              {0, 700, false},
                                                              {0, 350},
                                                              {0, 0, false}}}));
    font.add_glyph(composite_glyph({{box}, {curve, 100, 0}}));
    std::map<std::uint32_t, std::uint16_t> mapping;
    for (std::uint32_t c = 33; c < 127; ++c) mapping[c] = static_cast<std::uint16_t>(1 + c % 3);
    mapping[' '] = font.add_glyph({});
    font.map(mapping);
    font.cmap.push_back({3, 10, cmap_groups(12, {{0x1F600, 0x1F602, box}})});
    return font.build();
}

void expect_clean_end(const Bytes& bytes, const std::string& what) {
    auto run = run_import(bytes, {8, 16, 14.0f, 128});
    EXPECT_LE(run.steps, 68u + 1024u) << what;
    if (run.result) return;
    const auto kind = run.result.error().kind;
    EXPECT_TRUE(kind == FontImportError::NotAFont || kind == FontImportError::NoCharacters ||
                kind == FontImportError::TooManyCharacters || kind == FontImportError::ResourceLimit ||
                kind == FontImportError::CommandLimit || kind == FontImportError::PartLimit ||
                kind == FontImportError::CharacterMapLimit)
        << what << ": " << run.result.error().debug();
}

void check_damaged_copies(const Bytes& original, int truncations, int flipped_copies) {
    for (int i = 0; i <= truncations; ++i) {
        const std::size_t length = original.size() * i / truncations;
        expect_clean_end(Bytes(original.begin(), original.begin() + length), "truncated to " + std::to_string(length));
    }
    // Flips land mostly in the first kilobytes, where the directory, the
    // headers and the character maps of small tables lie, and some anywhere.
    std::mt19937 random(20240613);
    for (int copy = 0; copy < flipped_copies; ++copy) {
        Bytes damaged = original;
        const int flips = 1 + copy % 12;
        for (int f = 0; f < flips; ++f) {
            const std::size_t span = f % 3 == 0 ? damaged.size() : std::min<std::size_t>(damaged.size(), 4096);
            const std::size_t at = random() % span;
            damaged[at] ^= static_cast<std::uint8_t>(1 + random() % 255);
        }
        expect_clean_end(damaged, "flipped copy " + std::to_string(copy));
    }
}

TEST(DamagedFonts, SmallBuiltFontEndsInAnErrorOrAFont) {
    const Bytes font = small_font();
    ASSERT_TRUE(run_import(font).result);
    check_damaged_copies(font, 200, 400);
}

TEST(DamagedFonts, DejaVuSansMonoEndsInAnErrorOrAFont) {
    ASSERT_TRUE(testing::installed(testing::dejavu_sans_mono));
    check_damaged_copies(file_bytes(testing::dejavu_sans_mono.path), 40, 24);
}

}  // namespace
}  // namespace vorlatine
