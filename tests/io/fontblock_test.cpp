/*
 * Writes fonts as text, reads them back, and checks that glyph order, bitmaps and characters
 * survive and that faulty text is refused with an exact line and message. The format is read in
 * three ways: in one call by read_font_file, in pieces by a header read followed by repeated
 * read_glyphs calls, and through FontFileLoad, which is stepped until it is done or failed. The
 * whole read is the reference for the two stepped ways, so they must give an equal font or the
 * same error. A FontFileLoad hands out its outcome once; a later step reports that the font was
 * already read.
 */
#include "vorlatine_io/fontblock.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlatine {
namespace {

Bitmap pattern(const Font& font, std::uint32_t seed) {
    Bitmap bitmap(font.pixel_count());
    // 7 leaves remainder 1 when divided by 3, so pixel i is set when i + seed divides by 3: seed 1
    // on a 3 x 2 cell sets pixels 2 and 5. Seeds that differ by a multiple of 3 give the same
    // picture.
    for (std::size_t i = 0; i < bitmap.size(); ++i) bitmap[i] = ((i * 7 + seed) % 3 == 0) ? 1 : 0;
    return bitmap;
}

Shared<Font> sample_font() {
    Shared<Font> font = *Font::create(3, 2);
    // Identifiers out of order, a glyph without character, the largest identifier
    // and a character past the Basic Multilingual Plane.
    EXPECT_TRUE(Font::insert_glyph(font, 9, U'A', pattern(*font, 1)));
    EXPECT_TRUE(Font::insert_glyph(font, 2, std::nullopt, pattern(*font, 2)));
    EXPECT_TRUE(Font::insert_glyph(font, 4294967295u, U'\U0001F600', pattern(*font, 3)));
    EXPECT_TRUE(Font::insert_glyph(font, 0, U'\u00E9', Bitmap(font->pixel_count(), 0)));
    return font;
}

void expect_same_glyph_order(const Font& a, const Font& b) {
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
    for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
        EXPECT_EQ(a.glyphs[i].id, b.glyphs[i].id);
        EXPECT_EQ(a.glyphs[i].character, b.glyphs[i].character);
        EXPECT_EQ(*a.glyphs[i].bitmap, *b.glyphs[i].bitmap);
    }
}

TEST(FontFile, WritesTheHeaderThenEachGlyphWithItsCharacterAndRows) {
    Shared<Font> font = *Font::create(3, 2);
    ASSERT_TRUE(Font::insert_glyph(font, 65, U'A', Bitmap{1, 0, 1, 0, 1, 0}));
    ASSERT_TRUE(Font::insert_glyph(font, 7, std::nullopt, Bitmap{0, 0, 0, 1, 1, 1}));
    ASSERT_TRUE(Font::insert_glyph(font, 8, U'\U0001F600', Bitmap(6, 0)));
    // The second line holds width, height and glyph count. Characters are written in hexadecimal
    // padded to four digits, so 0x41 becomes U+0041 while 0x1F600 keeps its five; a missing
    // character becomes a dash.
    EXPECT_EQ(write_font_file(*font),
              "vorlafont 1\n"
              "font 3 2 3\n"
              "glyph 65 U+0041\n  #.#\n  .#.\n"
              "glyph 7 -\n  ...\n  ###\n"
              "glyph 8 U+1F600\n  ...\n  ...\n");
}

TEST(FontFile, RoundTripKeepsGlyphsAndTheirOrder) {
    const Shared<Font> font = sample_font();
    const auto read = read_font_file(write_font_file(*font));
    ASSERT_TRUE(read) << read.error().display();
    EXPECT_TRUE(Font::eq(**read, *font));
    expect_same_glyph_order(**read, *font);

    const Shared<Font> empty = *Font::create(64, 1);
    const auto read_empty = read_font_file(write_font_file(*empty));
    ASSERT_TRUE(read_empty);
    EXPECT_EQ((*read_empty)->glyphs.size(), 0u);
    EXPECT_EQ((*read_empty)->cell_width, 64u);
}

