// The brush colours the colour column and the Swap colors command change.
#include <gtest/gtest.h>

#include "vorlatine_core/session.hpp"

namespace vorlatine {
namespace {

TEST(SwapColors, GlyphAndBackgroundChangePlacesWithThePickedColours) {
    struct Case {
        const char* what;
        std::optional<ColorId> background;
        std::optional<Rgb> picked_glyph;
        std::optional<Rgb> picked_background;
        ColorId glyph_after;
        std::optional<ColorId> background_after;
        std::optional<Rgb> picked_glyph_after;
        std::optional<Rgb> picked_background_after;
    };
    const Rgb red{255, 0, 0};
    const Rgb blue{0, 0, 255};
    const Case cases[] = {
        {"no background at all", std::nullopt, red, std::nullopt, 3, std::nullopt, red, std::nullopt},
        {"only a picked background", std::nullopt, red, blue, 3, 3, blue, red},
        {"a palette background", 7, std::nullopt, blue, 7, 3, blue, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session = Session::create(*Document::create(4, 4, *Font::create(2, 2)));
        session.glyph_color = 3;
        session.background_color = c.background;
        session.picked_glyph_color = c.picked_glyph;
        session.picked_background_color = c.picked_background;
        const std::uint64_t revision = session.history.revision;
        session.swap_brush_colors();
        EXPECT_EQ(session.glyph_color, c.glyph_after);
        EXPECT_EQ(session.background_color, c.background_after);
        EXPECT_EQ(session.picked_glyph_color, c.picked_glyph_after);
        EXPECT_EQ(session.picked_background_color, c.picked_background_after);
        EXPECT_EQ(session.history.revision, revision);
    }
}

}  // namespace
}  // namespace vorlatine
