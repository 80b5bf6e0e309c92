// The onion skin: blue where the previous frame shows something else, orange for the next frame.

#include "vorlatine_app/canvas/onion_skin.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "support/canvas_documents.hpp"

namespace vorlatine {
namespace {

using Pixel = std::array<std::uint8_t, 4>;
constexpr Pixel blue{88, 166, 255, 88};
constexpr Pixel orange{255, 180, 84, 88};
constexpr Pixel none{0, 0, 0, 0};

// 4 x 1 cells of a 1 x 1 font whose one glyph is lit: a cell with the glyph is one lit pixel.
struct Strip {
    Session session = testing::animated_session(4, 1, [] {
        Shared<Font> font = *Font::create(1, 1);
        static_cast<void>(Font::insert_glyph(font, 1, U'A', Bitmap{1}));
        return font;
    }());

    void draw(std::size_t frame, std::int32_t x, ColorId color) {
        session.current_frame = frame;
        session.brush_glyph = 1;
        session.glyph_color = color;
        testing::stroke(session, Tool::Pencil, x, 0, x, 0);
    }
    Pixel at(std::size_t frame, std::uint32_t x) const {
        const auto skin = render_onion_skin(session.document, frame, CellShape::Native, TexelRect{1, {0, 0, 4, 1}});
        const auto* p = skin->rgba.data() + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST(OnionSkin, MarksWhereANeighbourShowsSomethingElse) {
    Strip s;
    s.draw(0, 0, 1);  // only the previous frame: blue on frame 1
    s.draw(2, 1, 1);  // only the next frame: orange on frame 1
    s.draw(0, 2, 1);  // both neighbours differ: orange wins
    s.draw(2, 2, 2);
    s.draw(1, 3, 1);  // only the current frame draws: no mark
    EXPECT_EQ(s.at(1, 0), blue);
    EXPECT_EQ(s.at(1, 1), orange);
    EXPECT_EQ(s.at(1, 2), orange);
    EXPECT_EQ(s.at(1, 3), none);
    // No wrap-around: the first frame has only orange marks, the last only blue ones.
    EXPECT_EQ(s.at(0, 0), none);
    EXPECT_EQ(s.at(0, 3), orange);
    EXPECT_EQ(s.at(2, 3), blue);
    EXPECT_EQ(s.at(2, 1), none);
}

TEST(OnionSkin, IdenticalFramesAndASingleFrameLeaveItTransparent) {
    Strip s;
    for (std::size_t frame = 0; frame < 3; ++frame) s.draw(frame, 1, 1);
    for (std::size_t frame = 0; frame < 3; ++frame) {
        for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(s.at(frame, x), none);
    }
    Session single = Session::create(*Document::create(4, 1, s.session.document.font));
    const auto skin = render_onion_skin(single.document, 0, CellShape::Native, TexelRect{1, {0, 0, 4, 1}});
    ASSERT_TRUE(skin.has_value());
    EXPECT_EQ(skin->rgba, std::vector<std::uint8_t>(16, 0));
}

TEST(OnionSkin, ComparesTheAveragedPicturesOfAWindowAndRefusesWhatTheRendererRefuses) {
    Session session = testing::animated_session(40, 30, testing::patterned_font(2, 3, 4, 1));
    session.brush_glyph = 2;
    testing::stroke(session, Tool::Pencil, 6, 8, 9, 8);  // frame 0 differs from frame 1 along one row
    const TexelRect texels{2, {8, 10, 6, 9}};
    const auto skin = render_onion_skin(session.document, 1, CellShape::Square, texels);
    ASSERT_TRUE(skin.has_value());
    EXPECT_EQ((std::array{skin->width, skin->height}), (std::array{6u, 9u}));
    RenderedImage previous, current;
    ASSERT_TRUE(render_averaged_into(session.document, 0, CellShape::Square, 2, texels.rect, previous));
    ASSERT_TRUE(render_averaged_into(session.document, 1, CellShape::Square, 2, texels.rect, current));
    std::size_t marked = 0;
    for (std::size_t k = 0; k < current.rgba.size(); k += 4) {
        const bool differs =
            previous.rgba[k + 3] != 0 && !std::equal(&previous.rgba[k], &previous.rgba[k] + 4, &current.rgba[k]);
        const Pixel shown{skin->rgba[k], skin->rgba[k + 1], skin->rgba[k + 2], skin->rgba[k + 3]};
        EXPECT_EQ(shown, differs ? blue : none) << "texel " << k / 4;
        marked += differs;
    }
    EXPECT_GT(marked, 0u);
    EXPECT_FALSE(render_onion_skin(session.document, 3, CellShape::Native, TexelRect{1, {0, 0, 8, 12}}));
    EXPECT_FALSE(render_onion_skin(session.document, 0, CellShape::Native, TexelRect{2, {38, 0, 4, 4}}));
}

}  // namespace
}  // namespace vorlatine