TEST(FontFile, AcceptedSpellings) {
    struct Case {
        std::string text;
        std::vector<std::optional<char32_t>> characters;
    };
    const std::string head = "vorlafont 1\nfont 2 1 1\n";
    // Each text spells one 2 x 1 glyph with its first pixel set. Hex digits may be of either case,
    // with leading zeros or a second plus; decimal numbers may have a plus or a leading zero. Row
    // indentation is free, blank lines may follow, and a byte order mark and CRLF line ends are
    // accepted.
    const Case cases[] = {
        {head + "glyph 1 U+41\n  #.\n", {U'A'}},
        {head + "glyph 1 U+0041\n  #.\n", {U'A'}},
        {head + "glyph 1 U+00000041\n  #.\n", {U'A'}},
        {head + "glyph 1 U++41\n  #.\n", {U'A'}},
        {head + "glyph 1 U+00e9\n  #.\n", {U'\u00E9'}},
        {head + "glyph 1 U+10FFFF\n  #.\n", {U'\U0010FFFF'}},
        {head + "glyph 1 -\n  #.\n", {std::nullopt}},
        {head + "glyph 1 -\n\t#.   \n\n \n", {std::nullopt}},
        {"\xEF\xBB\xBFvorlafont 1\r\nfont 2 1 1\r\nglyph 1 U+41\r\n  #.\r\n", {U'A'}},
        {"vorlafont 01\nfont +2 1 +1\nglyph +1 U+41\n#.\n", {U'A'}},
    };
    for (const Case& c : cases) {
        const auto font = read_font_file(c.text);
        ASSERT_TRUE(font) << c.text << font.error().display();
        ASSERT_EQ((*font)->glyphs.size(), 1u) << c.text;
        EXPECT_EQ((*font)->glyphs[0].id, 1u);
        EXPECT_EQ((*font)->glyphs[0].character, c.characters[0]) << c.text;
        EXPECT_EQ(*(*font)->glyphs[0].bitmap, (Bitmap{1, 0})) << c.text;
    }
}

TEST(FontFile, RepeatedCharacterKeepsTheFirstGlyphInTheCharacterMap) {
    const auto font = read_font_file("vorlafont 1\nfont 1 1 2\nglyph 5 U+41\n  #\nglyph 3 U+41\n  .\n");
    ASSERT_TRUE(font);
    EXPECT_EQ((*font)->glyphs.size(), 2u);
    // File order decides, not the smaller id: glyph 5 is read first, so it keeps 'A' although
    // glyph 3 has the same character.
    EXPECT_EQ((*font)->glyph_for_character(U'A')->id, 5u);
}

