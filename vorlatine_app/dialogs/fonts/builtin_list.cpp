// The built-in font rows and the sample lines of the Fonts window.
#include "vorlatine_app/dialogs/fonts/builtin_list.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "vorlatine_app/canvas/texture_fitted.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

// Used as points despite its name: builtin_glyph_scale multiplies it by the pixels per point, and
// the row height takes it as it is.
constexpr float name_height_pixels = 20;
// Points left of the name and right of the description; the row height gets it once, which leaves
// half above and half below.
constexpr float row_padding = 8;
constexpr Vec2 sample_cell_size{16, 32};

float snap(float points, float pixels_per_point) { return std::round(points * pixels_per_point) / pixels_per_point; }

// The characters of a text; an ill-formed byte stands for nothing.
template <class Each>
void for_each_character(std::string_view text, Each each) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        // Moves `at` past what it read, which is what ends the loop; the callback gets the
        // character, or none, along with exactly those bytes.
        const auto c = decode_utf8_char(text, at);
        each(c, text.substr(start, at - start));
    }
}

// Looks up in two steps, from character to glyph id and from id to position. A character can be in
// the first map while its id is absent from the second, and that too gives none.
std::optional<std::uint64_t> glyph_position(const Font& font, char32_t c) {
    const auto id = font.character_map.find(c);
    if (id == font.character_map.end()) return std::nullopt;
    const auto position = font.id_map.find(id->second);
    if (position == font.id_map.end()) return std::nullopt;
    return position->second;
}

// Draws nothing when the font has no glyph for the character or the atlas gives no tile; callers
// keep the cell's place either way.
void paint_glyph(UiContext& ui, const Painter& painter, GlyphAtlas& atlas, const Shared<Font>& font, char32_t c,
                 const Rect& cell) {
    const auto position = glyph_position(*font, c);
    if (!position) return;
    const auto tile = atlas.glyph_tile(ui, font, *position);
    if (!tile) return;
    paint_texture_fitted(painter, ui.pixels_per_point(), tile->texture, *font, tile->uv, cell, colors::text);
}

void paint_builtin_row(UiContext& ui, const BuiltinFont& builtin, GlyphAtlas& atlas, const Response& row,
                       bool selected) {
    const Painter painter = ui.painter();
    // Rows scrolled out of sight stop here, before any glyph tile is requested from the atlas.
    if (painter.clip_rect().intersect(row.rect).is_empty()) return;
    const float rounding = widget_corner_radius();
    if (selected) {
        painter.rect_filled(row.rect, rounding, colors::raised_fill);
        painter.rect_stroke(row.rect, rounding, {1, colors::accent}, StrokeKind::Inside);
    } else if (row.hovered) {
        painter.rect_filled(row.rect, rounding, colors::raised_fill);
    }
    const Font& font = *builtin.font;
    const BuiltinRowLayout layout =
        builtin_row_layout(font.cell_width, font.cell_height, ui.pixels_per_point(), row.rect.min, row.rect.width());
    float x = layout.first_cell.x;
    // The name is written in the font's own glyphs. x advances for characters without a glyph and
    // for ill-formed bytes too, so they leave a gap and the later letters keep their places.
    for_each_character(builtin.name, [&](std::optional<char32_t> c, std::string_view) {
        const Rect cell = Rect::from_size({x, layout.first_cell.y}, layout.cell.x, layout.cell.y);
        if (c) paint_glyph(ui, painter, atlas, builtin.font, *c, cell);
        x += layout.cell.x;
    });
    painter.text({row.rect.max.x - row_padding, row.rect.center().y}, TextAlign::End, TextAlign::Center,
                 builtin_row_text(font), ui.fonts().body, body_text_size, colors::weak_text);
}

}  // namespace

std::uint32_t builtin_glyph_scale(std::uint32_t cell_height, float pixels_per_point) {
    if (cell_height == 0) return 1;
    // The largest whole scale that keeps the glyph within the name height. A cell 16 high gives 20
    // / 16, so 1, at one pixel per point and 40 / 16, so 2, at two. A cell 32 high gives 0 at one
    // pixel per point and is raised to 1, taller than the name height.
    const float scale = std::floor(name_height_pixels * pixels_per_point / static_cast<float>(cell_height));
    return scale >= 1 ? static_cast<std::uint32_t>(scale) : 1;
}

BuiltinRowLayout builtin_row_layout(std::uint32_t cell_width, std::uint32_t cell_height, float pixels_per_point,
                                    Vec2 at, float width) {
    BuiltinRowLayout layout;
    layout.scale = builtin_glyph_scale(cell_height, pixels_per_point);
    const auto s = static_cast<float>(layout.scale);
    layout.cell = {static_cast<float>(cell_width) * s / pixels_per_point,
                   static_cast<float>(cell_height) * s / pixels_per_point};
    // An 8 x 16 font at two pixels per point has scale 2 and a cell of 8 x 16 points, so the row
    // is 20 + 8 = 28 high. For a row at the origin the first cell then starts at 8, 6.
    layout.height = std::max(layout.cell.y, name_height_pixels) + row_padding;
    const float center = at.y + layout.height / 2;
    (void)width;
    layout.first_cell = {snap(at.x + row_padding, pixels_per_point),
                         snap(center - layout.cell.y / 2, pixels_per_point)};
    return layout;
}

