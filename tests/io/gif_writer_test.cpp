/*
 * Checks the GIF writer from the LZW coder up to the finished stream. Pixel data goes through
 * LzwEncoder and GifEncoder and is then read back by giflib, so a mistake shared by the project's
 * own encoding steps cannot hide itself. The remaining tests pin exact sizes and texts: how many
 * bytes a LimitedBuffer takes before it refuses, where in the encoder's call order that refusal
 * surfaces, and how a low-level error turns into an export message.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "io/gif_support.hpp"
#include "vorlatine_io/gif_export/error.hpp"
#include "vorlatine_io/gif_export/lzw.hpp"
#include "vorlatine_io/gif_export/writer.hpp"

namespace vorlatine {
namespace {

using namespace testing;  // the GIF test helpers

// One image of `indices`, `width` pixels a row, through the encoder and back through giflib.
std::vector<std::uint8_t> round_trip(const std::vector<std::uint8_t>& indices, std::uint16_t width, std::size_t colors,
                                     std::size_t pieces) {
    // The width must divide the index count, or the last partial row falls outside the declared
    // height.
    const std::uint16_t height = static_cast<std::uint16_t>(indices.size() / width);
    // Every table byte is 7 because only indices are compared, never colours.
    std::vector<std::uint8_t> table(colors * 3, 7);
    auto encoder = GifEncoder::start(LimitedBuffer{}, width, height, table, false);
    GifImage image;
    image.width = width;
    image.height = height;
    image.min_code_size = lzw_min_code_size(colors);
    LzwEncoder lzw(image.min_code_size);
    // Pushed in pieces, as the export pushes scaled rows.
    const std::size_t piece = std::max<std::size_t>(1, indices.size() / pieces);
    for (std::size_t at = 0; at < indices.size(); at += piece)
        lzw.push(std::span(indices).subspan(at, std::min(piece, indices.size() - at)));
    image.data = lzw.finish();
    EXPECT_TRUE(encoder->write_image(image, 10));
    auto gif = slurp_gif(*encoder->finish());
    // An empty result can't equal the callers' non-empty input, so a failed decode shows up as a
    // mismatch.
    if (!gif || gif->images.size() != 1) return {};
    return gif->images[0].indices;
}

TEST(LzwEncoder, GiflibDecodesEveryLengthAroundCodeWidthChanges) {
    std::mt19937 random(7);
    for (std::size_t colors : {2, 4, 16, 256}) {
        std::uniform_int_distribution<int> pick(0, static_cast<int>(colors) - 1);
        // Each length is a one-row image, so the end code falls at every position near a width
        // change. With 256 colours the first free code is 258, and random data uses about one code
        // a pixel, so the step from 9 to 10 bits comes after roughly 255 pixels.
        for (std::size_t length = 1; length <= 700; ++length) {
            std::vector<std::uint8_t> indices(length);
            for (auto& i : indices) i = static_cast<std::uint8_t>(pick(random));
            ASSERT_EQ(round_trip(indices, static_cast<std::uint16_t>(length), colors, 3), indices)
                << colors << " colours, " << length << " pixels";
        }
    }
}

TEST(LzwEncoder, GiflibDecodesStreamsThatRefillTheTableManyTimes) {
    std::mt19937 random(11);
    struct Case {
        std::size_t colors;
        int spread;       // how many different indices the data uses
        std::size_t run;  // how long each index repeats
    };
    // Random data over 256 indices fills the 4,096-code table about every 3,800 pixels, some fifty
    // times in 200,000. The runs instead build long strings, which stresses the matching.
    for (const Case c : {Case{256, 255, 1}, Case{256, 3, 1}, Case{4, 3, 5}, Case{2, 1, 40}, Case{256, 255, 300}}) {
        // Both ends are inclusive: a spread of 3 draws indices 0 to 3, so it must stay below
        // `colors`.
        std::uniform_int_distribution<int> pick(0, c.spread);
        std::vector<std::uint8_t> indices;
        while (indices.size() < 400 * 500)
            indices.insert(indices.end(), c.run, static_cast<std::uint8_t>(pick(random)));
        // Whole runs can overshoot: 667 runs of 300 make 200,100 indices, cut here to 200,000.
        indices.resize(400 * 500);
        EXPECT_EQ(round_trip(indices, 400, c.colors, 97), indices) << c.colors << " " << c.spread << " " << c.run;
    }
}

TEST(ColorTableBits, SmallestPowerOfTwoOfAtLeastTwoEntries) {
    // A result of n stands for a table of 2^(n+1) entries: 3 entries give 1, a table of 4, and 129
    // give 7, a table of 256.
    const std::pair<std::size_t, int> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {129, 7}, {256, 7}};
    for (auto [entries, bits] : cases) EXPECT_EQ(color_table_bits(entries), bits) << entries;
    // Two colours would fit in one bit, but GIF's LZW needs a minimum code size of at least 2.
    EXPECT_EQ(lzw_min_code_size(2), 2);
    EXPECT_EQ(lzw_min_code_size(16), 4);
    EXPECT_EQ(lzw_min_code_size(256), 8);
}

TEST(LimitedBuffer, AcceptsExactly256MiBAndRefusesTheNextByteWhole) {
    // Filled in pieces, as the encoder writes it, one byte short of the limit.
    LimitedBuffer buffer;
    const std::vector<std::uint8_t> piece(max_gif_bytes / 64, 1);
    for (int i = 0; i < 63; ++i) ASSERT_TRUE(buffer.write(piece));
    ASSERT_TRUE(buffer.write(std::span(piece).first(piece.size() - 1)));
    // One of these two bytes would still fit, which tells a whole refusal from a partial write.
    const std::uint8_t two[2] = {2, 2};
    auto over = buffer.write(two);
    ASSERT_FALSE(over);
    EXPECT_EQ(buffer.size(), max_gif_bytes - 1);  // nothing of the refused write is kept
    // A refusal leaves the buffer usable: a smaller write that fits still succeeds.
    ASSERT_TRUE(buffer.write(std::span(two, 1)));
    EXPECT_EQ(buffer.size(), max_gif_bytes);
    over = buffer.write(std::span(two, 1));
    ASSERT_FALSE(over);
    EXPECT_TRUE(over.error().is_overflow());
    EXPECT_EQ(over.error().message(), "file too large");
    EXPECT_EQ(BufferOverflow{}.debug(), "Overflow");
}

TEST(GifExportError, EveryKindIsShownAfterTheGifPrefix) {
    using E = GifExportError;
    // The flag matters only for TooManyColors, where transparency takes one of the 256 indices and
    // leaves 255.
    const std::pair<GifExportError, const char*> cases[] = {
        {{E::BadScale}, "GIF: scale must be 1 to 64"},
        {{E::ImageTooLarge}, "GIF: image too large; reduce the scale or canvas size"},
        {{E::TooManyColors, false}, "GIF: too many colors for exact export: at most 256 colors per image"},
        {{E::TooManyColors, true},
         "GIF: too many colors for exact export: at most 255 opaque colors per image with transparency"},
        {{E::FileTooLarge}, "GIF: file too large; reduce the scale or animation length"},
        {{E::PreviewTooLarge}, "GIF: file too large"},
        {{E::ImageTooLargeOrEmpty}, "GIF: image too large or empty"},
        {{E::NoImages}, "GIF: animation has no images"},
        {{E::UnsupportedDisposal}, "GIF: unsupported disposal in prepared animation"},
        {{E::FrameOutsideCanvas}, "GIF: frame outside canvas"},
        {{E::AlreadyFinished}, "GIF: export already finished"},
        {E::other("could not render frame"), "GIF: could not render frame"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.message(), text) << error.debug();
}

TEST(GifErrorFromIo, OverflowIsFileTooLargeAndOtherErrorsKeepTheirText) {
    EXPECT_EQ(gif_error_from_io(GifIoError{BufferOverflow{}}).message(),
              "GIF: file too large; reduce the scale or animation length");
    // Compared as whole errors, not just as text, so the kind must match too.
    EXPECT_EQ(gif_error_from_io(GifIoError{std::string("image outside the logical screen")}),
              GifExportError::other("image outside the logical screen"));
}

TEST(GifEncoder, OverflowAtAnyWriteFailsWithTheBufferError) {
    // Header, screen and two-entry table are 19 bytes, the looping extension 19 more.
    auto encoder = GifEncoder::start(LimitedBuffer{37}, 1, 1, {}, true);
    ASSERT_FALSE(encoder);
    EXPECT_TRUE(encoder.error().is_overflow());
    EXPECT_TRUE(GifEncoder::start(LimitedBuffer{38}, 1, 1, {}, true));

    // 19 bytes without the looping extension plus 23 for the image make exactly 42, so only the
    // trailer byte written by finish() is left to overflow.
    encoder = GifEncoder::start(LimitedBuffer{42}, 1, 1, {}, false);
    ASSERT_TRUE(encoder);
    GifImage image;
    image.width = image.height = 1;
    image.data = {0x44, 0x01};
    EXPECT_TRUE(encoder->write_image(image, 5));  // 23 bytes: the buffer is full
    auto finished = encoder->finish();
    ASSERT_FALSE(finished);
    EXPECT_TRUE(finished.error().is_overflow());
}

TEST(GifEncoder, RefusesAnImageOutsideTheScreen) {
    auto encoder = GifEncoder::start(LimitedBuffer{}, 4, 4, {}, false);
    GifImage image;
    // Columns 3 and 4 are covered, but the screen ends at column 3; the height fits, so the
    // horizontal bound alone causes the refusal.
    image.left = 3;
    image.width = 2;
    image.height = 1;
    auto written = encoder->write_image(image, 2);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message(), "image outside the logical screen");
}

}  // namespace
}  // namespace vorlatine