TEST(FontFile, FormatErrorsNameTheLine) {
    struct Case {
        std::string text;
        std::uint64_t line;
        std::string message;
    };
    const std::string one = "vorlafont 1\nfont 2 1 1\n";
    const Case cases[] = {
        {"", 1, "not a Vorlatine font file"},
        {"vorlatine 1\n", 1, "not a Vorlatine font file"},
        {"vorlafont 2\n", 1, "this font file needs a newer version of Vorlatine (format 2)"},
        {"vorlafont 1", 2, "unexpected end of file"},
        {"vorlafont 1\n", 2, "expected `font`"},
        {"vorlafont 1\nfont 2 1\n", 2, "`font` takes 3 value(s)"},
        {"vorlafont 1\nglyphs 2 1 1\n", 2, "expected `font`"},
        {"vorlafont 1\nfont x 1 1\n", 2, "`x` is not a valid number"},
        {"vorlafont 1\nfont 2 1 -1\n", 2, "`-1` is not a valid number"},
        {"vorlafont 1\nfont 0 8 0\n", 2, "cell size must be 1 to 64 pixels per side"},
        {"vorlafont 1\nfont 8 65 0\n", 2, "cell size must be 1 to 64 pixels per side"},
        {"vorlafont 1\nfont 0 0 65537\n", 2, "a font holds at most 65536 glyphs"},
        {"vorlafont 1\nfont 2 1 18446744073709551615\n", 2, "a font holds at most 65536 glyphs"},
        {one, 3, "expected `glyph`"},
        {"vorlafont 1\nfont 2 1 1", 3, "unexpected end of file"},
        {one + "glyph 1\n", 3, "`glyph` takes 2 value(s)"},
        {one + "glyph 4294967296 -\n", 3, "`4294967296` is not a valid number"},
        {one + "glyph 1 u+41\n", 3, "`u+41` is not a valid character"},
        {one + "glyph 1 U+D800\n", 3, "`U+D800` is not a valid character"},
        {one + "glyph 1 U+110000\n", 3, "`U+110000` is not a valid character"},
        {one + "glyph 1 U+\n", 3, "`U+` is not a valid character"},
        {one + "glyph 1 U+-41\n", 3, "`U+-41` is not a valid character"},
        {one + "glyph 1 U+4G\n", 3, "`U+4G` is not a valid character"},
        {one + "glyph 1 A\n", 3, "`A` is not a valid character"},
        {one + "glyph 1 --\n", 3, "`--` is not a valid character"},
        {one + "glyph 1 -", 4, "unexpected end of file"},
        {one + "glyph 1 -\n", 4, "a glyph row must be 2 characters of `.` or `#`"},
        {one + "glyph 1 -\n  #.#\n", 4, "a glyph row must be 2 characters of `.` or `#`"},
        {one + "glyph 1 -\n  #\n", 4, "a glyph row must be 2 characters of `.` or `#`"},
        {one + "glyph 1 -\n  #x\n", 4, "a glyph row must be 2 characters of `.` or `#`"},
        {one + "glyph 1 -\n  # \xC2\xA0.\n", 4, "a glyph row must be 2 characters of `.` or `#`"},
        {one + "glyph 1 -\n  #.\nmore\n", 5, "unexpected content at the end of the file"},
        {"vorlafont 1\nfont 1 1 2\nglyph 1 -\n  #\nglyph 1 U+41\n  #\n", 5, "glyph 1 is defined twice"},
        {"vorlafont 1\nfont 1 1 2\nglyph 1 -\n  #\nglyph 1 U+D800\n  #\n", 5, "glyph 1 is defined twice"},
        {"vorlafont 1\nfont 1 2 2\nglyph 1 -\n  #\n  #", 6, "unexpected end of file"},
    };
    for (const Case& c : cases) {
        const auto font = read_font_file(c.text);
        ASSERT_FALSE(font) << c.text;
        EXPECT_EQ(font.error(), (FormatError{c.line, c.message})) << c.text;
    }
}

// Reads with a byte limit that stops before every glyph block, to check that
// stopping and resuming never changes the outcome.
std::expected<Shared<Font>, FormatError> read_font_in_tiny_steps(std::string_view text, std::uint64_t bytes) {
    TextLines lines = TextLines::create(text);
    if (auto header = lines.read_header("vorlafont", "font", 1); !header) return std::unexpected(header.error());
    auto partial = read_font_header(lines);
    if (!partial) return std::unexpected(partial.error());
    for (;;) {
        // The limit is an absolute offset into the text, so it is rebuilt from the cursor before
        // each call.
        const std::uint64_t start = lines.cursor_offset();
        auto done = read_glyphs(*partial, lines, start + bytes);
        if (!done) return std::unexpected(done.error());
        // True means that the announced number of glyphs has been read. The check for trailing
        // content has to wait until then, because before that glyph blocks still lie ahead.
        if (*done) break;
        EXPECT_GT(lines.cursor_offset(), start);  // every call makes progress
    }
    if (auto end = lines.expect_end(); !end) return std::unexpected(end.error());
    return partial->font;
}

TEST(FontFile, ByteLimitsDoNotChangeTheResult) {
    const std::string good = write_font_file(*sample_font());
    const std::string bad = good.substr(0, good.rfind("glyph")) + "glyph 9 -\n";
    for (const std::string& text : {good, bad}) {
        const auto whole = read_font_file(text);
        // The first block is 27 bytes long, so limits of 1 and 5 fall inside it while 40 reaches
        // into the next one.
        for (const std::uint64_t bytes : {1u, 5u, 40u}) {
            const auto stepped = read_font_in_tiny_steps(text, bytes);
            ASSERT_EQ(stepped.has_value(), whole.has_value());
            if (whole)
                EXPECT_TRUE(Font::eq(**stepped, **whole));
            else
                EXPECT_EQ(stepped.error(), whole.error());
        }
    }
    TextLines lines = TextLines::create(std::string_view(good));
    ASSERT_TRUE(lines.read_header("vorlafont", "font", 1));
    auto partial = read_font_header(lines);
    EXPECT_FALSE(*read_glyphs(*partial, lines, lines.cursor_offset()));  // a limit already reached reads nothing
    EXPECT_EQ(partial->font->glyphs.size(), 0u);
}

