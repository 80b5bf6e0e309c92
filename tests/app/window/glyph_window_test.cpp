// The real program's glyphs panel driven through its own X server with xdotool: a glyph picked in the palette
// and painted with the Pencil, checked in the saved file; a stroke across the glyph editor, which every canvas
// cell using the glyph shows at once, undone in one step and redone into the saved font; and the Animation tab,
// whose preview takes the place of the palette and the editor, which the window then no longer draws. Widgets are found
// where the headless driver lays out the same window at the same size.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/cel_changes.hpp"
#include "support/driven_window.hpp"
#include "vorlatine_app/canvas/overlay.hpp"
#include "vorlatine_app/window/layout.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine::testing {
namespace {

constexpr std::uint32_t columns = 12, rows = 5;
// A background nothing else in the window has: the two corner cells wear it, so a picture shows where the image
// lies, and the Animation preview, which draws the same image, shows it in the glyphs panel.
constexpr Rgb marker{250, 20, 200};
constexpr ColorId marker_index = 5;

// The row of the glyph with the most pixels off: a stroke along it changes the glyph.
std::uint32_t emptiest_row(const Font& font, const Glyph& glyph) {
    std::uint32_t best = 0, best_off = 0;
    for (std::uint32_t y = 0; y < font.cell_height; ++y) {
        std::uint32_t off = 0;
        for (std::uint32_t x = 0; x < font.cell_width; ++x)
            off += (*glyph.bitmap)[std::size_t{y} * font.cell_width + x] == 0 ? 1 : 0;
        if (off > best_off) best = y, best_off = off;
    }
    return best;
}

using CellPixels = std::vector<std::vector<Rgb>>;

class GlyphWindowTest : public DrivenWindowTest {
protected:
    // A cell's square on screen, a pixel in from its edges so that rounding never reaches a neighbour.
    Rect inner_cell(std::int32_t x, std::int32_t y) const { return cell_rect(x, y).expand(-1.0f); }
    // The glyph colour the Pencil paints with, which an empty cell never shows.
    Rgb ink() {
        const Session& session = replica_->editor().document.session;
        return session.document.palette[session.glyph_color];
    }
    // Whether the picture outlines any of the cells as hovered.
    static bool outlines_any(const Screenshot& shot, const std::vector<Rect>& cells) {
        const Rgb outline{canvas_colors::hover.r, canvas_colors::hover.g, canvas_colors::hover.b};
        return std::ranges::any_of(
            cells, [&](const Rect& cell) { return std::ranges::count(shot.pixels_in(cell), outline) > 0; });
    }

    // Rests the pointer over the status bar, clear of everything it could light.
    void park_pointer() { xdotool(move_to({float(width_) / 2, float(height_) - 4})); }
    // The pixels of each cell in a picture of the window.
    CellPixels cells_in(const Screenshot& shot, const CellList& cells) const {
        CellPixels pixels;
        for (const auto& [x, y] : cells) pixels.push_back(shot.pixels_in(inner_cell(x, y)));
        return pixels;
    }
    // Waits until the cells show what `done` accepts with none of them outlined under the pointer; the last
    // pixels seen.
    template <class Done>
    CellPixels wait_for_cells(const CellList& cells, Done done) {
        std::vector<Rect> squares;
        for (const auto& [x, y] : cells) squares.push_back(cell_rect(x, y));
        CellPixels now;
        wait_for_picture([&](const Screenshot& shot) {
            now = cells_in(shot, cells);
            return !outlines_any(shot, squares) && done(now);
        });
        return now;
    }

