/*
 * Checks the exact colour table and the mapping of rendered pixels to its indices. Colours are
 * added from an image first, then the transparent entry, which gets the index after those already
 * held; map_to_palette then turns a rectangle of the image into a scaled, compressed frame. The
 * last test writes that frame through GifEncoder and reads it back, so that indices are compared
 * rather than compressed bytes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "io/gif_support.hpp"
#include "vorlatine_io/gif_export/frames.hpp"

namespace vorlatine {
namespace {

using namespace testing;  // the GIF test helpers

TEST(ExactColorTable, NumbersColoursAsFirstMetSkipsTransparencyAndStopsWhenFull) {
    ExactColorTable table;
    // {9, 8, 7} gets index 0, the clear pixel gets none, {1, 2, 3} gets 1 and the repeat adds
    // nothing, so six bytes remain.
    ASSERT_TRUE(table.add_colors(row_image({Rgb{9, 8, 7}, std::nullopt, Rgb{1, 2, 3}, Rgb{9, 8, 7}})));
    EXPECT_EQ(table.rgb, (std::vector<std::uint8_t>{9, 8, 7, 1, 2, 3}));
    EXPECT_EQ(table.index_of.find(0x010203), 1);
    EXPECT_FALSE(table.transparent);

    // 254 new colours fill the table; the next new one is refused, and what
    // came before it stays.
    std::vector<std::optional<Rgb>> many;
    for (std::uint32_t i = 0; i < 300; ++i) many.push_back(distinct_color(1000 + i));
    EXPECT_FALSE(table.add_colors(row_image(many)));
    EXPECT_EQ(table.size(), 256u);
    const Rgb first = distinct_color(1000);
    EXPECT_EQ(table.index_of.find(std::uint32_t{first.r} << 16 | std::uint32_t{first.g} << 8 | first.b), 2);
    // Two entries plus 254 make 256, so offsets 0 to 253 fit and offset 254 is the first colour
    // refused.
    const Rgb refused = distinct_color(1000 + 254);
    EXPECT_FALSE(table.index_of.find(std::uint32_t{refused.r} << 16 | std::uint32_t{refused.g} << 8 | refused.b));
    // A colour already held still fits a full table.
    EXPECT_TRUE(table.add_colors(row_image({Rgb{1, 2, 3}})));
}

TEST(ExactColorTable, TheTransparentEntryIsNeverFoundByOpaqueBlack) {
    ExactColorTable table;
    ASSERT_TRUE(table.add_colors(row_image({Rgb{0, 0, 0}, Rgb{5, 5, 5}})));
    // The entry takes a slot after the two colours but no key in index_of. Were it found under
    // black's key, opaque black would come out as index 2 and be drawn transparent.
    table.add_transparent_entry();
    EXPECT_EQ(table.transparent, 2);
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.index_of.find(0x000000), 0);

    ExactColorTable without_black;
    ASSERT_TRUE(without_black.add_colors(row_image({Rgb{5, 5, 5}})));
    without_black.add_transparent_entry();
    EXPECT_FALSE(without_black.index_of.find(0x000000));
}

TEST(MapToPalette, LooksUpEveryPixelOrFailsWithItsSentence) {
    ExactColorTable opaque;
    ASSERT_TRUE(opaque.add_colors(row_image({Rgb{1, 1, 1}})));
    const RenderedImage red_and_clear = row_image({Rgb{255, 0, 0}, std::nullopt});
    const RenderedImage one_and_clear = row_image({Rgb{1, 1, 1}, std::nullopt});
    struct Case {
        const RenderedImage* image;
        const ExactColorTable* table;
        PixelRect rect;
        std::string message;
    };
    // Each rectangle is a single pixel, so that one lookup alone can fail: the clear pixel of
    // red_and_clear lies outside its rectangle and cannot cause the second message.
    const Case cases[] = {
        {&one_and_clear, nullptr, {0, 0, 1, 1}, "GIF: missing palette"},
        {&red_and_clear, &opaque, {0, 0, 1, 1}, "GIF: missing exact color"},
        {&one_and_clear, &opaque, {1, 0, 1, 1}, "GIF: missing transparency entry"},
    };
    for (const Case& c : cases) {
        auto mapped = map_to_palette(*c.image, c.table, 1, c.rect);
        ASSERT_FALSE(mapped) << c.message;
        EXPECT_EQ(mapped.error().kind, GifExportError::Other);
        EXPECT_EQ(mapped.error().message(), c.message);
    }
}

TEST(MapToPalette, PlacesTheScaledRectangleWithItsTransparentIndex) {
    ExactColorTable table;
    const RenderedImage image = row_image({Rgb{1, 1, 1}, Rgb{2, 2, 2}, std::nullopt});
    ASSERT_TRUE(table.add_colors(image));
    table.add_transparent_entry();
    // Scale 3 turns the rectangle {1, 0, 2, 1} into left 3, top 0, width 6 and height 3. A
    // successful result can still be empty, so both layers are checked before the double
    // dereference.
    auto mapped = map_to_palette(image, &table, 3, {1, 0, 2, 1});
    ASSERT_TRUE(mapped && *mapped);
    const GifImage& frame = **mapped;
    EXPECT_EQ((std::vector<int>{frame.left, frame.top, frame.width, frame.height}), (std::vector<int>{3, 0, 6, 3}));
    EXPECT_EQ(frame.transparent, 2);

    // Each index three times across, each row three times down.
    auto encoder = GifEncoder::start(LimitedBuffer{}, 9, 3, table.rgb, false);
    ASSERT_TRUE(encoder->write_image(frame, 10));
    auto gif = slurp_gif(*encoder->finish());
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->images.size(), 1u);
    const std::vector<std::uint8_t> row = {1, 1, 1, 2, 2, 2};
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_EQ(gif->images[0].indices, expected);
}

}  // namespace
}  // namespace vorlatine
