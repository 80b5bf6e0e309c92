/*
 * Builds the tabs, the Fonts button and a scrolling palette in which item 0 is the "No glyph" cell
 * and item n is the glyph at position n - 1. The palette brings the atlas in line with the
 * document font, works out columns and rows from the room left, and lets the scroll area ask for a
 * range of rows. The cells report a click through one shared choice, which reaches the session's
 * brush only after the rows are done.
 */
#include "vorlatine_app/window/glyph_panel.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "vorlatine_app/canvas/glyph_atlas.hpp"
#include "vorlatine_app/canvas/texture_fitted.hpp"
#include "vorlatine_app/editor/workspace.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/saturate.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

namespace {

inline constexpr float cell_rounding = 3.0f;
inline constexpr float tile_inset = 3.0f;
inline constexpr float no_glyph_inset = 7.0f;
// The column count is worked out with this bar's room and the scroll area gets the same look, so
// the two agree on the width left for cells.
inline constexpr ScrollBarLook palette_bar{};

// What a click in the palette chose this frame: nothing yet, no glyph, or a glyph.
using BrushChoice = std::optional<std::optional<GlyphId>>;

// What the cells of one palette pass share. The font, the choice and the atlas are references, so
// this must not outlive the call that fills it; the brush is a copy.
struct PaletteFrame {
    const Shared<Font>& font;
    std::optional<GlyphId> brush;  // as it was when the palette began
    BrushChoice& choice;
    GlyphAtlas& atlas;
};

void show_no_glyph_cell(UiContext& ui, const PaletteFrame& palette) {
    const Response response = glyph_cell_button(ui, "No glyph", !palette.brush, glyph_cell_side);
    const Rect& r = response.rect;
    ui.painter().line({r.min.x + no_glyph_inset, r.max.y - no_glyph_inset},
                      {r.max.x - no_glyph_inset, r.min.y + no_glyph_inset}, {1.5f, colors::weak_text});
    hover_text(ui, "No glyph: paint backgrounds only");
    // An engaged outer value around an empty inner one: a choice was made, and it is no glyph.
    // Assigning std::nullopt instead would read as no click at all.
    if (response.clicked) palette.choice = std::optional<GlyphId>{};
}

void show_glyph_cell(UiContext& ui, const PaletteFrame& palette, std::size_t position) {
    const Font& font = *palette.font;
    const Glyph& glyph = font.glyphs[position];
    const std::optional<GlyphTile> tile = palette.atlas.glyph_tile(ui, palette.font, position);
    // Filled only when the atlas has no titles cached for this position. `titles` then points into
    // it, so it has to live as long as the cell is being built.
    std::optional<GlyphTitles> made;
    const GlyphTitles* titles = palette.atlas.cached_titles(position);
    if (titles == nullptr) {
        std::string label = glyph_label(glyph.id, glyph.character);
        // The braces evaluate their parts from left to right, so the label is formatted into the
        // title before it is moved away.
        made = GlyphTitles{fmt::format("Glyph {}", label), std::move(label)};
        titles = &*made;
    }
    const Response response = glyph_cell_button(ui, titles->title, palette.brush == glyph.id, glyph_cell_side);
    const Painter painter = ui.painter();
    // A glyph with a tile is painted from its texture; without one its label stands in, and an
    // empty label leaves just the cell's fill.
    if (tile) {
        paint_texture_fitted(painter, ui.pixels_per_point(), tile->texture, font, tile->uv,
                             response.rect.expand(-tile_inset), colors::text);
    } else if (!titles->label.empty()) {
        painter.text(response.rect.center(), TextAlign::Center, TextAlign::Center, titles->label, ui.fonts().monospace,
                     small_text_size, colors::text);
    }
    hover_text(ui, titles->title);
    if (response.clicked) palette.choice = std::optional<GlyphId>{glyph.id};
}

void show_palette_rows(UiContext& ui, const PaletteFrame& palette, std::uint32_t columns, std::size_t first,
                       std::size_t end) {
    const std::size_t items = palette.font->glyphs.size() + 1;
    for (std::size_t row = first; row < end; ++row) {
        const std::size_t start = row * columns;
        // The last row may be short: 20 glyphs make 21 items, so with 8 columns row 2 starts at 16
        // and stops at 21, not 24.
        const std::size_t stop = std::min(items, start + columns);
        for (std::size_t item = start; item < stop; ++item) {
            if (item != start) same_line(glyph_cell_spacing);
            // The item's number scopes the widget ids, so cells with equal titles stay apart.
            const IdScope scope(item);
            if (item == 0)
                show_no_glyph_cell(ui, palette);
            else
                show_glyph_cell(ui, palette, item - 1);
        }
    }
}

}  // namespace