    const Document original_ = marked_document(columns, rows, marker, marker_index);
};

TEST_F(GlyphWindowTest, PickPaintEditEveryUseUndoRedoAndTheAnimationTab) {
    ASSERT_NO_FATAL_FAILURE(start_on_marked(original_, marker));
    const Font& font = *original_.font;
    const Glyph* at_sign = font.glyph_for_character(U'@');
    ASSERT_NE(at_sign, nullptr) << "the built-in font has no \"@\"";
    const GlyphId glyph = at_sign->id;
    ASSERT_NE(replica_->editor().document.session.brush_glyph, glyph);

    // The "@" cell of the palette: the glyph editor then shows the glyph.
    const Vec2 at_cell = replica_->rect("Glyph @").center();
    replica_->click_at(at_cell);
    EXPECT_EQ(replica_->editor().document.session.brush_glyph, glyph);
    const Rect editor_grid = replica_->rect("Glyph pixels");
    ASSERT_TRUE(click_until(at_cell, [&](const Screenshot& before, const Screenshot& now) {
        return now.pixels_in(editor_grid) != before.pixels_in(editor_grid);
    })) << "the glyph editor never showed the picked glyph";

    // The Pencil on three cells. A button change comes in a frame of its own, with the pointer where it changed,
    // so the clicks follow each other at once; each cell then shows the glyph's ink with the pointer away.
    const CellList painted{{3, 1}, {6, 2}, {9, 3}};
    std::string clicks;
    for (const auto& [x, y] : painted) {
        const Vec2 centre = inner_cell(x, y).center();
        clicks += fmt::format("{} click 1 ", move_to(centre));
        replica_->click_at(centre);
    }
    xdotool(clicks);
    park_pointer();
    // An unpainted cell beside them, which the glyph edit must leave alone.
    CellList watched = painted;
    watched.emplace_back(1, 3);
    const CellPixels before = wait_for_cells(watched, [&](const CellPixels& now) {
        for (std::size_t i = 0; i < painted.size(); ++i)
            if (std::ranges::count(now[i], ink()) == 0) return false;
        return std::ranges::count(now.back(), ink()) == 0;
    });
    for (std::size_t i = 0; i < painted.size(); ++i)
        ASSERT_GT(std::ranges::count(before[i], ink()), 0)
            << "the cell " << painted[i].first << "," << painted[i].second << " shows no glyph";
    const Document saved = save_document();
    ASSERT_NE(saved.cel(0, 0), nullptr);
    EXPECT_EQ(changed_cells(*original_.cel(0, 0), *saved.cel(0, 0)), painted);
    for (const auto& [x, y] : painted) {
        const Cell* cell = saved.cel(0, 0)->get(x, y);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->glyph.has_value()) << x << "," << y;
        EXPECT_EQ(cell->glyph->id, glyph) << "the cell " << x << "," << y << " names another glyph";
    }
    keep_screenshot("glyph-window-painted");

    // A press, drag and release along the glyph's emptiest row, in small steps as a hand makes it.
    const Rect grid = replica_->rect("Glyph pixels");
    const std::uint32_t row = emptiest_row(font, *at_sign);
    const float pixel = grid.width() / float(font.cell_width);
    const float across_y = grid.min.y + pixel * (float(row) + 0.5f);
    const Vec2 from{grid.min.x + pixel * 0.5f, across_y}, to{grid.max.x - pixel * 0.5f, across_y};
    // The press and the release each come in a frame of their own, where the pointer is then; moves that fall in
    // one frame still draw the row between them.
    std::string drag = fmt::format("{} mousedown 1", move_to(from));
    for (std::uint32_t step = 1; step < font.cell_width; ++step)
        drag += fmt::format(" {}", move_to({from.x + pixel * float(step), across_y}));
    xdotool(fmt::format("{} mouseup 1", drag));
    replica_->drag(from, to);
    wait_for_title(title(true));
    park_pointer();

    const CellPixels edited = wait_for_cells(watched, [&](const CellPixels& now) {
        for (std::size_t i = 0; i < painted.size(); ++i)
            if (now[i] == before[i]) return false;
        return true;
    });
    keep_screenshot("glyph-window-edited");
    for (std::size_t i = 0; i < painted.size(); ++i)
        EXPECT_NE(edited[i], before[i]) << "the cell " << painted[i].first << "," << painted[i].second
                                        << " using the glyph did not change on screen";
    EXPECT_EQ(edited.back(), before.back()) << "a cell without the glyph changed";

