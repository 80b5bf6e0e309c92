/*
 * Checks how colour table and code sizes are chosen and how the GIF writer meets its limits.
 * GifEncoder writes into a LimitedBuffer, and a write that does not fit comes out of start or
 * finish as an overflow error. The limits are set to the byte, so that one chosen write is the
 * first to fail.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "vorlatine_io/gif_export/writer.hpp"

namespace vorlatine {
namespace {

TEST(ColorTableBits, SmallestPowerOfTwoOfAtLeastTwoEntries) {
    // The result is one less than the bits of an index: 129 entries need 8 bits, a table of 256,
    // and give 7.
    const std::pair<std::size_t, int> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {129, 7}, {256, 7}};
    for (auto [entries, bits] : cases) EXPECT_EQ(color_table_bits(entries), bits) << entries;
    // One bit would hold two colours, but GIF code sizes start at 2.
    EXPECT_EQ(lzw_min_code_size(2), 2);
    EXPECT_EQ(lzw_min_code_size(16), 4);
    EXPECT_EQ(lzw_min_code_size(256), 8);
}

TEST(LimitedBufferLargeMemory, AcceptsExactly256MiBAndRefusesTheNextByteWhole) {
    // Filled in pieces, as the encoder writes it, one byte short of the limit.
    LimitedBuffer buffer;
    const std::vector<std::uint8_t> piece(max_gif_bytes / 64, 1);
    for (int i = 0; i < 63; ++i) ASSERT_TRUE(buffer.write(piece));
    ASSERT_TRUE(buffer.write(std::span(piece).first(piece.size() - 1)));
    const std::uint8_t two[2] = {2, 2};
    auto over = buffer.write(two);
    ASSERT_FALSE(over);
    EXPECT_EQ(buffer.size(), max_gif_bytes - 1);  // nothing of the refused write is kept
    ASSERT_TRUE(buffer.write(std::span(two, 1)));
    EXPECT_EQ(buffer.size(), max_gif_bytes);
    over = buffer.write(std::span(two, 1));
    ASSERT_FALSE(over);
    EXPECT_TRUE(over.error().is_overflow());
    EXPECT_EQ(over.error().message(), "file too large");
    EXPECT_EQ(BufferOverflow{}.debug(), "Overflow");
}

TEST(GifEncoder, OverflowAtAnyWriteFailsWithTheBufferError) {
    // Header, screen and two-entry table are 19 bytes, the looping extension 19 more.
    auto encoder = GifEncoder::start(LimitedBuffer{37}, 1, 1, {}, true);
    ASSERT_FALSE(encoder);
    EXPECT_TRUE(encoder.error().is_overflow());
    EXPECT_TRUE(GifEncoder::start(LimitedBuffer{38}, 1, 1, {}, true));

    encoder = GifEncoder::start(LimitedBuffer{42}, 1, 1, {}, false);
    ASSERT_TRUE(encoder);
    GifImage image;
    image.width = image.height = 1;
    // Three-bit codes, lowest bits first: clear 4, index 0, end 5, together 4 + (5 << 6) = 0x0144.
    image.data = {0x44, 0x01};
    EXPECT_TRUE(encoder->write_image(image, 5));  // 23 bytes: the buffer is full
    // 19 bytes from the start and 23 for the image make 42, so the single closing byte no longer
    // fits.
    auto finished = encoder->finish();
    ASSERT_FALSE(finished);
    EXPECT_TRUE(finished.error().is_overflow());
}

TEST(GifEncoder, RefusesAnImageOutsideTheScreen) {
    auto encoder = GifEncoder::start(LimitedBuffer{}, 4, 4, {}, false);
    GifImage image;
    // Left 3 plus width 2 reaches 5, past the 4 columns of the screen.
    image.left = 3;
    image.width = 2;
    image.height = 1;
    auto written = encoder->write_image(image, 2);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message(), "image outside the logical screen");
}

}  // namespace
}  // namespace vorlatine
