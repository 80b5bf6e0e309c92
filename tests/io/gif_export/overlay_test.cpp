/*
 * Checks the two steps that write a picture over what the screen already shows. overlay_indices
 * sorts the pixels of a rectangle into changing, shown and clear, looks up their table indices and
 * seeks an index free to mean transparent; encode_overlay then scales and compresses the result,
 * writing shown pixels as their colour or as transparent. The sorted pixels are compared directly,
 * the compressed ones after a trip through GifEncoder and giflib.
 */
#include "vorlatine_io/gif_export/overlay.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "io/gif_support.hpp"

namespace vorlatine {
namespace {

using namespace testing;  // the GIF test helpers

// A negative number stands for a clear pixel; equal numbers give equal colours, here and in
// table_of.
std::vector<std::optional<Rgb>> colors(std::initializer_list<int> entries) {
    std::vector<std::optional<Rgb>> pixels;
    for (int entry : entries) pixels.push_back(entry < 0 ? std::nullopt : std::optional(distinct_color(entry)));
    return pixels;
}

// Entry i holds distinct_color(i), so a number passed to colors() is also its index in this table.
// That rests on add_colors numbering colours as first met; a transparent entry comes after them,
// at index `entries`.
ExactColorTable table_of(std::uint32_t entries, bool transparent_entry) {
    std::vector<std::optional<Rgb>> all;
    for (std::uint32_t i = 0; i < entries; ++i) all.push_back(distinct_color(i));
    ExactColorTable table;
    EXPECT_TRUE(table.add_colors(row_image(all)));
    if (transparent_entry) table.add_transparent_entry();
    return table;
}

using Pixel = OverlayPixel;

TEST(OverlayIndices, SortsThePixelsAndTakesTheLowestIndexNoChangingPixelUses) {
    const ExactColorTable table = table_of(4, true);  // entries 0 to 3, transparent 4, written size 8
    const RenderedImage image = row_image(colors({0, 1, 2, 0, -1}));
    const RenderedImage screen = row_image(colors({0, 0, 2, 3, -1}));
    struct Case {
        const char* what;
        const RenderedImage* screen;
        std::vector<Pixel> pixels;
        std::optional<std::uint8_t> transparent;
    };
    // Over the screen the changing pixels use 0 and 1, which leaves 2. With no screen nothing is
    // shown yet, so 2 is in use as well and the lowest free index is 3.
    const Case cases[] = {
        // Index 2 is free although a shown pixel has that colour: the pixel is left as it is either way.
        {"over the screen", &screen, {Pixel::Shown, Pixel::Changes, Pixel::Shown, Pixel::Changes, Pixel::Clear}, 2},
        {"on an empty screen",
         nullptr,
         {Pixel::Changes, Pixel::Changes, Pixel::Changes, Pixel::Changes, Pixel::Clear},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto overlay = overlay_indices(image, c.screen, table, {0, 0, 5, 1});
        ASSERT_TRUE(overlay) << overlay.error().message();
        // A clear pixel has no colour and its place holds 0, so `pixels` must be consulted before
        // that 0 is taken for an index.
        EXPECT_EQ(overlay->colors, (std::vector<std::uint8_t>{0, 1, 2, 0, 0}));
        EXPECT_EQ(overlay->pixels, c.pixels);
        EXPECT_EQ(overlay->transparent, c.transparent);
    }
    // Only pixels inside the rectangle count: index 1 changes and index 2 is shown, so 0 is free
    // here although a changing pixel elsewhere in the row uses it.
    auto part = overlay_indices(image, &screen, table, {1, 0, 2, 1});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->colors, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(part->transparent, 0);
}

TEST(OverlayIndices, FindsNoTransparentIndexWhenTheChangesTakeTheWholeTable) {
    // Five colours are written as a table of eight: the three black entries after them are free too.
    const RenderedImage five = row_image(colors({0, 1, 2, 3, 4}));
    auto padded = overlay_indices(five, nullptr, table_of(5, false), {0, 0, 5, 1});
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->transparent, 5);
    // Four entries fill a written table of four exactly and all of them change, so neither padding
    // nor a spare index is left.
    const RenderedImage four = row_image(colors({3, 2, 1, 0}));
    auto full = overlay_indices(four, nullptr, table_of(4, false), {0, 0, 4, 1});
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->transparent);
}

TEST(OverlayIndices, FailsOnAColourOrATransparentPixelTheTableLacks) {
    const ExactColorTable table = table_of(2, false);
    auto unknown = overlay_indices(row_image(colors({0, 7})), nullptr, table, {0, 0, 2, 1});
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message(), "GIF: missing exact color");
    auto clear = overlay_indices(row_image(colors({0, -1})), nullptr, table, {0, 0, 2, 1});
    ASSERT_FALSE(clear);
    EXPECT_EQ(clear.error().message(), "GIF: missing transparency entry");
}

// The image written alone and read back by giflib: its indices, code size byte and transparent index.
struct ReadBack {
    std::vector<std::uint8_t> indices;
    std::uint8_t min_code_size = 0;
    int transparent = -1;
};

