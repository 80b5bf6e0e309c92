// The brush colours the colour column and the Swap colors command change, and the palette entry a shared-swatch
// edit of one of them changes.
#include <gtest/gtest.h>

#include "vorlatine_core/session.hpp"

namespace vorlatine {
namespace {

// A 4 x 4 session whose brush has glyph colour 3 and these background and picked colours.
Session brush_session(std::optional<ColorId> background, std::optional<Rgb> picked_glyph,
                      std::optional<Rgb> picked_background) {
    Session session = Session::create(*Document::create(4, 4, *Font::create(2, 2)));
    session.glyph_color = 3;
    session.background_color = background;
    session.picked_glyph_color = picked_glyph;
    session.picked_background_color = picked_background;
    return session;
}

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
        Session session = brush_session(c.background, c.picked_glyph, c.picked_background);
        const std::uint64_t revision = session.history.revision;
        session.swap_brush_colors();
        EXPECT_EQ(session.glyph_color, c.glyph_after);
        EXPECT_EQ(session.background_color, c.background_after);
        EXPECT_EQ(session.picked_glyph_color, c.picked_glyph_after);
        EXPECT_EQ(session.picked_background_color, c.picked_background_after);
        EXPECT_EQ(session.history.revision, revision);
    }
}

// A shared-swatch edit changes the palette entry the target's brush colour names; a picked colour is no entry,
// and neither is a transparent background. Without an entry no edit begins.
TEST(SharedSwatch, TheTargetsPaletteEntryUnlessAPickedColourOrNoBackgroundStandsInItsPlace) {
    struct Case {
        const char* what;
        ColorTarget target;
        std::optional<ColorId> background;
        std::optional<Rgb> picked_glyph;
        std::optional<Rgb> picked_background;
        std::optional<ColorId> entry;
    };
    const Rgb red{255, 0, 0};
    const Case cases[] = {
        {"the glyph colour's entry", ColorTarget::GlyphColor, 5, std::nullopt, red, 3},
        {"a picked glyph colour", ColorTarget::GlyphColor, 5, red, std::nullopt, std::nullopt},
        {"the background's entry", ColorTarget::Background, 5, red, std::nullopt, 5},
        {"a picked background", ColorTarget::Background, 5, std::nullopt, red, std::nullopt},
        {"a transparent background", ColorTarget::Background, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session = brush_session(c.background, c.picked_glyph, c.picked_background);
        EXPECT_EQ(session.shared_swatch(c.target), c.entry);
        EXPECT_EQ(session.begin_shared_swatch_edit(c.target), c.entry.has_value());
        ASSERT_EQ(session.palette_edit.has_value(), c.entry.has_value());
        if (c.entry) {
            EXPECT_EQ(session.palette_edit->index, *c.entry);
            EXPECT_EQ(session.palette_edit->saved, session.document.palette[*c.entry]);
        }
    }
}

}  // namespace
}  // namespace vorlatine
