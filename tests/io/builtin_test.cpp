/*
 * Pins down the built-in fonts: their order, names, cell sizes and glyph counts, then details of
 * single fonts and the credit sentences. Later tests reach a font by its place in the list, so
 * they rely on the order that the first test checks. The last test races several threads through
 * the first call in a process of its own.
 */
#include "vorlatine_io/builtin.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdlib>
#include <thread>
#include <vector>

namespace vorlatine {
namespace {

TEST(BuiltinFonts, TheListWithCellSizesAndGlyphCounts) {
    struct Row {
        std::string_view name;
        std::uint32_t width, height;
        std::size_t glyphs;
    };
    const Row rows[] = {
        {"Font8x8", 8, 8, 351},
        {"Fixed 5×8", 5, 8, 1425},
        {"Spleen 12×24", 12, 24, 837},
    };
    const std::vector<BuiltinFont>& fonts = builtin_fonts();
    // The loop below indexes rows by the position in fonts, so a longer list has to stop the test
    // here.
    ASSERT_EQ(fonts.size(), std::size(rows));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const Font& font = *fonts[i].font;
        EXPECT_EQ(fonts[i].name, rows[i].name);
        EXPECT_EQ(font.cell_width, rows[i].width) << rows[i].name;
        EXPECT_EQ(font.cell_height, rows[i].height) << rows[i].name;
        EXPECT_EQ(font.glyphs.size(), rows[i].glyphs) << rows[i].name;
        // Every glyph's identifier is its code point, in increasing order.
        GlyphId previous = 0;
        for (const Glyph& glyph : font.glyphs) {
            // Must be fatal, because the next line reads the optional character.
            ASSERT_TRUE(glyph.character) << rows[i].name << " glyph " << glyph.id;
            EXPECT_EQ(glyph.id, static_cast<GlyphId>(*glyph.character)) << rows[i].name;
            // previous starts at 0, which would wrongly reject a first glyph with identifier 0, so
            // the first glyph is recognised by its address and exempted.
            EXPECT_TRUE(&glyph == &font.glyphs.front() || glyph.id > previous) << rows[i].name;
            previous = glyph.id;
        }
        // Identifiers rise strictly and equal the characters, so no character occurs twice and the
        // map needs one entry per glyph.
        EXPECT_EQ(font.character_map.size(), font.glyphs.size()) << rows[i].name;
    }
    // The same address on a second call shows that the list is kept and not built again.
    EXPECT_EQ(&builtin_fonts(), &fonts);
    EXPECT_TRUE(builtin_fonts()[0].font.same(fonts[0].font));
}

TEST(BuiltinFonts, Font8x8HoldsExactlyItsCharacters) {
    // The three ranges hold 95, 96 and 160 characters, together the 351 glyphs expected of this
    // font above.
    std::vector<char32_t> expected;
    for (char32_t c = 0x20; c <= 0x7E; ++c) expected.push_back(c);
    for (char32_t c = 0xA0; c <= 0xFF; ++c) expected.push_back(c);
    for (char32_t c = 0x2500; c <= 0x259F; ++c) expected.push_back(c);
    const Font& font = *builtin_fonts()[0].font;
    std::vector<char32_t> actual;
    for (const Glyph& glyph : font.glyphs) actual.push_back(*glyph.character);
    EXPECT_EQ(actual, expected);

    // 'A' as the source draws it (lowest bit leftmost): rows 0x0C 0x1E 0x33 0x33 0x3F 0x33 0x33 0x00.
    const Bitmap a = {
        0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0,
        1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    // In the first row, 0x0C has bits 2 and 3 set, which with the lowest bit leftmost inks columns
    // 2 and 3: 0 0 1 1 0 0 0 0.
    EXPECT_EQ(*font.glyph_for_character(U'A')->bitmap, a);
    const Bitmap& full_block = *font.glyph_for_character(U'\u2588')->bitmap;
    EXPECT_EQ(std::count(full_block.begin(), full_block.end(), 1), 64);
}

TEST(BuiltinFonts, FixedLeavesOutTheNullCharacter) {
    const Font& fixed = *builtin_fonts()[1].font;
    // Identifiers equal code points in these fonts, so identifier 0 would be the null character.
    EXPECT_FALSE(fixed.contains_glyph(0));
    EXPECT_TRUE(fixed.contains_glyph(0xFFFD));
    EXPECT_EQ(fixed.glyphs.back().id, 0xFFFDu);
}

TEST(BuiltinFonts, CreditsOncePerDistinctSentence) {
    const std::vector<std::string_view> credits = builtin_font_credits();
    // Equal sizes mean that no two fonts share a sentence at present, which lets the loop pair
    // credits and fonts by index.
    ASSERT_EQ(credits.size(), builtin_fonts().size());
    for (std::size_t i = 0; i < credits.size(); ++i) {
        EXPECT_EQ(credits[i], builtin_fonts()[i].credit);
        EXPECT_NE(credits[i].find(builtin_fonts()[i].name), std::string_view::npos) << credits[i];
    }
    EXPECT_NE(credits[0].find("public domain"), std::string_view::npos);
    EXPECT_NE(credits[1].find("public domain"), std::string_view::npos);
    EXPECT_NE(credits[2].find("BSD 2-Clause"), std::string_view::npos);
}

// The list must be built once even when its first use comes from several threads
// at the same moment. A death-test child runs only this statement in a fresh
// process, so its calls are the very first ones there.
TEST(BuiltinFontsDeathTest, ConcurrentFirstUseBuildsOneList) {
    // The default style forks the running process, where an earlier test may already have built
    // the list; this one starts the test program anew.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            constexpr int threads = 8;
            std::barrier start(threads);
            std::vector<const std::vector<BuiltinFont>*> seen(threads);
            std::vector<std::thread> workers;
            for (int i = 0; i < threads; ++i)
                workers.emplace_back([&, i] {
                    // Holds each thread until all eight have arrived, so that their first calls
                    // overlap as closely as possible.
                    start.arrive_and_wait();
                    // Each thread writes only its own element, so the vector needs no lock; it is
                    // read after the joins.
                    seen[i] = &builtin_fonts();
                });
            for (std::thread& t : workers) t.join();
            bool same = true;
            for (const auto* list : seen) same = same && list == seen[0] && list->size() == 3;
            const Font* first = &*(*seen[0])[0].font;
            same = same && first->glyphs.size() == 351;
            std::exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vorlatine