// The screen is just as large as the image, so the image must lie at left 0 and top 0 to be
// accepted.
ReadBack read_back(const GifImage& image, const ExactColorTable& table) {
    auto encoder = GifEncoder::start(LimitedBuffer{}, image.width, image.height, table.rgb, false);
    EXPECT_TRUE(encoder->write_image(image, 10));
    auto gif = slurp_gif(*encoder->finish());
    if (!gif || gif->images.size() != 1) {
        ADD_FAILURE() << "giflib cannot read the image";
        return {};
    }
    // The code size comes from the image passed in, the other two values from what giflib read.
    return {gif->images[0].indices, image.min_code_size, gif->images[0].control.TransparentColor};
}

TEST(EncodeOverlay, WritesShownPixelsWithTheirColourOrTransparentAtTheSmallestCodeSize) {
    // 20 colours need a code size of 5; the changing pixels take 0 to 2 only.
    const ExactColorTable table = table_of(20, false);
    const RenderedImage image = row_image(colors({0, 19, 19, 1, 2}));
    const RenderedImage screen = row_image(colors({5, 19, 19, 5, 5}));
    auto overlay = overlay_indices(image, &screen, table, {0, 0, 5, 1});
    ASSERT_TRUE(overlay);
    ASSERT_EQ(overlay->transparent, 3);
    struct Case {
        bool shown_transparent;
        std::vector<std::uint8_t> row;
        std::uint8_t min_code_size;
        int transparent;
    };
    // Index 19 needs 5 bits. With the shown pixels written as transparent 3 instead, 3 is the
    // highest index and fits 2 bits. Scale 2 doubles each pixel across.
    const Case cases[] = {
        {false, {0, 0, 19, 19, 19, 19, 1, 1, 2, 2}, 5, -1},
        {true, {0, 0, 3, 3, 3, 3, 1, 1, 2, 2}, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown_transparent);
        auto encoded = encode_overlay(*overlay, table, 2, c.shown_transparent);
        ASSERT_TRUE(encoded);
        EXPECT_EQ((std::vector<int>{encoded->left, encoded->top, encoded->width, encoded->height}),
                  (std::vector<int>{0, 0, 10, 2}));
        const ReadBack back = read_back(*encoded, table);
        std::vector<std::uint8_t> both_rows = c.row;
        both_rows.insert(both_rows.end(), c.row.begin(), c.row.end());
        EXPECT_EQ(back.indices, both_rows);
        EXPECT_EQ(back.min_code_size, c.min_code_size);
        EXPECT_EQ(back.transparent, c.transparent);
    }
}

TEST(EncodeOverlay, ClearPixelsTakeTheTransparentIndexAndATableWithATransparentEntryAlwaysNamesIt) {
    const ExactColorTable table = table_of(3, true);  // transparent entry 3
    struct Case {
        const char* what;
        std::vector<int> pixels;
        std::vector<std::uint8_t> indices;
        int transparent;
    };
    // In the first case index 2 is in use, so the clear pixel takes 0, the lowest free index, and
    // not the table's own entry 3. In the second no pixel is clear, yet the free index 2 is still
    // named.
    const Case cases[] = {
        {"a clear pixel", {2, -1}, {2, 0}, 0},
        {"opaque pixels only", {0, 1}, {0, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RenderedImage image = row_image(colors({c.pixels[0], c.pixels[1]}));
        auto overlay = overlay_indices(image, nullptr, table, {0, 0, 2, 1});
        ASSERT_TRUE(overlay);
        auto encoded = encode_overlay(*overlay, table, 1, false);
        ASSERT_TRUE(encoded);
        const ReadBack back = read_back(*encoded, table);
        EXPECT_EQ(back.indices, c.indices);
        EXPECT_EQ(back.transparent, c.transparent);
    }
}

TEST(EncodeOverlay, GivesUpOnceTheDataPassesTheLongestAllowed) {
    const ExactColorTable table = table_of(16, false);
    std::vector<std::optional<Rgb>> noise;
    // 7 and 16 share no factor, so the indices run 0, 7, 14, 5 and on through all 16 entries
    // before they repeat.
    for (std::uint32_t i = 0; i < 400; ++i) noise.push_back(distinct_color(i * 7 % 16));
    const RenderedImage image = row_image(noise);
    auto overlay = overlay_indices(image, nullptr, table, {0, 0, 400, 1});
    ASSERT_TRUE(overlay);
    auto whole = encode_overlay(*overlay, table, 1, false);
    ASSERT_TRUE(whole);
    // The limit is inclusive: data of exactly that length is kept, and a limit one byte lower
    // gives no result.
    EXPECT_TRUE(encode_overlay(*overlay, table, 1, false, whole->data.size()));
    EXPECT_FALSE(encode_overlay(*overlay, table, 1, false, whole->data.size() - 1));
}

}  // namespace
}  // namespace vorlatine
