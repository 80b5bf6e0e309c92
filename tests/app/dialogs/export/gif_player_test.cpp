// The player's clock on a fake input time, its restart, and the region and
// size its texture is made from.
#include "vorlatine_app/dialogs/export/gif_player.hpp"

#include <gtest/gtest.h>

#include "support/export_dialog.hpp"

namespace vorlatine {
namespace {

using testing::animated_document;
using testing::prepare_gif;

// The GIF player is tested without a window: real GIF bytes are prepared from a small animated
// document, and the time is passed in as plain seconds. The clock and the repaint delay share the
// player's deadline, the moment the present frame ends, which the first call of either sets. The
// remaining checks concern pure calculations: how large the GIF is shown, which part of it goes
// into the texture, and which canvas pixel each texture pixel takes.
GifPlayer player_of(const std::vector<std::uint32_t>& durations, bool loop) {
    // A column per frame, so that no two frames are alike and none is merged.
    return GifPlayer(
        prepare_gif(animated_document(static_cast<std::uint32_t>(durations.size()), 2, durations), 1, loop));
}

TEST(GifPlayer, AStallCatchesUpEightFramesAtATime) {
    // Twelve frames of 20 ms. The first call only starts the clock, with the deadline one frame
    // length later.
    GifPlayer player = player_of(std::vector<std::uint32_t>(12, 20), true);
    ASSERT_TRUE(advance_gif_clock(player, 0.0));
    ASSERT_TRUE(player.deadline);
    EXPECT_DOUBLE_EQ(*player.deadline, 0.02);
    // Cleared by hand, as after an upload, so that the check below sees the clock set it again.
    player.needs_upload = false;
    // No frame for a second: eight frames now, the deadline still behind.
    ASSERT_TRUE(advance_gif_clock(player, 1.0));
    // Fifty frames are due after a second, but one call steps through eight: 0.02 + 8 x 0.02 =
    // 0.18. The next call at the same time goes on from there to 0.34.
    EXPECT_NEAR(*player.deadline, 0.02 + 8 * 0.02, 1e-9);
    EXPECT_TRUE(player.needs_upload);
    ASSERT_TRUE(advance_gif_clock(player, 1.0));
    EXPECT_NEAR(*player.deadline, 0.02 + 16 * 0.02, 1e-9);
    // From 0.34 each call adds up to 0.16, so about five get past 1.0. The limit of ten keeps a
    // clock that stands still from hanging the test.
    for (int frame = 0; frame < 10 && *player.deadline <= 1.0; ++frame) ASSERT_TRUE(advance_gif_clock(player, 1.0));
    EXPECT_GT(*player.deadline, 1.0);
    // Catching up stops at the first deadline after the present time, at most one frame length
    // ahead; the small extra allows for rounding in the repeated sums.
    EXPECT_LT(*player.deadline, 1.0 + 0.02 + 1e-9);
    EXPECT_FALSE(player.ended);  // a looping GIF never ends
}

TEST(GifPlayer, APlayOnceGifEndsOnItsLastFrame) {
    GifPlayer player = player_of({100, 100}, false);
    // Copied, since the decoder's canvas changes as the player moves on.
    const std::vector<std::uint8_t> first(player.decoder.frame().canvas.begin(), player.decoder.frame().canvas.end());
    ASSERT_TRUE(advance_gif_clock(player, 0.0));
    // The deadlines are 0.1 and 0.2, so 0.15 lies within the second frame and 0.25 after its end.
    ASSERT_TRUE(advance_gif_clock(player, 0.15));
    const std::vector<std::uint8_t> last(player.decoder.frame().canvas.begin(), player.decoder.frame().canvas.end());
    EXPECT_NE(last, first);
    ASSERT_TRUE(advance_gif_clock(player, 0.25));
    EXPECT_TRUE(player.ended);
    EXPECT_EQ(std::vector<std::uint8_t>(player.decoder.frame().canvas.begin(), player.decoder.frame().canvas.end()),
              last);
    // Ended: the clock stands and no repaint is wanted.
    const auto deadline = player.deadline;
    player.needs_upload = false;
    ASSERT_TRUE(advance_gif_clock(player, 5.0));
    EXPECT_EQ(player.deadline, deadline);
    EXPECT_FALSE(player.needs_upload);
    EXPECT_FALSE(gif_repaint_delay(player, 5.0));

    // From the first frame again, on a cleared canvas: as decoded anew.
    ASSERT_TRUE(restart_gif_player(player));
    EXPECT_FALSE(player.ended);
    EXPECT_FALSE(player.deadline);
    EXPECT_TRUE(player.needs_upload);
    EXPECT_EQ(std::vector<std::uint8_t>(player.decoder.frame().canvas.begin(), player.decoder.frame().canvas.end()),
              first);
    // The restart left no deadline, so the 100 ms of the first frame count from this call at 7.0,
    // not from any earlier time.
    EXPECT_NEAR(*gif_repaint_delay(player, 7.0), 0.1, 1e-9);
}

TEST(GifPlayer, RepaintWaitsForTheDeadlineButAtLeastAMillisecond) {
    GifPlayer player = player_of({500, 500}, true);
    // Asking for the delay also starts a clock that has no deadline yet: 1.0 + 0.5 = 1.5. At 2.0
    // that has passed, and the delay stops at one millisecond instead of going negative.
    EXPECT_DOUBLE_EQ(*gif_repaint_delay(player, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(*player.deadline, 1.5);
    EXPECT_DOUBLE_EQ(*gif_repaint_delay(player, 2.0), 0.001);
    player.paused = true;
    EXPECT_FALSE(gif_repaint_delay(player, 2.0));
}

// The factor is points per GIF pixel. Fitted, the tighter side decides: 1000 x 1000 gives 200 /
// 1000 = 0.2 by height, 1000 x 100 gives 320 / 1000 = 0.32 by width. Small images are not
// enlarged, and at two device pixels per point a GIF pixel takes half a point.
TEST(GifPlayer, DisplayFactorFitsWithoutEnlarging) {
    struct Case {
        std::uint32_t width, height;
        bool one_to_one;
        float pixels_per_point, factor;
    };
    const Case cases[] = {
        {1000, 1000, false, 1, 0.2f}, {10, 10, false, 1, 1},    {10, 10, false, 2, 0.5f},
        {1000, 100, false, 1, 0.32f}, {1000, 1000, true, 1, 1}, {1000, 1000, true, 2, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(gif_display_factor(c.width, c.height, 320, c.one_to_one, c.pixels_per_point), c.factor)
            << c.width << " x " << c.height;
}

TEST(GifPlayer, TextureRegionIsTheWholeImageFittedOrTheVisiblePartAtOneToOne) {
    const Rect view = Rect::from_size({0, 0}, 320, 200);
    EXPECT_EQ(gif_texture_source(1000, 1000, 0.2f, false, view, 16384, 1), (TextureSource{0, 0, 1000, 1000, 200, 200}));
    // At 2 device pixels per point the texture has the physical size.
    EXPECT_EQ(gif_texture_source(1000, 1000, 0.1f, false, view, 16384, 2), (TextureSource{0, 0, 1000, 1000, 200, 200}));
    // One column and one row more than the view, as a view that starts within a pixel touches 321
    // of them.
    EXPECT_EQ(gif_texture_source(1000, 1000, 1, true, view, 16384, 1), (TextureSource{0, 0, 321, 201, 321, 201}));
    const Rect scrolled = Rect::from_size({700.5f, 900}, 320, 200);
    // The start is rounded down to 700, and the region ends at the image's edge: 1000 - 700 = 300
    // and 1000 - 900 = 100.
    EXPECT_EQ(gif_texture_source(1000, 1000, 1, true, scrolled, 16384, 1),
              (TextureSource{700, 900, 300, 100, 300, 100}));
    // No side beyond the renderer's limit.
    EXPECT_EQ(gif_texture_source(1000, 1000, 1, true, view, 64, 1), (TextureSource{0, 0, 64, 64, 64, 64}));
    EXPECT_EQ(gif_texture_source(1000, 1000, 1, false, view, 64, 1), (TextureSource{0, 0, 1000, 1000, 64, 64}));
}

TEST(GifPlayer, SamplingTakesTheNearestCanvasPixel) {
    std::vector<std::uint8_t> canvas(4 * 3 * 4);
    // The red byte of each pixel holds its index, y x 4 + x, so a sampled value tells where it
    // came from.
    for (std::size_t i = 0; i < 12; ++i) canvas[i * 4] = static_cast<std::uint8_t>(i);
    const PreviewFrame frame{canvas, 4, 3, 0};
    // Four columns into two: the texture takes columns 0 and 2 of the top row, unblended.
    const RenderedImage half = sample_gif_region(frame, {0, 0, 4, 3, 2, 1});
    ASSERT_EQ(half.rgba.size(), 2u * 4);
    EXPECT_EQ(half.rgba[0], 0);
    EXPECT_EQ(half.rgba[4], 2);
    // A region of the texture's own size is copied pixel for pixel; it starts at 1 x 4 + 1 = 5.
    const RenderedImage part = sample_gif_region(frame, {1, 1, 2, 2, 2, 2});
    EXPECT_EQ(part.rgba[0], 5);
    EXPECT_EQ(part.rgba[4], 6);
    EXPECT_EQ(part.rgba[8], 9);
    EXPECT_EQ(part.rgba[12], 10);
}

}  // namespace
}  // namespace vorlatine
