/*
 * Checks which glyphs a font accepts, how characters and free identifiers are resolved, and how
 * copies, scaling and equality behave. Insertion goes through a static function that takes the
 * shared handle, because a font with a second holder is replaced in that handle by a copy before
 * it is changed. GlyphIdSet is built from a filled font and has to give the same answers about
 * membership as that font.
 */
#include "vorlatine_core/font.hpp"

#include <gtest/gtest.h>

namespace vorlatine {
namespace {

Shared<Font> make_font(std::uint32_t w, std::uint32_t h) { return *Font::create(w, h); }

TEST(Font, CellSizeLimits) {
    struct Case {
        std::uint32_t w, h;
        bool ok;
    };
    for (auto c : {Case{0, 8, false}, Case{8, 0, false}, Case{65, 8, false}, Case{8, 65, false}, Case{1, 1, true},
                   Case{64, 64, true}}) {
        auto f = Font::create(c.w, c.h);
        EXPECT_EQ(f.has_value(), c.ok) << c.w << "x" << c.h;
        if (!f) {
            EXPECT_EQ(f.error().kind, FontError::BadCellSize);
        }
    }
}

TEST(Font, InsertRefusalsComeInOrderAndLeaveTheFont) {
    auto font = make_font(2, 2);
    ASSERT_TRUE(Font::insert_glyph(font, 7, U'a', Bitmap(4, 1)));
    // A short bitmap is reported even when the identifier is also a duplicate.
    auto short_bitmap = Font::insert_glyph(font, 7, std::nullopt, Bitmap(3, 0));
    ASSERT_FALSE(short_bitmap);
    EXPECT_EQ(short_bitmap.error().kind, FontError::BadBitmapSize);
    // The bitmap now has the right 4 bytes, so the repeated identifier is what gets refused. Its
    // character b must not stay behind in the map.
    auto dup = Font::insert_glyph(font, 7, U'b', Bitmap(4, 0));
    ASSERT_FALSE(dup);
    EXPECT_EQ(dup.error(), (FontError{FontError::DuplicateId, 7}));
    EXPECT_EQ(dup.error().message(), "glyph 7 is defined twice");
    EXPECT_EQ(font->glyphs.size(), 1u);
    EXPECT_FALSE(font->character_map.contains(U'b'));
}

TEST(Font, HoldsAtMost65536Glyphs) {
    auto font = make_font(1, 1);
    for (GlyphId id = 0; id < 65536; ++id) ASSERT_TRUE(Font::insert_glyph(font, id, std::nullopt, Bitmap(1, 0)));
    // Identifiers 0 to 65535 fill the font. 70000 is unused, so the count alone causes the
    // refusal; an identifier itself may be far larger.
    auto more = Font::insert_glyph(font, 70000, std::nullopt, Bitmap(1, 0));
    ASSERT_FALSE(more);
    EXPECT_EQ(more.error().kind, FontError::TooManyGlyphs);
    EXPECT_EQ(more.error().message(), "a font holds at most 65536 glyphs");
    EXPECT_EQ(font->glyphs.size(), 65536u);
}

TEST(Font, FirstGlyphWithACharacterKeepsTheMapEntry) {
    auto font = make_font(1, 1);
    ASSERT_TRUE(Font::insert_glyph(font, 5, U'x', Bitmap{1}));
    // A second glyph with x is accepted and keeps its character, but lookup goes on giving glyph
    // 5, although 2 is the lower identifier.
    ASSERT_TRUE(Font::insert_glyph(font, 2, U'x', Bitmap{0}));
    EXPECT_EQ(font->glyph(2)->character, U'x');
    EXPECT_EQ(font->glyph_for_character(U'x')->id, 5u);
}

TEST(Font, FreshIdentifiers) {
    struct Case {
        std::vector<GlyphId> ids;
        GlyphId expected;
    };
    // Normally the result is one past the greatest identifier, 10 + 1 = 11. After UINT32_MAX there
    // is no next one, so the lowest free identifier is expected instead: 3 in the third case, 0 in
    // the last.
    for (const auto& c : {Case{{}, 0}, Case{{3, 10}, 11}, Case{{0, 1, 2, UINT32_MAX}, 3}, Case{{UINT32_MAX}, 0}}) {
        auto font = make_font(1, 1);
        for (GlyphId id : c.ids) ASSERT_TRUE(Font::insert_glyph(font, id, std::nullopt, Bitmap{0}));
        auto id = Font::insert_glyph_fresh_id(font, std::nullopt, Bitmap{1});
        ASSERT_TRUE(id);
        EXPECT_EQ(*id, c.expected);
        EXPECT_TRUE(font->contains_glyph(c.expected));
    }
}

TEST(Font, CopyOnWriteSharesBitmapsAndProtectsOtherHolders) {
    auto font = make_font(1, 1);
    ASSERT_TRUE(Font::insert_glyph(font, 1, U'a', Bitmap{1}));
    Shared<Font> other = font;
    // font and other hold the same storage here, so this insertion has to copy the font first;
    // other keeps its single glyph.
    ASSERT_TRUE(Font::insert_glyph(font, 2, U'b', Bitmap{0}));
    EXPECT_EQ(other->glyphs.size(), 1u);
    EXPECT_FALSE(other->contains_glyph(2));
    EXPECT_FALSE(font.same(other));
    // The copied font still shares the untouched glyph's bitmap.
    EXPECT_TRUE(font->glyph(1)->bitmap.same(other->glyph(1)->bitmap));
}

TEST(Font, ScaledBitmap) {
    auto font = make_font(2, 2);
    ASSERT_TRUE(Font::insert_glyph(font, 0, std::nullopt, Bitmap{1, 2, 3, 4}));
    EXPECT_EQ(font->scaled_bitmap(0, 4, 4), (Bitmap{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
    EXPECT_EQ(font->scaled_bitmap(0, 2, 2), (Bitmap{1, 2, 3, 4}));
    // An unknown identifier gives a blank bitmap of the requested size, 3 * 2 = 6 bytes, instead
    // of an error.
    EXPECT_EQ(font->scaled_bitmap(99, 3, 2), Bitmap(6, 0));

    auto tall = make_font(8, 16);
    Bitmap rows(8 * 16);
    // Row y is filled with the value y, so a scaled pixel tells which source row it came from.
    // Halving 16 rows to 8 takes every second one: row 3 must hold 6.
    for (std::size_t y = 0; y < 16; ++y)
        for (std::size_t x = 0; x < 8; ++x) rows[y * 8 + x] = static_cast<std::uint8_t>(y);
    ASSERT_TRUE(Font::insert_glyph(tall, 0, std::nullopt, rows));
    Bitmap half = tall->scaled_bitmap(0, 8, 8);
    for (std::size_t y = 0; y < 8; ++y) EXPECT_EQ(half[y * 8], 2 * y);
}

TEST(Font, EqualityIsOrderSensitive) {
    auto a = make_font(1, 1);
    auto b = make_font(1, 1);
    ASSERT_TRUE(Font::insert_glyph(a, 1, U'a', Bitmap{1}));
    ASSERT_TRUE(Font::insert_glyph(a, 2, U'b', Bitmap{0}));
    ASSERT_TRUE(Font::insert_glyph(b, 2, U'b', Bitmap{0}));
    ASSERT_TRUE(Font::insert_glyph(b, 1, U'a', Bitmap{1}));
    EXPECT_FALSE(Font::eq(*a, *b));
    auto c = make_font(1, 1);
    ASSERT_TRUE(Font::insert_glyph(c, 1, U'a', Bitmap{1}));
    ASSERT_TRUE(Font::insert_glyph(c, 2, U'b', Bitmap{0}));
    EXPECT_TRUE(Font::eq(*a, *c));
    // The first two glyphs still match, so the number of glyphs has to count as well.
    ASSERT_TRUE(Font::insert_glyph(c, 3, std::nullopt, Bitmap{0}));
    EXPECT_FALSE(Font::eq(*a, *c));
}

TEST(Font, UsableCharacters) {
    for (char32_t c : {U' ', U'a', char32_t{0xA0}, char32_t{0x2588}, char32_t{0x1F600}})
        EXPECT_TRUE(is_usable_character(c)) << std::hex << static_cast<std::uint32_t>(c);
    // These are control codes, the soft hyphen, the zero width joiner, variation selectors, a
    // combining accent and the byte order mark. 0x9F is the last control code, directly below the
    // accepted 0xA0.
    for (char32_t c : {char32_t{0x00}, char32_t{0x1F}, char32_t{0x7F}, char32_t{0x9F}, char32_t{0xAD}, char32_t{0x200D},
                       char32_t{0xFE0F}, char32_t{0x301}, char32_t{0xE0100}, char32_t{0xFEFF}})
        EXPECT_FALSE(is_usable_character(c)) << std::hex << static_cast<std::uint32_t>(c);
}

TEST(GlyphIdSet, AnswersAsTheFontDoes) {
    // Identifiers close together are kept as bits, far apart as a sorted list.
    const std::vector<std::vector<GlyphId>> fonts = {
        {}, {0}, {5, 1, 64, 63, 200000}, {3, 4000000000u, 4294967295u, 17}};
    for (const auto& ids : fonts) {
        Shared<Font> font = Font::create(1, 1).value();
        for (GlyphId id : ids) ASSERT_TRUE(Font::insert_glyph(font, id, std::nullopt, {0}));
        const GlyphIdSet set(*font);
        // The probes cover stored identifiers and their neighbours, the border at 63 and 64 where
        // a 64-bit word would end, and both ends of the identifier range, where adding 1 to the
        // largest would wrap to 0.
        for (GlyphId probe : {0u, 1u, 2u, 3u, 5u, 17u, 62u, 63u, 64u, 65u, 199999u, 200000u, 200001u, 3999999999u,
                              4000000000u, 4294967294u, 4294967295u})
            EXPECT_EQ(set.contains(probe), font->contains_glyph(probe)) << probe << " of " << ids.size() << " glyphs";
    }
}

TEST(Font, ErrorSentences) {
    struct Case {
        FontError error;
        const char* message;
        const char* debug;
    };
    // The message shows é as it is and leaves the unusable character out; the debug form names the
    // error kind and writes the tab as an escape.
    for (const auto& c : {
             Case{{FontError::BadCellSize}, "cell size must be 1 to 64 pixels per side", "BadCellSize"},
             Case{{FontError::BadBitmapSize}, "glyph bitmap does not match the cell size", "BadBitmapSize"},
             Case{{FontError::DuplicateId, 3}, "glyph 3 is defined twice", "DuplicateId(GlyphId(3))"},
             Case{{FontError::UnknownGlyph, 4}, "unknown glyph 4", "UnknownGlyph(GlyphId(4))"},
             Case{{FontError::IdExhausted}, "no unused glyph identifier remains", "IdExhausted"},
             Case{{FontError::TooManyGlyphs}, "a font holds at most 65536 glyphs", "TooManyGlyphs"},
             Case{{FontError::UnusableCharacter, 0, U'\t'}, "use a printable character", "UnusableCharacter('\\t')"},
             Case{{FontError::CharacterTaken, 0, U'é'}, "another glyph already stands for é", "CharacterTaken('é')"},
         }) {
        EXPECT_EQ(c.error.message(), c.message);
        EXPECT_EQ(c.error.debug(), c.debug);
    }
}

}  // namespace
}  // namespace vorlatine
