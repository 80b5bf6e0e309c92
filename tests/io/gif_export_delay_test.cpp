/*
 * Pins how frame durations in milliseconds become GIF block delays in hundredths of a second. The
 * export tests build a small document, run the export to its end and read the bytes back through
 * giflib, so delays and disposal are judged from the file. Alike frames merge into one image and a
 * long one is split into several, so results are counted in blocks, not frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/gif_support.hpp"
#include "vorlatine_io/gif_export.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {
namespace {

using namespace testing;  // the GIF test helpers

struct DelayCase {
    std::string name;
    std::vector<std::uint32_t> durations_ms;
    std::vector<bool> same_as_before;  // frame i looks like frame i - 1
    // One entry per image block written, so its length can differ from that of durations_ms.
    std::vector<int> block_delays_cs;
    // Stays false when frames are only merged or split, since the total time is kept.
    bool timing_adjusted;
};

TEST(GifDelays, RoundedAgainstTheRunningTotalMergedAndSplit) {
    // Delays already written count against the total: in "zero" the first frame gets the minimum
    // 2, and 40 ms in all leaves 4 - 2 = 2. In "long after short" 655,375 ms rounds to 65,538,
    // less 2 is 65,536; a full 65,535 block would leave 1, below the minimum, hence 65,534 and 2.
    const DelayCase cases[] = {
        {"15 ms steps", {15, 15, 15}, {}, {2, 2, 2}, true},
        {"tens of ms", {20, 30, 1000}, {}, {2, 3, 100}, false},
        {"zero", {0, 40}, {}, {2, 2}, true},
        {"three alike, then another", {100, 100, 100, 100}, {false, true, true, false}, {30, 10}, false},
        {"all alike", {100, 250, 50}, {false, true, true}, {40}, false},
        {"700,000 ms", {700000}, {}, {65535, 4465}, false},
        {"655,360 ms", {655360}, {}, {65534, 2}, false},
        {"long after short", {15, 655360}, {}, {2, 65534, 2}, true},
    };
    for (const DelayCase& c : cases) {
        std::vector<PixelFrame> frames;
        ColorId color = 0;
        for (std::size_t i = 0; i < c.durations_ms.size(); ++i) {
            // An empty or short same_as_before means the remaining frames differ.
            const bool same = i < c.same_as_before.size() && c.same_as_before[i];
            // Flipping between entries 0 and 1 is enough, as only neighbouring frames are
            // compared.
            if (i > 0 && !same) color ^= 1;
            frames.push_back({color});
        }
        const Document doc = pixel_document(1, 1, {{1, 2, 3}, {4, 5, 6}}, frames, c.durations_ms);
        auto out = run_export(doc, 1);
        ASSERT_TRUE(out) << c.name;
        auto gif = slurp_gif(out->bytes);
        ASSERT_TRUE(gif) << c.name;
        std::vector<int> delays;
        for (const auto& image : gif->images) delays.push_back(image.control.DelayTime);
        EXPECT_EQ(delays, c.block_delays_cs) << c.name;
        EXPECT_EQ(out->timing_adjusted, c.timing_adjusted) << c.name;
    }
}

TEST(GifDelays, ALongImageRepeatsTheSameImageInEachBlock) {
    const Document doc = pixel_document(1, 1, {{1, 2, 3}}, {{0}}, {700000});
    auto out = run_export(doc, 3);
    ASSERT_TRUE(out) << out.error().message();
    auto gif = slurp_gif(out->bytes);
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->images.size(), 2u);
    EXPECT_EQ(gif->images[0].indices, gif->images[1].indices);
    EXPECT_EQ(gif->images[1].width, 3);
}

TEST(GifDelays, ARepeatedBlockGivesItsAreaBackOnlyAfterTheLastRepeat) {
    // Noise over part of a transparent ground, then the same with one pixel changed for 700,000 ms: the last
    // image leaves the noise it keeps transparent and gives its area back, which must wait for its last block.
    PixelFrame noise(20 * 10);
    const PixelFrame block = noise_frame(10, 10, 8, 4);
    for (std::size_t y = 0; y < 10; ++y)
        for (std::size_t x = 0; x < 10; ++x) noise[y * 20 + x] = block[y * 10 + x];
    PixelFrame changed = noise;
    // The pixel lies inside the noise block, so it has a value to read; adding 1 modulo 8 always
    // gives another valid entry.
    changed[5 * 20 + 5] = (*noise[5 * 20 + 5] + 1) % 8;
    const Document doc = pixel_document(20, 10, distinct_palette(8), {noise, changed}, {100, 700000});
    auto out = run_export(doc, 2);
    ASSERT_TRUE(out) << out.error().message();
    auto gif = slurp_gif(out->bytes);
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->images.size(), 3u);
    EXPECT_NE(gif->images[2].control.TransparentColor, NO_TRANSPARENT_COLOR);
    // Clearing here would leave holes in the repeat, whose transparent pixels rely on the noise
    // still being on screen.
    EXPECT_EQ(gif->images[1].control.DisposalMode, DISPOSE_DO_NOT);
    EXPECT_EQ(gif->images[2].control.DisposalMode, DISPOSE_BACKGROUND);
    auto expected = render_frame(doc, 1, 2);
    ASSERT_TRUE(expected);
    const auto composed = composed_frames(*gif);
    auto shown = preview_frames(out->bytes, 3);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), 3u);
    // Both blocks of the long frame must show the same picture.
    for (std::size_t i : {1, 2}) {
        EXPECT_TRUE(composed[i] == expected->rgba) << "block " << i;
        EXPECT_TRUE((*shown)[i].canvas == expected->rgba) << "block " << i << " in the preview";
    }
}

TEST(GifDelays, NoticeText) {
    EXPECT_STREQ(timing_adjusted_notice, "Timing adjusted to GIF's 10 ms steps (minimum 20 ms).");
}

}  // namespace
}  // namespace vorlatine