std::string builtin_row_text(const Font& font) {
    return fmt::format("{} \u00d7 {} \u00b7 {} glyphs", font.cell_width, font.cell_height, font.glyphs.size());
}

std::optional<std::size_t> show_builtin_font_list(UiContext& ui, std::string_view name,
                                                  std::span<const BuiltinFont> builtin, std::span<GlyphAtlas> atlases) {
    std::optional<std::size_t> clicked;
    // Fonts and atlases are paired by index, so a font without an atlas of its own is not listed.
    const std::size_t rows = std::min(builtin.size(), atlases.size());
    const SpacingScope spacing({item_spacing().x, 2});
    for (std::size_t index = 0; index < rows; ++index) {
        const BuiltinFont& font = builtin[index];
        // Only the height is used here, and it does not depend on the position or width;
        // paint_builtin_row computes the layout again from the real rectangle.
        const BuiltinRowLayout layout =
            builtin_row_layout(font.font->cell_width, font.font->cell_height, ui.pixels_per_point(), {0, 0}, 0);
        const Response row = indexed_sense_area(ui, index, font.name, {available_space().x, layout.height});
        paint_builtin_row(ui, font, atlases[index], row, font.name == name);
        if (row.hovered) ui.set_pointer_shape(PointerShape::PointingHand);
        if (row.clicked) clicked = index;
    }
    return clicked;
}

// Keeps its place in line_ and rest_ between calls and returns one character per call. A character
// that occurs twice in the sample lines is returned twice, and ill-formed bytes are skipped.
std::optional<char32_t> MissingCharacters::next() {
    for (;;) {
        while (rest_.empty()) {
            if (++line_ >= sample_lines.size()) return std::nullopt;
            rest_ = sample_lines[line_];
        }
        std::size_t at = 0;
        const auto c = decode_utf8_char(rest_, at);
        rest_.remove_prefix(at);
        if (c && !font_->character_map.contains(*c)) return c;
    }
}

// Runs next to its end, so characters taken by earlier calls are not in the result.
std::vector<char32_t> MissingCharacters::collect() {
    std::vector<char32_t> missing;
    while (const auto c = next()) missing.push_back(*c);
    return missing;
}

// Gives one entry for every step of for_each_character, ill-formed bytes included;
// paint_sample_line relies on this to walk both in step. The missing list is asked first. A
// character that is in the character map but has no glyph position is not reported by
// MissingCharacters and becomes Empty here.
std::vector<SampleCell> sample_cells(std::string_view line, std::span<const char32_t> missing, const Font& font) {
    std::vector<SampleCell> cells;
    for_each_character(line, [&](std::optional<char32_t> c, std::string_view) {
        if (c && std::ranges::find(missing, *c) != missing.end())
            cells.push_back(SampleCell::Missing);
        else if (c && glyph_position(font, *c))
            cells.push_back(SampleCell::Glyph);
        else
            cells.push_back(SampleCell::Empty);
    });
    return cells;
}

void paint_sample_line(UiContext& ui, std::string_view line, std::span<const char32_t> missing,
                       const Shared<Font>& font, GlyphAtlas& atlas) {
    const std::vector<SampleCell> cells = sample_cells(line, missing, *font);
    std::size_t index = 0;
    const SpacingScope spacing({1, item_spacing().y});
    for_each_character(line, [&](std::optional<char32_t> c, std::string_view text) {
        if (index > 0) same_line();
        const Response cell = sense_area(ui, text, sample_cell_size, false);
        const Painter painter = ui.painter();
        if (cells[index] == SampleCell::Missing) {
            const Rect box{{cell.rect.min.x + 2, cell.rect.min.y + 2}, {cell.rect.max.x - 2, cell.rect.max.y - 2}};
            // The first corner is repeated at the end to close the dashed box.
            const Vec2 corners[] = {box.min, {box.max.x, box.min.y}, box.max, {box.min.x, box.max.y}, box.min};
            painter.dashed_path(corners, {1, colors::weak_text}, 2, 2);
        } else if (cells[index] == SampleCell::Glyph) {
            // The character can be dereferenced because sample_cells marks a cell as Glyph only
            // when decoding gave one.
            paint_glyph(ui, painter, atlas, font, *c, cell.rect);
        }
        // Counted for empty cells as well, or the following characters would be drawn with their
        // neighbor's kind.
        ++index;
    });
}

}  // namespace vorlatine
