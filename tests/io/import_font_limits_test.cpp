#include <gtest/gtest.h>

#include <algorithm>

#include "io/import_runner.hpp"
#include "io/truetype_builder.hpp"
#include "vorlatine_io/import_font.hpp"

namespace vorlatine {
namespace {

using testing::Bytes;
using testing::cmap_groups;
using testing::composite_glyph;
using testing::polygon;
using testing::rectangle;
using testing::run_import;
using testing::simple_glyph;
using testing::TrueTypeFont;
using testing::TtComponent;

// Maps n characters from U+4E00 on (no controls among them) to the glyph.
void map_many(TrueTypeFont& font, std::uint16_t glyph, std::uint32_t n) {
    std::map<std::uint32_t, std::uint16_t> mapping;
    for (std::uint32_t i = 0; i < n; ++i) mapping[0x4E00 + i] = glyph;
    font.map(mapping);
}

std::optional<FontImportError::Kind> failure(const TrueTypeFont& font, FontImportSettings settings = {}) {
    auto run = run_import(font.build(), settings);
    if (run.result) return std::nullopt;
    return run.result.error().kind;
}

TEST(FontImportLimits, ARasterSideOfMoreThan1024PixelsIsRefused) {
    // 256 pixels per em over 1000 units: 3990 units are 1021.5 pixels, 4010 are 1026.6.
    const FontImportSettings large{8, 16, 256.0f, 128};
    for (auto [width, refused] : {std::pair{3990, false}, std::pair{4010, true}}) {
        TrueTypeFont wide;
        wide.map({{'w', wide.add_glyph(simple_glyph({rectangle(0, 0, static_cast<std::int16_t>(width), 100)}))}});
        TrueTypeFont tall;
        tall.map({{'t', tall.add_glyph(simple_glyph({rectangle(0, 0, 100, static_cast<std::int16_t>(width))}))}});
        for (const TrueTypeFont& font : {wide, tall}) {
            if (refused)
                EXPECT_EQ(failure(font, large), FontImportError::ResourceLimit) << width;
            else
                EXPECT_EQ(failure(font, large), std::nullopt) << width;
        }
    }
}

TEST(FontImportLimits, RasterPixelsAreBudgetedOverTheWholeImport) {
    // Each glyph takes a raster of 1000 x 1000 pixels: 67 fit in 64 Mi, the 68th does not.
    for (auto [glyphs, refused] : {std::pair{67u, false}, std::pair{68u, true}}) {
        TrueTypeFont font;
        map_many(font, font.add_glyph(simple_glyph({rectangle(0, 0, 3906, 3906)})), glyphs);
        EXPECT_EQ(failure(font, {8, 16, 256.0f, 128}),
                  refused ? std::optional{FontImportError::ResourceLimit} : std::nullopt)
            << glyphs;
    }
}

TEST(FontImportLimits, AGlyphOfMoreThan8192CommandsIsRefused) {
    // A contour of n points gives a move, n lines (the last back to the start) and a close.
    for (auto [points, refused] : {std::pair{8190, false}, std::pair{8191, true}}) {
        TrueTypeFont font;
        font.map({{'x', font.add_glyph(simple_glyph({polygon(points)}))}});
        EXPECT_EQ(failure(font), refused ? std::optional{FontImportError::CommandLimit} : std::nullopt) << points;
    }
}

TEST(FontImportLimits, CommandsAreBudgetedOverTheWholeImport) {
    // Every character is a composite of one 8000-point glyph: 8002 commands
    // each, so 524 fit in 4 Mi commands and the 525th does not.
    for (auto [glyphs, refused] : {std::pair{524u, false}, std::pair{525u, true}}) {
        TrueTypeFont font;
        const std::uint16_t big = font.add_glyph(simple_glyph({polygon(8000)}));
        map_many(font, font.add_glyph(composite_glyph({{big}})), glyphs);
        EXPECT_EQ(failure(font), refused ? std::optional{FontImportError::CommandLimit} : std::nullopt) << glyphs;
    }
}

TEST(FontImportLimits, ACompositeFanningOutIsRefusedBeforeItIsOutlined) {
    // One 1000-point component used 40 times: about 40,000 parts.
    TrueTypeFont font;
    const std::uint16_t component = font.add_glyph(simple_glyph({polygon(1000)}));
    font.map({{'f', font.add_glyph(composite_glyph(std::vector<TtComponent>(40, {component})))}});
    EXPECT_EQ(failure(font), FontImportError::PartLimit);

    // Eight uses (8017 parts, 8016 commands) convert.
    TrueTypeFont fewer;
    const std::uint16_t part = fewer.add_glyph(simple_glyph({polygon(1000)}));
    fewer.map({{'f', fewer.add_glyph(composite_glyph(std::vector<TtComponent>(8, {part})))}});
    EXPECT_EQ(failure(fewer), std::nullopt);
}

TEST(FontImportLimits, PartsAreBudgetedOverTheWholeImport) {
    // 32 uses of a 1000-point glyph walk 32,065 parts; a point-matched first
    // component makes the parser refuse the outline, so only the walk spends:
    // 523 glyphs fit in 16 Mi parts, the 524th does not.
    for (auto [glyphs, refused] : {std::pair{523u, false}, std::pair{524u, true}}) {
        TrueTypeFont font;
        const std::uint16_t part = font.add_glyph(simple_glyph({polygon(1000)}));
        std::vector<TtComponent> components(32, {part});
        components[0].point_matched = true;
        map_many(font, font.add_glyph(composite_glyph(components)), glyphs);
        EXPECT_EQ(failure(font), refused ? std::optional{FontImportError::PartLimit} : std::nullopt) << glyphs;
    }
}

TEST(FontImportLimits, DeeplyNestedCompositesStopCountingAndStillConvert) {
    // Forty plain wrappers around a square draw the square itself.
    TrueTypeFont font;
    const std::uint16_t square = font.add_glyph(simple_glyph({rectangle(0, 0, 400, 400)}));
    std::uint16_t glyph = square;
    for (int depth = 0; depth < 40; ++depth) glyph = font.add_glyph(composite_glyph({{glyph}}));
    font.map({{'n', glyph}, {'s', square}});
    auto run = run_import(font.build());
    ASSERT_TRUE(run.result) << run.result.error().debug();
    const Glyph* nested = (*run.result)->glyph('n');
    const Glyph* plain = (*run.result)->glyph('s');
    ASSERT_NE(nested, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_GT(std::count(plain->bitmap->begin(), plain->bitmap->end(), 1), 0);
    EXPECT_EQ(*nested->bitmap, *plain->bitmap);
}

TEST(FontImportLimits, SmallerLimitsActAtTheirOwnValues) {
    // One to three characters of a 500-unit square: at 14 pixels per 1000 units
    // its raster is 7 x 7 = 49 pixels, its outline a move, four lines and a
    // close, and its part walk counts the glyph and its 4 points.
    struct Case {
        const char* name;
        FontImportLimits limits;
        std::uint32_t characters;
        std::optional<FontImportError::Kind> failure;
    };
    using Kind = FontImportError::Kind;
    const Case cases[] = {
        {"characters", {.characters = 2}, 2, std::nullopt},
        {"characters", {.characters = 2}, 3, Kind::TooManyCharacters},
        {"cell pixels", {.cell_pixels = 2 * 8 * 16}, 2, std::nullopt},
        {"cell pixels", {.cell_pixels = 2 * 8 * 16}, 3, Kind::ResourceLimit},
        {"raster pixels", {.raster_pixels = 2 * 49}, 2, std::nullopt},
        {"raster pixels", {.raster_pixels = 2 * 49}, 3, Kind::ResourceLimit},
        {"commands", {.commands = 2 * 6}, 2, std::nullopt},
        {"commands", {.commands = 2 * 6}, 3, Kind::CommandLimit},
        {"parts", {.parts = 2 * 5}, 2, std::nullopt},
        {"parts", {.parts = 2 * 5}, 3, Kind::PartLimit},
    };
    for (const Case& c : cases) {
        TrueTypeFont font;
        map_many(font, font.add_glyph(simple_glyph({rectangle(0, 0, 500, 500)})), c.characters);
        auto run = run_import(font.build(), {}, c.limits);
        EXPECT_EQ(run.result ? std::nullopt : std::optional{run.result.error().kind}, c.failure)
            << c.name << ", " << c.characters << " characters";
    }

    // Character-map subtables: two are read, a third is refused at the first step.
    for (auto [subtables, refused] : {std::pair{2, false}, std::pair{3, true}}) {
        TrueTypeFont font;
        const std::uint16_t square = font.add_glyph(simple_glyph({rectangle(0, 0, 500, 500)}));
        for (int i = 0; i < subtables; ++i) font.map({{static_cast<std::uint32_t>('a' + i), square}});
        auto run = run_import(font.build(), {}, {.subtables = 2});
        EXPECT_EQ(run.result ? std::nullopt : std::optional{run.result.error().kind},
                  refused ? std::optional{FontImportError::CharacterMapLimit} : std::nullopt)
            << subtables << " subtables";
        if (refused) {
            EXPECT_EQ(run.steps, 1u);
        }
    }
}

TEST(FontImportLimits, CodePointsFromTheCodeSpaceEndOnAreNotLookedUp) {
    TrueTypeFont font;
    const std::uint16_t square = font.add_glyph(simple_glyph({rectangle(0, 0, 500, 500)}));
    font.cmap.push_back({3, 10, cmap_groups(12, {{'A', 'A', square}, {0x1F600, 0x1F600, square}})});
    for (auto [end, characters] : {std::pair{0x1F600u, 1u}, std::pair{0x1F601u, 2u}}) {
        auto run = run_import(font.build(), {}, {.code_space_end = end});
        ASSERT_TRUE(run.result) << run.result.error().debug();
        EXPECT_EQ((*run.result)->glyphs.size(), characters) << std::hex << end;
        EXPECT_EQ(run.steps, 68u + 1) << "the scan takes all its steps";
    }
}

TEST(FontImportLimits, AZeroUnitsPerEmIsNotAFont) {
    TrueTypeFont font;
    font.units_per_em = 0;
    font.map({{'z', font.add_glyph(simple_glyph({rectangle(0, 0, 400, 400)}))}});
    EXPECT_EQ(failure(font), FontImportError::NotAFont);
}

}  // namespace
}  // namespace vorlatine
