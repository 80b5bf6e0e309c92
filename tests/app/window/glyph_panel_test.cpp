// The glyph panel: column count, caption, the palette's cells and hover texts, only visible rows built and only
// their pages drawn, the brush choice, the tabs and the Fonts button.
#include "vorlatine_app/window/glyph_panel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/main_window.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {
namespace {

TEST(GlyphPaletteColumns, OneCellPer32PointsBesideTheBarAndAlwaysOne) {
    const std::pair<float, std::uint32_t> cases[] = {
        {264, 8},
        {69, 1},
        {70, 2},
        {38, 1},
        {37, 1},
        {6, 1},
        {5, 1},
        {-40, 1},
        {0, 1},
        {std::numeric_limits<float>::quiet_NaN(), 1},
        {std::numeric_limits<float>::infinity(), 4294967295u},
    };
    for (const auto& [width, columns] : cases) EXPECT_EQ(glyph_palette_columns(width), columns) << width;
    EXPECT_EQ(glyph_palette_rows(351, 8), 44u);
    EXPECT_EQ(glyph_palette_rows(0, 8), 1u);  // "No glyph" alone
    EXPECT_EQ(glyph_palette_rows(351, 1), 352u);
}

// A font of `count` glyphs: ids from 1, characters from 'A' for the first `with_characters`.
Shared<Font> numbered_font(std::uint32_t count, std::uint32_t with_characters = 0) {
    Shared<Font> font = *Font::create(8, 8);
    for (std::uint32_t id = 1; id <= count; ++id) {
        std::optional<char32_t> character;
        if (id <= with_characters) character = static_cast<char32_t>('A' + id - 1);
        static_cast<void>(Font::insert_glyph(font, id, character, Bitmap(64)));
    }
    return font;
}

// A stroke value that changes the glyph's first pixel.
std::uint8_t opposite_of_first_pixel(const Session& session, GlyphId glyph) {
    return (*session.document.font->glyph(glyph)->bitmap)[0] != 0 ? 0 : 1;
}

Session session_with(Shared<Font> font) { return Session::create(*Document::create(16, 8, std::move(font))); }

struct Palette {
    HeadlessGui gui;
    Session session = session_with(builtin_fonts().front().font);
    GlyphAtlas atlas;
    float width = 264;

