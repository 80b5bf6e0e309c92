#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "io/import_runner.hpp"
#include "io/truetype_builder.hpp"
#include "vorlatine_io/import_font.hpp"
#include "vorlatine_io/import_font/convert_glyph.hpp"

namespace vorlatine {
namespace {

using testing::Bytes;
using testing::rectangle;
using testing::run_import;
using testing::simple_glyph;
using testing::TrueTypeFont;
using testing::TtBox;
using testing::TtContour;

// The bitmap as rows of '#' (on) and '.' (off).
std::vector<std::string> rows(const Font& font, char32_t c) {
    std::vector<std::string> out;
    const Glyph* glyph = font.glyph_for_character(c);
    if (!glyph) return out;
    for (std::uint32_t y = 0; y < font.cell_height; ++y) {
        std::string row;
        for (std::uint32_t x = 0; x < font.cell_width; ++x)
            row += (*glyph->bitmap)[y * font.cell_width + x] ? '#' : '.';
        out.push_back(row);
    }
    return out;
}

std::vector<std::string> blank(std::uint32_t width, std::uint32_t height) {
    return std::vector<std::string>(height, std::string(width, '.'));
}

Shared<Font> converted(const TrueTypeFont& font, FontImportSettings settings = {}) {
    auto run = run_import(font.build(), settings);
    if (!run.result) {
        ADD_FAILURE() << run.result.error().debug();
        return Font::create(1, 1).value();
    }
    return *run.result;
}

// 1024 units per em at 16 pixels: 64 units a pixel, exactly; the
// ascender-to-descender band fills the 16-row cell, so the baseline is row 12.
TrueTypeFont exact_font() {
    TrueTypeFont font;
    font.units_per_em = 1024;
    font.ascender = 768;
    font.descender = -256;
    return font;
}
const FontImportSettings exact_settings{8, 16, 16.0f, 128};

TEST(FontImportGlyph, ScalesByTheUnitsPerEmAndCentresTheFontsBandInTheCell) {
    // 1000 units per em, ascender 800, descender -200, 8 x 16 at 14 pixels: scale
    // 0.014, baseline 11.2 + (16 - 14) / 2 = 12.2, so ink on the baseline ends above row 12.
    TrueTypeFont font;
    const std::uint16_t box = font.add_glyph(simple_glyph({rectangle(100, 0, 500, 250)}), 600);
    const std::uint16_t below = font.add_glyph(simple_glyph({rectangle(100, -100, 500, 0)}), 600);
    const std::uint16_t space = font.add_glyph({}, 600);
    font.map({{'a', box}, {'p', below}, {' ', space}});
    const Shared<Font> result = converted(font);

    // An advance of 8.4 pixels is offset by nearest(-0.2) = 0 columns: the box
    // starts 1.4 pixels in, and its 0.6-pixel first column is on.
    std::vector<std::string> a = blank(8, 16);
    a[9] = a[10] = a[11] = ".######.";  // row 8 is half covered: 127 is below 128
    EXPECT_EQ(rows(*result, 'a'), a);

    std::vector<std::string> p = blank(8, 16);
    p[12] = ".######.";  // row 13 is 0.4 covered
    EXPECT_EQ(rows(*result, 'p'), p);

    EXPECT_EQ(rows(*result, ' '), blank(8, 16));
    const Glyph* space_glyph = result->glyph(32);
    ASSERT_NE(space_glyph, nullptr);
    EXPECT_EQ(space_glyph->character, U' ');
}

TEST(FontImportGlyph, ThresholdIsTheLeastCoverageThatSwitchesAPixelOn) {
    struct Case {
        std::int16_t width;  // units, 64 a pixel
        std::uint8_t on_at;  // trunc(coverage x 255)
    };
    for (const Case& c : {Case{32, 127}, Case{48, 191}, Case{64, 255}, Case{1, 3}}) {
        TrueTypeFont font = exact_font();
        // One pixel row high, at column 0 of cell row 11.
        font.map({{'x', font.add_glyph(simple_glyph({rectangle(0, 0, c.width, 64)}), 512)}});
        for (int threshold : {int{c.on_at}, c.on_at + 1}) {
            if (threshold > 255) continue;
            FontImportSettings settings = exact_settings;
            settings.threshold = static_cast<std::uint8_t>(threshold);
            std::vector<std::string> expected = blank(8, 16);
            if (threshold == c.on_at) expected[11][0] = '#';
            EXPECT_EQ(rows(*converted(font, settings), 'x'), expected) << c.width << " units at " << threshold;
        }
    }
}

TEST(FontImportGlyph, OverlappingContoursSumAndSaturate) {
    const TtContour three_quarters = rectangle(0, 0, 48, 64);
    const TtContour reversed(three_quarters.rbegin(), three_quarters.rend());
    TrueTypeFont font = exact_font();
    font.map({
        {'1', font.add_glyph(simple_glyph({three_quarters}), 512)},
        {'2', font.add_glyph(simple_glyph({three_quarters, three_quarters}), 512)},
        {'0', font.add_glyph(simple_glyph({three_quarters, reversed}), 512)},
    });
    FontImportSettings settings = exact_settings;
    settings.threshold = 255;
    const Shared<Font> result = converted(font, settings);
    std::vector<std::string> on = blank(8, 16);
    on[11][0] = '#';
    EXPECT_EQ(rows(*result, '1'), blank(8, 16));  // 191 alone
    EXPECT_EQ(rows(*result, '2'), on);            // 1.5 counts as 255
    EXPECT_EQ(rows(*result, '0'), blank(8, 16));  // opposite windings cancel

    settings.threshold = 1;
    EXPECT_EQ(rows(*converted(font, settings), '0'), blank(8, 16));
}

TEST(FontImportGlyph, InkOutsideTheCellIsClipped) {
    TrueTypeFont font = exact_font();
    font.map({
        {'#', font.add_glyph(simple_glyph({rectangle(-1000, -1000, 3000, 3000)}), 512)},
        {'>', font.add_glyph(simple_glyph({rectangle(2000, 0, 2600, 600)}), 512)},
        {'^', font.add_glyph(simple_glyph({rectangle(0, 1200, 600, 1800)}), 512)},
    });
    const Shared<Font> result = converted(font, exact_settings);
    EXPECT_EQ(rows(*result, '#'), std::vector<std::string>(16, "########"));
    EXPECT_EQ(rows(*result, '>'), blank(8, 16));
    EXPECT_EQ(rows(*result, '^'), blank(8, 16));
}

TEST(FontImportGlyph, RasterBoxComesFromTheOutlineNotFromTheGlyphHeader) {
    // Forged header boxes, far too small or misplaced, change nothing: nothing
    // is drawn outside the coverage buffer and the glyph is whole.
    const TtContour square = rectangle(64, 0, 448, 384);
    TrueTypeFont font = exact_font();
    font.map({
        {'h', font.add_glyph(simple_glyph({square}), 512)},
        {'s', font.add_glyph(simple_glyph({square}, TtBox{0, 0, 1, 1}), 512)},
        {'m', font.add_glyph(simple_glyph({square}, TtBox{-30000, 20000, -29000, 21000}), 512)},
    });
    const Shared<Font> result = converted(font, exact_settings);
    std::vector<std::string> expected = blank(8, 16);
    for (int row = 6; row < 12; ++row) expected[row] = ".######.";
    EXPECT_EQ(rows(*result, 'h'), expected);
    EXPECT_EQ(rows(*result, 's'), expected);
    EXPECT_EQ(rows(*result, 'm'), expected);
}

TEST(FontImportGlyph, QuadraticContoursAreFilled) {
    // A circle of radius 4 pixels drawn with four quadratic arcs: its middle
    // rows are on across, its corners off.
    TrueTypeFont font = exact_font();
    const std::int16_t c = 256, r = 256;
    const TtContour circle = {
        {c, 0},     {c + r, 0, false},     {c + r, r}, {c + r, 2 * r, false},
        {c, 2 * r}, {c - r, 2 * r, false}, {c - r, r}, {c - r, 0, false},
    };
    font.map({{'o', font.add_glyph(simple_glyph({circle}), 512)}});
    const std::vector<std::string> o = rows(*converted(font, exact_settings), 'o');
    ASSERT_EQ(o.size(), 16u);
    EXPECT_EQ(o[7], "########");
    EXPECT_EQ(o[8], "########");
    EXPECT_EQ(o[4][0], '.');
    EXPECT_EQ(o[11][7], '.');
    EXPECT_EQ(o[3], "........");
    EXPECT_EQ(o[12], "........");
}

TEST(SaturateToInt, NonFiniteAndOutOfRangeValuesGoToZeroOrTheNearestEnd) {
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<float, std::int32_t>> cases = {
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {infinity, INT32_MAX},
        {-infinity, INT32_MIN},
        {3e10f, INT32_MAX},
        {-3e10f, INT32_MIN},
        {2147483648.0f, INT32_MAX},
        {-2147483648.0f, INT32_MIN},
        {12.0f, 12},
        {-7.0f, -7},
        {0.5f, 0},
    };
    for (auto [value, expected] : cases) EXPECT_EQ(saturate_to_int(value), expected) << value;
}

}  // namespace
}  // namespace vorlatine