    // One Ctrl+Z takes the whole stroke back: the saved state again, the cells as before.
    key("ctrl+z", Key::Z, ctrl());
    wait_for_title(title());
    const CellPixels undone = wait_for_cells(watched, [&](const CellPixels& now) { return now == before; });
    keep_screenshot("glyph-window-undone");
    EXPECT_EQ(undone, before) << "the undo did not restore the cells on screen";
    const Session& replica_session = replica_->editor().document.session;
    EXPECT_EQ(*replica_session.document.font->glyph(glyph)->bitmap, *at_sign->bitmap);

    // Ctrl+Y brings it back, and the saved font block holds the edited glyph.
    key("ctrl+y", Key::Y, ctrl());
    wait_for_title(title(true));
    const Document redone = save_document();
    const Glyph* saved_glyph = redone.font->glyph(glyph);
    ASSERT_NE(saved_glyph, nullptr) << "the saved font lost the glyph";
    Bitmap expected = *at_sign->bitmap;
    for (std::uint32_t x = 0; x < font.cell_width; ++x) expected[std::size_t{row} * font.cell_width + x] = 1;
    ASSERT_NE(expected, *at_sign->bitmap);
    EXPECT_EQ(*saved_glyph->bitmap, expected) << "the saved glyph is not the edited one";
    EXPECT_EQ(saved_glyph->character, at_sign->character);
    EXPECT_EQ(*replica_session.document.font->glyph(glyph)->bitmap, expected);
    const CellPixels redrawn = wait_for_cells(watched, [&](const CellPixels& now) { return now == edited; });
    EXPECT_EQ(redrawn, edited) << "the redo did not show the edit again";

    // The Animation tab: the preview, which draws the image with its marked corners, stands in the glyphs panel
    // alone, and where the palette and the glyph editor were the panel is bare.
    const auto panel_left = static_cast<std::uint32_t>(float(width_) - glyphs_panel_width);
    const char* const replaced[] = {"Glyph @", "Glyph pixels", "Duplicate glyph", "New glyph"};
    std::vector<Rect> replaced_rects;
    for (const char* label : replaced) replaced_rects.push_back(replica_->rect(label));
    const std::optional<Screenshot> glyphs_shown = capture();
    ASSERT_TRUE(glyphs_shown.has_value()) << "the window cannot be read";
    const Vec2 tab = replica_->rect("Animation").center();
    replica_->click_at(tab);
    ASSERT_TRUE(replica_->has("Animation preview"));
    for (const char* gone : {"Fonts\u2026", "No glyph", "Glyph @", "Glyph pixels", "Duplicate glyph", "New glyph"})
        EXPECT_FALSE(replica_->has(gone)) << "the replica still shows \"" << gone << "\"";
    const float preview_bottom = replica_->rect("Animation preview").max.y;
    const auto bare = [](const std::vector<Rgb>& pixels) {
        return !pixels.empty() && std::ranges::count(pixels, pixels.front()) == std::ptrdiff_t(pixels.size());
    };
    std::optional<PixelBox> preview;
    const auto shows_preview = [&](const Screenshot& shot) {
        preview.reset();
        for (std::uint32_t y = 0; y < shot.height && !preview; ++y)
            for (std::uint32_t x = panel_left; x < shot.width && !preview; ++x)
                if (shot.at(x, y) == marker) preview = PixelBox{x, y, x + 1, y + 1};
        return preview.has_value();
    };
    const std::optional<Screenshot> animation =
        click_until(tab, [&](const Screenshot&, const Screenshot& now) { return shows_preview(now); });
    ASSERT_TRUE(animation.has_value()) << "the glyphs panel shows no preview of the image";
    keep_screenshot("glyph-window-animation", *animation);
    std::printf("preview marker first seen at %u,%u\n", preview->left, preview->top);
    for (std::size_t i = 0; i < replaced_rects.size(); ++i) {
        ASSERT_GE(replaced_rects[i].min.y, preview_bottom) << replaced[i] << " lay under the preview";
        EXPECT_FALSE(bare(glyphs_shown->pixels_in(replaced_rects[i]))) << replaced[i] << " was never drawn";
        EXPECT_TRUE(bare(animation->pixels_in(replaced_rects[i])))
            << "the window still draws something where \"" << replaced[i] << "\" was";
    }
    close();
}

}  // namespace
}  // namespace vorlatine::testing
