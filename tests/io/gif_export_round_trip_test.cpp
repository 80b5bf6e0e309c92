// Whole exports read back: every frame composes to its rendering exactly, across the cases where the encoder
// chooses between ways of writing an image (area, transparency, code size, when to clear a full code table).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/gif_support.hpp"
#include "vorlatine_io/gif_export.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {
namespace {

using namespace testing;  // the GIF test helpers

struct RoundTripCase {
    std::string name;
    std::uint32_t width, height, colors, scale;
    std::vector<PixelFrame> frames;
};

// Frame f of noise in `colors` colours, with the pixels at `clear` transparent.
PixelFrame noise_with_holes(std::uint32_t width, std::uint32_t height, std::uint32_t colors, std::uint32_t seed,
                            std::size_t clear_from, std::size_t clear_count) {
    PixelFrame frame = noise_frame(width, height, colors, seed);
    for (std::size_t i = clear_from; i < clear_from + clear_count && i < frame.size(); ++i) frame[i] = std::nullopt;
    return frame;
}

std::vector<RoundTripCase> round_trip_cases() {
    const PixelFrame ground = noise_frame(40, 30, 16, 1);
    PixelFrame one_changed = ground;
    one_changed[615] = (*ground[615] + 1) % 16;
    return {
        {"IdenticalFramesThenOneChangedPixel", 40, 30, 16, 1, {ground, ground, one_changed, one_changed, ground}},
        {"OneChangedPixelAtScaleFour", 40, 30, 16, 4, {ground, one_changed, ground}},
        {"OneColour", 20, 10, 1, 2, {PixelFrame(200, 0), PixelFrame(200, 0)}},
        {"TwoColours", 64, 32, 2, 3, {noise_frame(64, 32, 2, 2), noise_frame(64, 32, 2, 3), noise_frame(64, 32, 2, 3)}},
        {"TwoHundredFiftySixColours", 64, 64, 256, 1, {noise_frame(64, 64, 256, 4), noise_frame(64, 64, 256, 5)}},
        // Enough pixels for a full 4,096-entry table to be kept, tried cleared and cleared many times.
        {"TablesFillingUpAtEightBits",
         200,
         200,
         256,
         1,
         {noise_frame(200, 200, 256, 6), noise_frame(200, 200, 256, 7)}},
        {"TablesFillingUpAtTwoBitsScaled", 160, 120, 3, 3, {noise_frame(160, 120, 3, 8), noise_frame(160, 120, 3, 9)}},
        {"TransparencyAppearingMovingAndVanishing",
         48,
         16,
         16,
         2,
         {noise_frame(48, 16, 16, 10), noise_with_holes(48, 16, 16, 10, 100, 60),
          noise_with_holes(48, 16, 16, 10, 300, 200), noise_with_holes(48, 16, 16, 11, 300, 200),
          noise_frame(48, 16, 16, 10)}},
    };
}

class GifRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(GifRoundTrip, EveryFrameComposesToItsRendering) {
    const RoundTripCase& c = GetParam();
    const Document doc = pixel_document(c.width, c.height, distinct_palette(c.colors), c.frames);
    auto out = run_export(doc, c.scale);
    ASSERT_TRUE(out) << out.error().message();
    auto gif = slurp_gif(out->bytes);
    ASSERT_TRUE(gif);
    const std::vector<std::vector<std::uint8_t>> composed = composed_frames(*gif);
    auto shown = preview_frames(out->bytes, doc.frames.size());
    ASSERT_TRUE(shown) << shown.error().message();
    // Identical frames become one image, so the images are matched to the frames they end.
    std::size_t image = 0;
    for (std::size_t f = 0; f < doc.frames.size(); ++f) {
        if (f + 1 < doc.frames.size() && c.frames[f + 1] == c.frames[f]) continue;
        auto expected = render_frame(doc, f, c.scale);
        ASSERT_TRUE(expected);
        ASSERT_LT(image, composed.size());
        EXPECT_TRUE(composed[image] == expected->rgba) << "frame " << f << " by giflib";
        EXPECT_TRUE((*shown)[image].canvas == expected->rgba) << "frame " << f << " by the preview";
        ++image;
    }
    EXPECT_EQ(image, composed.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, GifRoundTrip, ::testing::ValuesIn(round_trip_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vorlatine