    HeadlessGui::Body body() {
        return [this](UiContext& ui) {
            fixed_area("palette-under-test", {width, 300}, [&] { show_glyph_palette(ui, session, atlas); });
        };
    }
    void frame(InputEvents events = {}) { gui.frame(std::move(events), body()); }
    std::size_t cells_built() const {
        std::size_t cells = 0;
        for (const ProbedWidget& widget : gui.probe().widgets()) cells += widget.label.starts_with("Glyph ") ? 1 : 0;
        return cells;
    }
    std::size_t page_textures() {
        std::size_t pages = 0;
        for (const auto& record : gui.textures().log())
            pages += record.call == RecordingTextureStore::Call::Create && record.texture != gui.font_atlas();
        return pages;
    }
    const ProbedWidget& cell(std::string_view title) const {
        const ProbedWidget* found = gui.probe().find(title);
        EXPECT_NE(found, nullptr) << title;
        static const ProbedWidget none;
        return found != nullptr ? *found : none;
    }
    void hover(std::string_view title) {
        const Vec2 at = cell(title).rect.center();
        frame({PointerMoved{at.x, at.y}});
        frame();
    }
};

TEST(GlyphPalette, CaptionCellsAndHoverTexts) {
    Palette palette;
    palette.frame();
    EXPECT_NE(palette.gui.probe().find("Glyphs \u00b7 351 \u00b7 8\u00d78"), nullptr);
    EXPECT_NE(palette.gui.probe().find("No glyph"), nullptr);
    palette.hover("No glyph");
    EXPECT_EQ(palette.gui.probe().hover_texts(), std::vector<std::string>{"No glyph: paint backgrounds only"});
    palette.hover("Glyph A");
    EXPECT_EQ(palette.gui.probe().hover_texts(), std::vector<std::string>{"Glyph A"});
    // Eight cells a row: the ninth item starts the second row.
    EXPECT_EQ(palette.cell("Glyph !").rect.min.y, palette.cell("No glyph").rect.min.y);
    EXPECT_GT(palette.cell("Glyph (").rect.min.y, palette.cell("No glyph").rect.min.y);
}

TEST(GlyphPalette, AGlyphWithoutCharacterIsNamedByIdEvenWithoutTiles) {
    Shared<Font> font = *Font::create(8, 8);
    ASSERT_TRUE(Font::insert_glyph(font, 300, std::nullopt, Bitmap(64)));
    ASSERT_TRUE(Font::insert_glyph(font, 301, U'\n', Bitmap(64)));
    Palette palette;
    palette.session = session_with(font);
    palette.gui.textures().set_max_side(4);  // smaller than a cell: the atlas gives no tiles
    palette.frame();
    palette.hover("Glyph #300");
    EXPECT_EQ(palette.gui.probe().hover_texts(), std::vector<std::string>{"Glyph #300"});
    // A line break would break the label: the cell is named by the code point.
    EXPECT_NE(palette.gui.probe().find("Glyph U+000A"), nullptr);
    EXPECT_EQ(palette.page_textures(), 0u);
}

TEST(GlyphPalette, AClickChoosesTheBrushAfterThePaletteAndNoGlyphClearsIt) {
    Palette palette;
    palette.frame();
    const std::uint64_t counter = palette.session.change_counter;
    ASSERT_TRUE(palette.gui.click("Glyph A", palette.body()));
    EXPECT_EQ(palette.session.brush_glyph, palette.session.document.font->character_map.at(U'A'));
    ASSERT_TRUE(palette.gui.click("Glyph A", palette.body()));  // again: nothing else changes
    EXPECT_EQ(palette.session.brush_glyph, palette.session.document.font->character_map.at(U'A'));
    ASSERT_TRUE(palette.gui.click("No glyph", palette.body()));
    EXPECT_FALSE(palette.session.brush_glyph);
    EXPECT_EQ(palette.session.change_counter, counter);
    EXPECT_TRUE(palette.session.history.undo_steps.empty());
}

TEST(GlyphPalette, BuildsOnlyTheVisibleRowsAndDrawsOnlyTheirPages) {
    Palette palette;
    palette.session = session_with(numbered_font(65536));
    palette.frame();
    const std::size_t visible = palette.cells_built();
    EXPECT_GT(visible, 8u);
    EXPECT_LT(visible, 120u);  // 300 points of 32-point rows, 8 cells each
    EXPECT_EQ(palette.page_textures(), 1u);
    // Far down the list: a few rows again, and the page that holds them.
    const Vec2 inside = palette.cell("Glyph #1").rect.center();
    for (int i = 0; i < 30; ++i) {
        palette.gui.textures().clear_log();
        palette.frame({PointerMoved{inside.x, inside.y}, WheelEvent{0, -100, {}}});
        EXPECT_LE(palette.cells_built(), visible + 16);  // a row more may show in part
        EXPECT_LE(palette.page_textures(), 2u);          // the pages of the rows scrolled in
    }
    EXPECT_EQ(palette.gui.probe().find("Glyph #1"), nullptr);
    palette.frame();
    palette.frame();
    palette.frame();
    EXPECT_LE(palette.gui.textures().live_count(), 3u);  // the font atlas and the pages on screen
    palette.gui.textures().clear_log();
    palette.frame();
    EXPECT_EQ(palette.page_textures(), 0u);  // a steady frame draws nothing again
}

TEST(SidePanelTabs, AnimationEndsAGlyphStrokeAsOneStepAndTypographerTouchesNothing) {
    testing::MainWindow window;
    window.frame();
    Session& session = window.session();
    const GlyphId glyph = *session.brush_glyph;
    ASSERT_TRUE(session.begin_glyph_stroke(glyph, 0, 0, opposite_of_first_pixel(session, glyph)));
    ASSERT_TRUE(window.click("Typographer"));
    EXPECT_TRUE(session.gesture.has_value());
    ASSERT_TRUE(window.click("Animation"));
    EXPECT_FALSE(session.gesture.has_value());
    EXPECT_EQ(session.history.undo_steps.size(), 1u);
    EXPECT_EQ(window.editor().workspace.side_panel_tab, SidePanelTab::Animation);
    // The preview stands alone: no Fonts button, palette or glyph editor.
    window.frame();
    EXPECT_NE(window.gui.probe().find("Animation preview"), nullptr);
    EXPECT_EQ(window.gui.probe().find("Fonts\u2026"), nullptr);
    EXPECT_EQ(window.gui.probe().find("No glyph"), nullptr);
    EXPECT_EQ(window.gui.probe().find("Glyph pixels"), nullptr);
    ASSERT_TRUE(window.click("Typographer"));
    EXPECT_NE(window.gui.probe().find("Glyph pixels"), nullptr);
}

TEST(FontsButton, EndsTheGlyphStrokeAndOpensTheWindowOnTheDocumentFont) {
    testing::MainWindow window;
    window.frame();
    Session& session = window.session();
    const GlyphId glyph = *session.brush_glyph;
    ASSERT_TRUE(session.begin_glyph_stroke(glyph, 0, 0, opposite_of_first_pixel(session, glyph)));
    ASSERT_TRUE(window.click("Fonts\u2026"));
    EXPECT_FALSE(session.gesture.has_value());
    EXPECT_EQ(session.history.undo_steps.size(), 1u);
    const FontsWindow& fonts = window.editor().fonts;
    EXPECT_TRUE(fonts.open);
    EXPECT_EQ(fonts.name, "Document font");
    ASSERT_TRUE(fonts.candidate.has_value());
    EXPECT_TRUE(fonts.candidate->same(session.document.font));
}

}  // namespace
}  // namespace vorlatine
