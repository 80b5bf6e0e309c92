// The OpenGL texture store under the X server of the test run: mipmaps follow written content only when the
// texture is drawn smaller than it is, and at most once a frame; a resized texture stays complete.

#include "vorlatine_app/platform/textures_gl.hpp"

#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "support/hidden_gl_test.hpp"

namespace vorlatine {
namespace {

RenderedImage solid(std::uint32_t side, std::uint8_t value) {
    return {std::vector<std::uint8_t>(std::size_t{side} * side * 4, value), side, side};
}

class GlTextureStoreTest : public testing::HiddenGlTest {
protected:
    void SetUp() override {
        HiddenGlTest::SetUp();
        if (!ready()) return;
        store_.emplace();
    }
    void TearDown() override {
        store_.reset();
        HiddenGlTest::TearDown();
    }

    // The first byte of a mipmap level, and the level's width.
    std::pair<std::uint8_t, GLint> level(TextureId texture, GLint number) const {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture.value));
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, number, GL_TEXTURE_WIDTH, &width);
        std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(width) * 4 + 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, number, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return {pixels[0], width};
    }

    std::optional<GlTextureStore> store_;
};

TEST_F(GlTextureStoreTest, MipmapsFollowWritesOnlyWhenDrawnSmallerAndOnceAFrame) {
    const TextureOptions options{TextureFilter::Nearest, TextureFilter::Linear, true};
    const auto texture = store_->create("canvas", solid(8, 0), options);
    ASSERT_TRUE(texture.has_value());
    ASSERT_TRUE(store_->write(*texture, 0, 0, solid(8, 200)));
    EXPECT_EQ(level(*texture, 0).first, 200);
    EXPECT_EQ(level(*texture, 1).first, 0);  // a write alone leaves the mipmaps
    store_->prepare_to_draw(*texture, 8, 8);
    EXPECT_EQ(level(*texture, 1).first, 0);  // drawn at full size only the base level shows
    store_->prepare_to_draw(*texture, 4, 8);
    EXPECT_EQ(level(*texture, 1).first, 200);
    ASSERT_TRUE(store_->write(*texture, 0, 0, solid(8, 100)));
    store_->prepare_to_draw(*texture, 4, 4);
    EXPECT_EQ(level(*texture, 1).first, 200);  // already rebuilt in this frame
    store_->end_frame();
    store_->prepare_to_draw(*texture, 4, 4);
    EXPECT_EQ(level(*texture, 1).first, 100);
}

TEST_F(GlTextureStoreTest, AResizedTextureKeepsCompleteMipmaps) {
    const auto texture = store_->create("canvas", solid(8, 0), {TextureFilter::Nearest, TextureFilter::Linear, true});
    ASSERT_TRUE(texture.has_value());
    ASSERT_TRUE(store_->replace(*texture, solid(16, 50)));
    EXPECT_EQ(level(*texture, 1), (std::pair<std::uint8_t, GLint>{50, 8}));
    EXPECT_EQ(level(*texture, 4).second, 1);
    ASSERT_TRUE(store_->replace(*texture, solid(16, 70)));
    EXPECT_EQ(level(*texture, 1).first, 50);  // the same size: rebuilt only when drawn smaller
    store_->end_frame();
    store_->prepare_to_draw(*texture, 8, 8);
    EXPECT_EQ(level(*texture, 1).first, 70);
}

// The window is drawn again after a frame whose textures changed, though its draw lists stayed the same.
TEST_F(GlTextureStoreTest, EveryChangeOfPixelsIsCountedAndNothingElse) {
    const auto texture = store_->create("canvas", solid(8, 0), {TextureFilter::Nearest, TextureFilter::Linear, true});
    ASSERT_TRUE(texture.has_value());
    std::uint64_t counted = store_->content_changes();
    EXPECT_GT(counted, 0u) << "made";
    const auto expect_counted = [&](bool changed, const char* step) {
        EXPECT_EQ(store_->content_changes() > counted, changed) << step;
        counted = store_->content_changes();
    };
    ASSERT_TRUE(store_->replace(*texture, solid(8, 10)));
    expect_counted(true, "replaced");
    ASSERT_TRUE(store_->write(*texture, 2, 2, solid(2, 20)));
    expect_counted(true, "written");
    store_->end_frame();
    expect_counted(false, "a frame's end");
    store_->prepare_to_draw(*texture, 4, 4);
    expect_counted(true, "mipmaps rebuilt");
    store_->prepare_to_draw(*texture, 4, 4);
    expect_counted(false, "mipmaps already up to date");
    EXPECT_FALSE(store_->write(*texture, 7, 7, solid(2, 30)));
    expect_counted(false, "a write refused");
    store_->free(*texture);
    store_->end_frame();
    expect_counted(false, "freed");
}

}  // namespace
}  // namespace vorlatine
