/*
 * Checks which characters an import takes from a font's cmap subtables and at which step a bad map
 * ends it. The fonts are put together from hand-made subtables over three equal outlines, so
 * results are told apart by glyph index and not by picture. Some tests compare the whole list from
 * scan_pairs; others drive a job through the 68 calls that scan the code space. Step index n
 * covers the 16,384 code points from n * 0x4000 on.
 */
#include <gtest/gtest.h>

#include "io/import_runner.hpp"
#include "io/truetype_builder.hpp"
#include "vorlatine_io/import_font.hpp"

namespace vorlatine {
namespace {

using testing::Bytes;
using testing::cmap_format0;
using testing::cmap_format4;
using testing::cmap_groups;
using testing::rectangle;
using testing::scan_pairs;
using testing::simple_glyph;
using testing::TrueTypeFont;
using testing::TtCmapSubtable;

// Glyphs 1 to 3 have outlines; the tests map characters onto them.
TrueTypeFont three_glyph_font(std::vector<TtCmapSubtable> cmap) {
    TrueTypeFont font;
    for (int i = 0; i < 3; ++i) font.add_glyph(simple_glyph({rectangle(0, 0, 400, 400)}));
    font.cmap = std::move(cmap);
    return font;
}

using Pairs = std::vector<CharacterGlyph>;

// An empty expected list stands for a NoCharacters failure, not for a successful empty result; the
// loop over the cases treats it so.
struct ScanCase {
    const char* name;
    std::vector<TtCmapSubtable> cmap;
    std::expected<Pairs, FontImportError::Kind> expected;
};

TEST(FontImportScan, SubtablesAreReadInTableOrderAndTheFirstMappingDecides) {
    const auto f4 = [](std::map<std::uint32_t, std::uint16_t> m) { return cmap_format4(m); };
    // An explicit 0 in a format 4 map settles the character as missing, while entry 0 of a format
    // 0 table passes it on to the next subtable. Glyph 4000 under the controls and surrogates
    // would give NotAFont if it were looked up. The font has indices 0 to 3, so in the last row
    // 'x' gets 2, 'y' gets 3 and 'z' gets 4, one too many.
    const std::vector<ScanCase> cases = {
        {"first used subtable wins",
         {{3, 1, f4({{'A', 1}})}, {0, 3, f4({{'A', 2}, {'B', 2}})}},
         Pairs{{'A', 1}, {'B', 2}}},
        {"unicode platform comes first when it stands first",
         {{0, 3, f4({{'A', 2}})}, {3, 1, f4({{'A', 1}})}},
         Pairs{{'A', 2}}},
        {"mac, symbol and a format 4 under encoding 10 are not used",
         {{1, 0, f4({{'A', 1}})}, {3, 0, f4({{'B', 1}})}, {3, 10, f4({{'C', 1}})}, {3, 1, f4({{'D', 3}})}},
         Pairs{{'D', 3}}},
        {"encoding 10 in formats 12 and 13",
         {{3, 10, cmap_groups(12, {{0x1F600, 0x1F601, 1}})}, {3, 10, cmap_groups(13, {{0x20000, 0x20001, 3}})}},
         Pairs{{0x1F600, 1}, {0x1F601, 2}, {0x20000, 3}, {0x20001, 3}}},
        {"a mapping to glyph 0 drops the character", {{3, 1, f4({{'A', 0}})}, {0, 4, f4({{'A', 1}})}}, Pairs{}},
        {"format 0 entry 0 falls through",
         {{0, 0, cmap_format0({{'B', 2}})}, {3, 1, f4({{'A', 1}, {'B', 1}})}},
         Pairs{{'A', 1}, {'B', 2}}},
        {"controls and surrogates are never looked up",
         {{0, 4, cmap_groups(12, {{0, 31, 4000}, {0x7F, 0x9F, 4000}, {0xD800, 0xDFFF, 4000}, {0xE000, 0xE000, 2}})}},
         Pairs{{0xE000, 2}}},
        {"a glyph index beyond the font", {{3, 1, f4({{'A', 4}})}}, std::unexpected(FontImportError::NotAFont)},
        {"a format 12 group running past the last glyph",
         {{3, 10, cmap_groups(12, {{'x', 'z', 2}})}},
         std::unexpected(FontImportError::NotAFont)},
    };
    for (const ScanCase& c : cases) {
        auto pairs = scan_pairs(three_glyph_font(c.cmap).build());
        if (c.expected) {
            if (c.expected->empty()) {
                ASSERT_FALSE(pairs) << c.name;
                EXPECT_EQ(pairs.error().kind, FontImportError::NoCharacters) << c.name;
                continue;
            }
            ASSERT_TRUE(pairs) << c.name << ": " << pairs.error().debug();
            EXPECT_EQ(*pairs, *c.expected) << c.name;
        } else {
            ASSERT_FALSE(pairs) << c.name;
            EXPECT_EQ(pairs.error().kind, c.expected.error()) << c.name;
        }
    }
}

TEST(FontImportScan, FontsWithoutUsableCharactersEndWhenScanningEnds) {
    const std::vector<std::pair<const char*, TrueTypeFont>> fonts = {
        {"only controls", three_glyph_font({{3, 1, cmap_format4({{9, 1}, {10, 1}, {0x85, 2}})}})},
        {"an empty map", three_glyph_font({{3, 1, cmap_format4({})}})},
        {"no used subtable", three_glyph_font({{1, 0, cmap_format4({{'A', 1}})}})},
        {"the whole code space on the missing glyph",
         three_glyph_font({{3, 10, cmap_groups(13, {{0, 0x10FFFF, 0}})}, {3, 1, cmap_format4({{'A', 1}})}})},
    };
    for (const auto& [name, font] : fonts) {
        auto job = FontImportJob::create(Shared<Bytes>(font.build()), {});
        ASSERT_TRUE(job) << name;
        // 67 ranges pass without an error although nothing was found, as a later one could still
        // hold a character; only the last range can tell. In the fourth font the mapping to glyph
        // 0 stands first and so hides the 'A' of the second subtable.
        for (int i = 0; i < 67; ++i) ASSERT_TRUE(job->step().is_working()) << name;
        auto last = job->step();
        ASSERT_TRUE(last.is_failed()) << name;
        EXPECT_EQ(last.error().kind, FontImportError::NoCharacters) << name;
    }
}

// The step index (from 0) at which the scan fails, or -1.
struct FailedStep {
    // While index is -1, the default kind below carries no meaning.
    int index = -1;
    FontImportError::Kind kind = FontImportError::NotAFont;
};

// Runs only the scanning steps, so -1 says nothing about converting the glyphs. A refusal by
// create is given as index 0 too.
FailedStep scan_until_failure(const TrueTypeFont& font, FontImportSettings settings) {
    auto job = FontImportJob::create(Shared<Bytes>(font.build()), settings);
    if (!job) return {0, job.error().kind};
    for (int i = 0; i < 68; ++i) {
        auto step = job->step();
        if (step.is_failed()) return {i, step.error().kind};
    }
    return {};
}

TEST(FontImportScan, CharacterLimitsStopTheScanWhereTheyAreCrossed) {
    // 70,000 characters from U+10000 on: the 65,537th is U+20000, in the scan's ninth range.
    const TrueTypeFont many = three_glyph_font({{3, 10, cmap_groups(13, {{0x10000, 0x10000 + 69999, 1}})}});
    const FailedStep too_many = scan_until_failure(many, {});
    EXPECT_EQ(too_many.index, 8);
    EXPECT_EQ(too_many.kind, FontImportError::TooManyCharacters);

    // With 64 x 64 cells the 16,385th character passes 64 Mi cell pixels: U+14000, in the sixth range.
    const FailedStep too_large = scan_until_failure(many, {64, 64, 14, 128});
    // 64 Mi / 4096 pixels per cell lets 16,384 characters fit. The next one is 0x14000, and
    // 0x14000 / 0x4000 = 5, so this limit is met three ranges before the character limit.
    EXPECT_EQ(too_large.index, 5);
    EXPECT_EQ(too_large.kind, FontImportError::ResourceLimit);

    // Exactly 65,536 characters convert.
    const TrueTypeFont most = three_glyph_font({{3, 10, cmap_groups(13, {{0x10000, 0x10000 + 65535, 1}})}});
    EXPECT_EQ(scan_until_failure(most, {}).index, -1);
}

TEST(FontImportScan, MoreThanSixtyFourSubtablesFailAtTheFirstStep) {
    const TrueTypeFont font = three_glyph_font(std::vector<TtCmapSubtable>(65, {3, 1, cmap_format4({{'A', 1}})}));
    const FailedStep failed = scan_until_failure(font, {});
    EXPECT_EQ(failed.index, 0);
    EXPECT_EQ(failed.kind, FontImportError::CharacterMapLimit);
}

TEST(FontImportScan, MalformedRangesMapNothingPastTheDisorder) {
    // Groups out of order: the walk stops at the first group that does not lie
    // above the previous one, which keeps every step's work bounded.
    const TrueTypeFont font =
        three_glyph_font({{3, 10, cmap_groups(12, {{'A', 'A', 1}, {'C', 'C', 3}, {'B', 'B', 2}, {'D', 'D', 1}})}});
    auto pairs = scan_pairs(font.build());
    ASSERT_TRUE(pairs) << pairs.error().debug();
    // 'B' does not lie above 'C', so the walk ends there and 'D' is lost too, although it lies
    // above both. The import keeps the pairs it had instead of failing.
    EXPECT_EQ(*pairs, (Pairs{{'A', 1}, {'C', 3}}));
}

}  // namespace
}  // namespace vorlatine
