/*
 * Draws the glyph editor panel and turns pointer input on its pixel grid into edits of the brush
 * glyph. show_glyph_editor looks up the glyph, shows its use count, picks a zoom, reserves the
 * grid area, runs the strokes and only then paints. A stroke is tracked both by the session's
 * gesture and by GlyphEditorState, and run_strokes ends the two together. The use count is cached
 * against the session's change counter, which pixel edits carry along instead of forcing a
 * recount.
 */
#include "vorlatine_app/glyph_editor/glyph_editor.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "vorlatine_app/canvas/glyph_atlas.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/saturate.hpp"

namespace vorlatine {

namespace {

inline constexpr float max_grid_height = 240.0f;
inline constexpr float min_grid_room = 64.0f;
inline constexpr float below_grid = 88.0f;
inline constexpr std::uint32_t grid_lines_zoom = 5;
inline constexpr std::int32_t pixel_reach = 4096;

struct GridPixel {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Floor rather than truncation keeps points left of or above the grid on negative pixels: at zoom
// 10, a point 25 into the grid is pixel 2 and one 3 before it is pixel -1, where truncation would
// give 0. The result is not limited to the cell.
GridPixel pixel_at(Vec2 point, const Rect& grid, std::uint32_t zoom) {
    const double z = zoom;
    return {saturate_cast<std::int32_t>(std::floor((double(point.x) - grid.min.x) / z)),
            saturate_cast<std::int32_t>(std::floor((double(point.y) - grid.min.y) / z))};
}

bool pressed(const FrameInput& input, MouseButton button) {
    return std::ranges::any_of(input.events, [button](const InputEvent& event) {
        const auto* press = std::get_if<PointerButtonEvent>(&event);
        return press != nullptr && press->pressed && press->button == button;
    });
}

MouseButton mouse_button(PointerButton button) {
    return button == PointerButton::Left ? MouseButton::Primary : MouseButton::Secondary;
}

// A pixel edit cannot change which cells use a glyph: a count that was current before it stays current.
template <class Edit>
void keeping_use_count(std::optional<UseCountCache>& cache, Session& session, Edit edit) {
    // Read before the edit, because the edit can move the change counter and make a good count
    // look stale. A cache that was already stale stays so and is recounted later.
    const bool current = cache && cache->change_count == session.change_counter;
    edit();
    if (current) cache->change_count = session.change_counter;
}

// Step by step as the frame's pointer events ask: a stroke whose glyph is no longer the brush ends; a press on
// the grid begins one (both buttons in one frame: the secondary continues); a held stroke draws the line to the
// pointer's pixel; a released one ends.
void run_strokes(UiContext& ui, GlyphEditorState& state, Session& session, GlyphId glyph, const Rect& grid,
                 std::uint32_t zoom, bool hovered) {
    if (state.stroke_button && state.stroke_glyph != glyph) {
        session.end_glyph_stroke();
        state.stroke_button.reset();
    }
    const FrameInput& input = ui.input();
    const bool known = input.pointer.has_value();
    const GridPixel pointer = known ? pixel_at(*input.pointer, grid, zoom) : GridPixel{};
    for (const PointerButton button : {PointerButton::Left, PointerButton::Right}) {
        // A stroke begins only with a press over the grid, but once begun it goes on outside,
        // since the drawing below does not test hovered.
        if (!hovered || !known || !pressed(input, mouse_button(button))) continue;
        const std::uint8_t value = button == PointerButton::Left ? 1 : 0;
        keeping_use_count(state.use_count_cache, session,
                          [&] { session.begin_glyph_stroke(glyph, pointer.x, pointer.y, value); });
        state.stroke_glyph = glyph;
        state.stroke_button = button;
    }
    if (!state.stroke_button) return;
    // Without a glyph stroke in the session nothing is drawn, yet the release check below still
    // runs and clears stroke_button.
    GlyphStrokeGesture* stroke = session.gesture ? session.gesture->glyph_stroke() : nullptr;
    if (stroke && known) {
        // A far-off pointer is held within 4096 pixels of the grid's origin on each axis, which
        // bounds the line to draw and keeps coordinate differences far from overflow.
        const std::int32_t x = std::clamp(pointer.x, -pixel_reach, pixel_reach);
        const std::int32_t y = std::clamp(pointer.y, -pixel_reach, pixel_reach);
        // A copy, because the next two lines overwrite the stroke's end while the line must start
        // from the old one.
        const GlyphStrokeGesture last = *stroke;
        stroke->x = x;
        stroke->y = y;
        keeping_use_count(state.use_count_cache, session,
                          [&] { session.draw_glyph_line(last.glyph, last.x, last.y, x, y, last.value); });
    }
    // Tested after drawing, so the last segment reaches the pointer's final pixel. A press and
    // release within one frame begins and ends the stroke in the same call.
    if (!input.button_down(mouse_button(*state.stroke_button))) {
        session.end_glyph_stroke();
        state.stroke_button.reset();
    }
}

void paint_grid(UiContext& ui, const Font& font, const Glyph& glyph, const Rect& grid, std::uint32_t zoom,
                bool hovered) {
    const Painter painter = ui.painter();
    painter.rect_filled(grid, 0, colors::ink);
    const float z = static_cast<float>(zoom);
    const Bitmap& bitmap = *glyph.bitmap;
    for (std::uint32_t y = 0; y < font.cell_height; ++y) {
        for (std::uint32_t x = 0; x < font.cell_width; ++x) {
            const Rect square = Rect::from_size({grid.min.x + z * float(x), grid.min.y + z * float(y)}, z, z);
            // The bitmap is stored row by row: in a cell 8 wide, pixel (3, 2) is index 3 + 2 * 8 =
            // 19.
            if (bitmap[std::size_t{x} + std::size_t{y} * font.cell_width] != 0)
                painter.rect_filled(square, 0, colors::text);
            if (zoom >= grid_lines_zoom) painter.rect_stroke(square, 0, {0.5f, colors::outline}, StrokeKind::Inside);
        }
    }
    painter.rect_stroke(grid, 0, {1.0f, colors::weak_text}, StrokeKind::Inside);
    if (hovered && ui.input().pointer) {
        const GridPixel under = pixel_at(*ui.input().pointer, grid, zoom);
        const Rect square = Rect::from_size({grid.min.x + z * float(under.x), grid.min.y + z * float(under.y)}, z, z);
        painter.rect_stroke(square, 0, {1.5f, colors::accent}, StrokeKind::Inside);
    }
}

}  // namespace

// The tighter of the two fits wins, rounded down. A cell of 8 x 16 in a room of 200 x 300 gives 25
// across and min(240, 300 - 88) / 16 = 13.25 down, so zoom 13 and a grid of 104 x 208. Where less
// than one point per pixel fits, the result is still 1 and the grid is larger than the room.
std::uint32_t glyph_editor_zoom(std::uint32_t cell_width, std::uint32_t cell_height, float width, float height) {
    const double across = double(width) / cell_width;
    const double down = std::min<double>(max_grid_height, std::max<double>(min_grid_room, double(height) - below_grid));
    const double zoom = std::floor(std::min(across, down / cell_height));
    return std::max<std::uint32_t>(1, saturate_cast<std::uint32_t>(zoom));
}

std::string glyph_identity_text(GlyphId id, std::optional<char32_t> character) {
    if (!character) return fmt::format("#{}", id);
    if (!character_shows_as_text(*character)) return code_point_text(*character);
    return fmt::format("{} · {}", glyph_label(id, character), code_point_text(*character));
}

std::uint64_t glyph_use_count(std::optional<UseCountCache>& cache, Session& session, GlyphId glyph) {
    if (cache && cache->change_count == session.change_counter && cache->glyph == glyph) return cache->uses;
    cache = UseCountCache{session.change_counter, glyph, session.glyph_use_count(glyph)};
    return cache->uses;
}

void show_glyph_editor_header(UiContext& ui, Session& session, bool& open, std::string& character,
                              std::optional<std::string>& error) {
    strong_label(ui, "Glyph editor");
    same_line();
    if (!button(ui, "New glyph")) return;
    session.end_glyph_stroke();
    character.clear();
    error.reset();
    open = true;
}

void show_glyph_identity(UiContext& ui, const Glyph& glyph, GlyphId id, std::uint64_t uses) {
    label(ui, glyph_identity_text(id, glyph.character));
    same_line();
    weak_label(ui, fmt::format("{} uses", uses));
}

void show_glyph_editor(UiContext& ui, GlyphEditorState& state, NewGlyphWindow& window, Session& session) {
    show_glyph_editor_header(ui, session, window.open, window.character, window.error);
    const std::optional<GlyphId> brush = session.brush_glyph;
    const Glyph* shown = brush ? session.document.font->glyph(*brush) : nullptr;
    if (shown == nullptr) {
        weak_label(ui, "Select a glyph to edit its pixels.");
        return;
    }
    const GlyphId glyph = *brush;
    const std::uint64_t uses = glyph_use_count(state.use_count_cache, session, glyph);
    // Uses shown before run_strokes, since a stroke may replace the font that it points into.
    show_glyph_identity(ui, *shown, glyph, uses);
    weak_label(ui, "Edits update every use in the drawing.");

    const Font& font = *session.document.font;
    const Vec2 room = available_space();
    const std::uint32_t zoom = glyph_editor_zoom(font.cell_width, font.cell_height, room.x, room.y);
    const Vec2 size{static_cast<float>(font.cell_width * zoom), static_cast<float>(font.cell_height * zoom)};
    const Response grid = sense_area(ui, "Glyph pixels", size);
    if (grid.hovered) ui.set_pointer_shape(PointerShape::Crosshair);
    run_strokes(ui, state, session, glyph, grid.rect, zoom, grid.hovered);
    // The strokes may have made a new font: paint the glyph as it is now, so a frame shows its own strokes.
    const Font& now = *session.document.font;
    if (const Glyph* drawn = now.glyph(glyph)) paint_grid(ui, now, *drawn, grid.rect, zoom, grid.hovered);

    weak_label(ui, "Left: draw · Right: erase");
    if (button(ui, "Duplicate glyph")) {
        // The copy becomes the brush, so a stroke still held on the original is ended by
        // run_strokes once it is called for the copy. A failure goes to the error line shared with
        // the New glyph window.
        if (const auto copy = session.duplicate_glyph(glyph))
            session.brush_glyph = *copy;
        else
            window.error = copy.error().message();
    }
    hover_text(ui, "Create an independent variant; the drawing keeps the original.");
    if (window.error) label(ui, *window.error);
}

}  // namespace vorlatine
