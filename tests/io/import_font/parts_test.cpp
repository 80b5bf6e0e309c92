#include <gtest/gtest.h>

#include "io/truetype_builder.hpp"
#include "vorlatine_io/import_font.hpp"

namespace vorlatine {
namespace {

using testing::Bytes;
using testing::composite_glyph;
using testing::polygon;
using testing::rectangle;
using testing::simple_glyph;
using testing::TtComponent;

// loca (long offsets) and glyf built from a list of glyph data.
struct Tables {
    Bytes loca;
    Bytes glyf;

    explicit Tables(const std::vector<Bytes>& glyphs) {
        auto put32 = [this](std::size_t v) {
            for (int shift : {24, 16, 8, 0}) loca.push_back(static_cast<std::uint8_t>(v >> shift));
        };
        for (const Bytes& g : glyphs) {
            put32(glyf.size());
            glyf.insert(glyf.end(), g.begin(), g.end());
        }
        put32(glyf.size());
    }
    GlyfTables view() const { return {loca, 1, glyf}; }
};

PartCount count(const Tables& tables, std::uint16_t glyph) {
    PartMemo memo;
    auto data = loca_glyph_range(tables.view(), glyph);
    if (!data) return {};
    return count_composite_parts(tables.view(), *data, 0, memo);
}

TEST(LocaGlyphRange, GivesTheGlyphsBytesOnlyWhenTheyLieInsideBothTables) {
    const Tables tables({simple_glyph({rectangle(0, 0, 1, 1)}), Bytes{}, simple_glyph({rectangle(0, 0, 2, 2)})});
    auto first = loca_glyph_range(tables.view(), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), simple_glyph({rectangle(0, 0, 1, 1)}).size());
    EXPECT_FALSE(loca_glyph_range(tables.view(), 1));  // empty
    EXPECT_TRUE(loca_glyph_range(tables.view(), 2));
    EXPECT_FALSE(loca_glyph_range(tables.view(), 3));  // no entry after it
    EXPECT_FALSE(loca_glyph_range(tables.view(), 65535));

    // Short offsets count in words; an end beyond glyf gives nothing.
    const Bytes short_loca = {0, 0, 0, 4, 0, 200};
    const Bytes glyf(8, 0);
    EXPECT_EQ(loca_glyph_range({short_loca, 0, glyf}, 0)->size(), 8u);
    EXPECT_FALSE(loca_glyph_range({short_loca, 0, glyf}, 1));
    EXPECT_FALSE(loca_glyph_range({short_loca, 2, glyf}, 0));  // unknown format
}

TEST(CountCompositeParts, CountsPointsOfSimpleGlyphsAndStopsAtWhatItCannotRead) {
    PartMemo memo;
    const Tables none({});
    const Bytes simple = simple_glyph({rectangle(0, 0, 1, 1), polygon(10)});
    EXPECT_EQ(count_composite_parts(none.view(), simple, 0, memo), (PartCount{15, false}));
    EXPECT_EQ(count_composite_parts(none.view(), Bytes{0, 0}, 0, memo), (PartCount{1, false}));  // no contours
    EXPECT_EQ(count_composite_parts(none.view(), Bytes{0}, 0, memo), (PartCount{1, true}));
    EXPECT_EQ(count_composite_parts(none.view(), Bytes(simple.begin(), simple.begin() + 11), 0, memo),
              (PartCount{1, true}));
    Bytes last_point_65535 = simple;
    last_point_65535[12] = last_point_65535[13] = 0xFF;
    EXPECT_EQ(count_composite_parts(none.view(), last_point_65535, 0, memo), (PartCount{1, true}));
    EXPECT_EQ(count_composite_parts(none.view(), simple, 32, memo), (PartCount{1, true}));
    EXPECT_EQ(count_composite_parts(none.view(), Bytes{0xFF, 0xFF, 0}, 0, memo), (PartCount{1, true}));
}

TEST(CountCompositeParts, NestingStopsAtDepthThirtyTwo) {
    // Glyph 0 is a square, glyph k uses glyph k - 1: glyph 40 is nested 40 deep.
    std::vector<Bytes> glyphs = {simple_glyph({rectangle(0, 0, 1, 1)})};
    for (std::uint16_t k = 1; k <= 40; ++k) glyphs.push_back(composite_glyph({{static_cast<std::uint16_t>(k - 1)}}));
    const Tables tables(glyphs);
    // Each level counts itself and its component; depth 32 counts 1 and stops.
    EXPECT_EQ(count(tables, 40), (PartCount{32 * 2 + 1, true}));
    EXPECT_EQ(count(tables, 3), (PartCount{3 * 2 + 5, false}));
}

TEST(CountCompositeParts, SharedComponentsCountEveryTimeTheyAreUsed) {
    const Tables tables({simple_glyph({polygon(1000)}), composite_glyph(std::vector<TtComponent>(40, {0})),
                         composite_glyph(std::vector<TtComponent>(3, {0}))});
    // 1 + 3 x (1 + 1001).
    EXPECT_EQ(count(tables, 2), (PartCount{3007, false}));
    // Forty uses pass 32,768 at the 33rd, where the walk ends.
    EXPECT_EQ(count(tables, 1), (PartCount{1 + 33 * 1002, false}));
    EXPECT_GT(count(tables, 1).parts, max_glyph_parts);
}

TEST(CountCompositeParts, PointMatchedComponentsAreSteppedOverLikeOffsetOnes) {
    // Arguments stored as two one-byte point numbers (no ARGS_ARE_XY_VALUES)
    // still take their bytes; a walk that skipped none would misread the records.
    const Bytes square = simple_glyph({rectangle(0, 0, 1, 1)});
    const Tables tables({square, composite_glyph({{0}, {0, 0, 0, true}, {0, 3, 1, true}, {0}})});
    EXPECT_EQ(count(tables, 1), (PartCount{1 + 4 * (1 + 5), false}));
}

}  // namespace
}  // namespace vorlatine
