// The built-in font rows (scale, layout, texts) and the sample lines with their missing characters.
#include "vorlatine_app/dialogs/fonts/builtin_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/font_files.hpp"

namespace vorlatine {
namespace {

TEST(BuiltinRow, TheNameIsDrawnAtAWholeScaleOfAtLeastOne) {
    // The shown cell is the font's cell times the scale, divided by the pixels per point p: 5 x 8
    // at p 1.5 and scale 3 gives 10 x 16. In these cases the row is 8 higher than the cell but at
    // least 28, so a cell of 24 gives 32 and one of 16 gives 28.
    const struct {
        std::uint32_t w, h;
        float p;
        std::uint32_t scale;
        float cell_w, cell_h, height;
    } cases[] = {
        {8, 8, 1, 2, 16, 16, 28}, {8, 16, 1, 1, 8, 16, 28},    {12, 24, 1, 1, 12, 24, 32},
        {8, 16, 2, 2, 8, 16, 28}, {5, 8, 1.5f, 3, 10, 16, 28}, {8, 64, 1, 1, 8, 64, 72},
    };
    for (const auto& c : cases) {
        // The fractional origin makes the check for whole device pixels below meaningful, as a
        // position passed through unchanged would fail it.
        const BuiltinRowLayout layout = builtin_row_layout(c.w, c.h, c.p, {10.3f, 20.2f}, 400);
        EXPECT_EQ(layout.scale, c.scale) << c.w << "x" << c.h << " at " << c.p;
        EXPECT_FLOAT_EQ(layout.cell.x, c.cell_w);
        EXPECT_FLOAT_EQ(layout.cell.y, c.cell_h);
        EXPECT_FLOAT_EQ(layout.height, c.height);
        // On whole device pixels.
        EXPECT_FLOAT_EQ(layout.first_cell.x * c.p, std::round(layout.first_cell.x * c.p));
        EXPECT_FLOAT_EQ(layout.first_cell.y * c.p, std::round(layout.first_cell.y * c.p));
    }
}

TEST(BuiltinRow, ReadsCellSizeAndGlyphCount) {
    EXPECT_EQ(builtin_row_text(*testing::font_with(8, 8, "abc")), "8 \u00d7 8 \u00b7 3 glyphs");
    // The built-in fonts' sizes and counts are not fixed here, only the form of the text.
    for (const BuiltinFont& font : load_builtin_fonts()) {
        const std::string text = builtin_row_text(*font.font);
        EXPECT_TRUE(text.ends_with(" glyphs")) << text;
        EXPECT_NE(text.find(" \u00d7 "), std::string::npos);
    }
}

TEST(MissingCharacters, AFontWithoutBoxDrawingLacksTwentyOneOnLineFour) {
    std::string printable;
    for (std::string_view line : {sample_lines[0], sample_lines[1], sample_lines[2]}) printable += line;
    // The lines' spaces are removed and one is put back ahead of the accented letters, so the font
    // is given a space once.
    printable.erase(std::remove(printable.begin(), printable.end(), ' '), printable.end());
    const Shared<Font> font = testing::font_with(8, 8, printable + " \u00e9\u00e0\u00e7\u00fc");
    const std::vector<char32_t> missing = MissingCharacters(font).collect();
    ASSERT_EQ(missing.size(), 21u);
    EXPECT_EQ(missing.front(), U'\u250c');
    EXPECT_EQ(missing.back(), U'\u259d');
    const std::vector<SampleCell> cells = sample_cells(sample_lines[3], missing, *font);
    ASSERT_EQ(cells.size(), 26u);
    // The fourth line's 26 cells are 21 characters the font lacks, followed by the five added
    // above: the space and four accented letters.
    EXPECT_EQ(std::count(cells.begin(), cells.begin() + 21, SampleCell::Missing), 21);
    EXPECT_EQ(std::count(cells.begin() + 21, cells.end(), SampleCell::Glyph), 5);
}

// A font without characters lacks all 103 of the four lines. Both spaces are in the list, so
// repeats are not merged, and index 52 is where the third line starts after two lines of 26.
TEST(MissingCharacters, InOrderWithRepeatsAndSpacesCountingLikeTheRest) {
    const Shared<Font> font = testing::font_with(8, 8, "");
    const std::vector<char32_t> missing = MissingCharacters(font).collect();
    EXPECT_EQ(missing.size(), 26u + 26 + 25 + 26);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), U' '), 2);
    EXPECT_EQ(missing[0], U'A');
    EXPECT_EQ(missing[52], U'0');
    // A font made from the four lines themselves lacks nothing.
    EXPECT_TRUE(MissingCharacters(testing::font_with(8, 8,
                                                     std::string(sample_lines[0]) + std::string(sample_lines[1]) +
                                                         std::string(sample_lines[2]) + std::string(sample_lines[3])))
                    .collect()
                    .empty());
}

// There is one cell for each character. The list decides what is Missing and the font what is a
// Glyph; a character found in neither is Empty, so its place is kept and later characters do not
// shift.
TEST(SampleCells, AMissingCharacterIsBoxedAndTheOthersKeepTheirPlaces) {
    const Shared<Font> font = testing::font_with(8, 8, "AC");
    const std::vector<char32_t> missing = {U'B'};
    EXPECT_EQ(sample_cells("ABC", missing, *font),
              (std::vector<SampleCell>{SampleCell::Glyph, SampleCell::Missing, SampleCell::Glyph}));
    // A character neither missing nor mapped (the list was made for another font) stays empty.
    EXPECT_EQ(sample_cells("AZ", missing, *font), (std::vector<SampleCell>{SampleCell::Glyph, SampleCell::Empty}));
}

}  // namespace
}  // namespace vorlatine
