/*
 * Starts PNG streams that must fail, once in the encoder's own check and once in the output
 * callback, and compares the error text.
 */
#include "vorlatine_io/png_stream.hpp"

#include <gtest/gtest.h>

namespace vorlatine {
namespace {

const char* refuse_bytes(void*, const std::uint8_t*, std::size_t) noexcept { return "PNG buffer poisoned"; }
const char* accept_bytes(void*, const std::uint8_t*, std::size_t) noexcept { return nullptr; }

TEST(PngStream, EncoderAndOutputErrorsComeBackAsText) {
    PngStreamError error;
    // The zero size fails although the callback accepts bytes.
    EXPECT_EQ(png_stream_start(0, 4, accept_bytes, nullptr, error), nullptr);
    EXPECT_STREQ(error.text, "Invalid IHDR data");
    EXPECT_EQ(png_stream_start(4, 4, refuse_bytes, nullptr, error), nullptr);
    EXPECT_STREQ(error.text, "PNG buffer poisoned");
}

}  // namespace
}  // namespace vorlatine