std::uint32_t glyph_palette_columns(float available_width) {
    // n cells need n sides but only n - 1 gaps, so one gap is added to the width before dividing
    // by side plus gap. With 258 left beside the bar, (258 + 2) / 32 is 8.125 and gives 8 columns.
    const double fitting = std::floor((double(available_width) - palette_bar.room() + glyph_cell_spacing) /
                                      (glyph_cell_side + glyph_cell_spacing));
    // The max comes before the conversion: a panel narrower than the bar would give a negative count.
    if (!(fitting >= 1.0)) return 1;
    // The negated test has already caught NaN, which a plain `fitting < 1.0` would have let
    // through to this cast.
    return saturate_cast<std::uint32_t>(fitting);
}

std::size_t glyph_palette_rows(std::size_t glyphs, std::uint32_t columns) {
    const std::size_t items = glyphs + 1;
    // Rounds up: 20 glyphs make 21 items, and (21 + 7) / 8 gives 3 rows. `columns` must not be 0,
    // which glyph_palette_columns ensures by giving at least 1.
    return (items + columns - 1) / columns;
}

void show_side_panel_tabs(UiContext& ui, SidePanelTab& tab, Session& session) {
    if (selectable(ui, "Typographer", tab == SidePanelTab::Typographer)) tab = SidePanelTab::Typographer;
    same_line();
    if (selectable(ui, "Animation", tab == SidePanelTab::Animation)) {
        session.end_glyph_stroke();
        tab = SidePanelTab::Animation;
    }
}

bool show_fonts_button(UiContext& ui, Session& session) {
    if (!button(ui, "Fonts\u2026")) return false;
    session.end_glyph_stroke();
    return true;
}

void show_glyph_palette(UiContext& ui, Session& session, GlyphAtlas& atlas) {
    const Shared<Font>& font = session.document.font;
    // Synced before the caption is read and before a cell asks the atlas for its tile or titles.
    atlas.sync(ui, font);
    weak_label(ui, atlas.caption);
    BrushChoice choice;
    const PaletteFrame palette{font, session.brush_glyph, choice, atlas};
    const std::uint32_t columns = glyph_palette_columns(available_space().x);
    const ScrollRows rows{glyph_palette_rows(font->glyphs.size(), columns), glyph_cell_side, glyph_cell_spacing};
    row_scroll_area(ui, "glyph-palette", palette_bar, available_space().y, rows,
                    [&](std::size_t first, std::size_t end) { show_palette_rows(ui, palette, columns, first, end); });
    // An empty outer value means no click and leaves the brush alone; otherwise the inner value is
    // stored, which may be no glyph.
    if (choice) session.brush_glyph = *choice;
}

Response glyph_cell_button(UiContext& ui, std::string_view text, bool selected, float side) {
    const Response response = sense_area(ui, text, {side, side});
    const Painter painter = ui.painter();
    // A cell wholly outside the clip rect skips its painting but still gives its response.
    if (!response.rect.intersect(painter.clip_rect()).is_empty()) {
        painter.rect_filled(response.rect, cell_rounding,
                            response.hovered || selected ? colors::raised_fill : colors::dark_fill);
        if (selected) painter.rect_stroke(response.rect, cell_rounding, {1.5f, colors::accent}, StrokeKind::Inside);
    }
    if (response.hovered) ui.set_pointer_shape(PointerShape::PointingHand);
    return response;
}

}  // namespace vorlatine