// A font text of more than one step: 64 x 64 cells make about 4.3 KB a glyph.
std::string large_font_text(std::size_t glyphs) {
    Shared<Font> font = *Font::create(64, 64);
    // Characters run up from 0x4E00, so each glyph has its own; 300 glyphs end at 0x4F2B.
    for (std::uint32_t i = 0; i < glyphs; ++i)
        EXPECT_TRUE(Font::insert_glyph(font, i, static_cast<char32_t>(0x4E00 + i), pattern(*font, i)));
    return write_font_file(*font);
}

TEST(FontFileLoad, StepsThroughLargeTextsAndMatchesTheWholeRead) {
    const auto text = std::make_shared<const std::string>(large_font_text(300));
    // Makes sure that one step cannot finish the text, which would leave the loop below without a
    // pass.
    ASSERT_GT(text->size(), 2 * load_step_bytes);
    FontFileLoad load = FontFileLoad::create(text);
    // Rounds up: a text of two and a half steps counts as three.
    const std::uint32_t estimate = static_cast<std::uint32_t>((text->size() + load_step_bytes - 1) / load_step_bytes);
    EXPECT_EQ(load.steps_total, estimate);
    EXPECT_EQ(load.steps_done, 0u);

    std::uint64_t work = 0;
    FontFileLoad::Step step = load.step();
    while (step.is_working()) {
        // Work comes to two units per byte of text, so a step over load_step_bytes gives at least
        // double that, and all steps together give 2 * size().
        EXPECT_GE(step.work(), 2 * load_step_bytes);
        EXPECT_GE(load.steps_total, load.steps_done + 1);
        work += step.work();
        step = load.step();
    }
    ASSERT_TRUE(step.is_done()) << step.error().display();
    work += step.work();
    EXPECT_EQ(work, 2 * text->size());
    EXPECT_EQ(load.steps_done, load.steps_total);
    // A step that reads on past its byte count to finish a glyph can save a later step. The
    // estimate is therefore an upper bound, and steps_total ends at the real count.
    EXPECT_LE(load.steps_done, estimate);
    EXPECT_TRUE(Font::eq(*step.result(), **read_font_file(*text)));

    const FontFileLoad::Step again = load.step();
    ASSERT_TRUE(again.is_failed());
    EXPECT_EQ(again.error().message, "the font was already read");
    EXPECT_EQ(load.steps_done, load.steps_total);
}

TEST(FontFileLoad, SmallTextsAndFailures) {
    FontFileLoad small = FontFileLoad::create(std::make_shared<const std::string>("vorlafont 1\nfont 1 1 0\n"));
    EXPECT_EQ(small.steps_total, 1u);
    const FontFileLoad::Step done = small.step();
    ASSERT_TRUE(done.is_done());
    EXPECT_EQ(done.result()->glyphs.size(), 0u);
    EXPECT_EQ(done.work(), 2 * std::string("vorlafont 1\nfont 1 1 0\n").size());
    EXPECT_EQ(small.steps_done, 1u);

    FontFileLoad empty = FontFileLoad::create(std::make_shared<const std::string>(""));
    EXPECT_EQ(empty.steps_total, 1u);
    const FontFileLoad::Step failed = empty.step();
    ASSERT_TRUE(failed.is_failed());
    EXPECT_EQ(failed.error(), (FormatError{1, "not a Vorlatine font file"}));
    // A failed step does not count as done, yet it uses up the load: the next call no longer
    // repeats the format error.
    EXPECT_EQ(empty.steps_done, 0u);
    EXPECT_EQ(empty.step().error(), (FormatError{1, "the font was already read"}));

    // A fault in the second step: the error is the whole read's, with its line.
    std::string text = large_font_text(200);
    text += "junk\n";
    FontFileLoad broken = FontFileLoad::create(std::make_shared<const std::string>(text));
    FontFileLoad::Step step = broken.step();
    while (step.is_working()) step = broken.step();
    ASSERT_TRUE(step.is_failed());
    EXPECT_EQ(step.error(), read_font_file(text).error());
    EXPECT_EQ(step.error().message, "unexpected content at the end of the file");
}

}  // namespace
}  // namespace vorlatine
