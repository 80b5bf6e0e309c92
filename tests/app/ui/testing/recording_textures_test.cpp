// The recording texture store: its CPU copies, its refusals, and freeing after the frame.

#include "vorlatine_app/ui/testing/recording_textures.hpp"

#include <gtest/gtest.h>

namespace vorlatine {
namespace {

// Gives every byte of the picture the same value, four bytes to a pixel: solid(2, 2, 9) holds 16
// nines. Widening width to size_t first keeps the product out of 32-bit arithmetic, where large
// sides would wrap.
RenderedImage solid(std::uint32_t width, std::uint32_t height, std::uint8_t value) {
    return {std::vector<std::uint8_t>(std::size_t{width} * height * 4, value), width, height};
}

TEST(RecordingTextureStore, WritesLandInTheCopyAtTheirPosition) {
    RecordingTextureStore store;
    const auto texture = store.create("canvas", solid(4, 3, 0), {TextureFilter::Nearest, TextureFilter::Linear, true});
    ASSERT_TRUE(texture.has_value());
    EXPECT_EQ(store.find(*texture)->name, "canvas");
    EXPECT_TRUE(store.find(*texture)->options.mipmaps);
    // The block covers columns 2 and 3 and rows 1 and 2, so it ends exactly at the right and
    // bottom edges of the 4 by 3 texture. The pixel at (1, 1) is its left neighbour and must stay
    // 0.
    ASSERT_TRUE(store.write(*texture, 2, 1, solid(2, 2, 9)));
    EXPECT_EQ(store.pixel(*texture, 1, 1), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(store.pixel(*texture, 2, 1), (std::array<std::uint8_t, 4>{9, 9, 9, 9}));
    EXPECT_EQ(store.pixel(*texture, 3, 2), (std::array<std::uint8_t, 4>{9, 9, 9, 9}));
    ASSERT_TRUE(store.replace(*texture, solid(1, 1, 5)));
    EXPECT_EQ(store.find(*texture)->image, solid(1, 1, 5));
    // The create, the write and the replace leave one entry apiece, in call order, which puts the
    // write at index 1.
    ASSERT_EQ(store.log().size(), 3u);
    EXPECT_EQ(store.log()[1].call, RecordingTextureStore::Call::Write);
    EXPECT_EQ(store.log()[1].x, 2u);
    EXPECT_EQ(store.log()[1].height, 2u);
}

TEST(RecordingTextureStore, RefusalsChangeNothing) {
    RecordingTextureStore store(8);
    EXPECT_FALSE(store.create("big", solid(9, 1, 0), {}).has_value());
    EXPECT_FALSE(store.create("empty", solid(0, 0, 0), {}).has_value());
    // A 1 by 2 picture needs 8 bytes, so 7 is one short.
    EXPECT_FALSE(store.create("short", {std::vector<std::uint8_t>(7), 1, 2}, {}).has_value());
    const auto texture = store.create("page", solid(4, 4, 1), {});
    ASSERT_TRUE(texture.has_value());
    EXPECT_FALSE(store.write(*texture, 3, 0, solid(2, 1, 7)));  // one column past the edge
    EXPECT_FALSE(store.write(*texture, 0, 4, solid(1, 1, 7)));
    EXPECT_FALSE(store.write(TextureId{99}, 0, 0, solid(1, 1, 7)));
    EXPECT_FALSE(store.replace(*texture, solid(9, 9, 7)));
    // Comparing the whole picture would also expose a write that was refused halfway.
    EXPECT_EQ(store.find(*texture)->image, solid(4, 4, 1));
}

TEST(RecordingTextureStore, AFreedTextureLastsUntilTheFrameEnds) {
    RecordingTextureStore store;
    const auto texture = store.create("glyphs", solid(2, 2, 1), {});
    ASSERT_TRUE(texture.has_value());
    store.free(*texture);
    EXPECT_NE(store.find(*texture), nullptr);
    store.end_frame();
    EXPECT_EQ(store.find(*texture), nullptr);
    EXPECT_EQ(store.live_count(), 0u);
    const auto next = store.create("glyphs", solid(2, 2, 1), {});
    ASSERT_TRUE(next.has_value());
    // The new texture has the same name and size but another id, so an id kept from before the
    // free cannot reach it.
    EXPECT_NE(*next, *texture);
}

}  // namespace
}  // namespace vorlatine
