/*
 * Draws the colour column from top to bottom each frame and applies clicks to the session as it
 * goes. The palette grid and the two target swatches choose what the brush paints with, and
 * state.target says which of the two brush colours the palette and the picker change. While the
 * session has a palette edit, the picker changes that palette entry instead. Since each section
 * acts as soon as it is drawn, the sections below it see the result in the same frame, and those
 * above it in the next.
 */
#include "vorlatine_app/color_column/color_column.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "vorlatine_app/canvas/texture_fitted.hpp"
#include "vorlatine_app/color_column/color_picker.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"

namespace vorlatine {

namespace {

// The glyph and background rings are both this thick, and the inner one is inset by the same
// amount when they share a swatch.
constexpr float swatch_marker = 2.0f;
constexpr float target_square_inset = 3.0f;
constexpr float target_text_gap = 8.0f;
constexpr float rounding = 3.0f;
constexpr float writes_spacing = 3.0f;
constexpr float writes_height = 24.0f;
constexpr Vec2 target_spacing{6, 4};

void pointing_hand_while_hovered(UiContext& ui, const Response& response) {
    if (response.hovered) ui.set_pointer_shape(PointerShape::PointingHand);
}

// A square showing "no colour": dark, crossed from bottom left to top right.
void paint_transparent_mark(const Painter& painter, const Rect& square) {
    painter.rect_filled(square, 0, colors::dark_fill);
    painter.line({square.min.x, square.max.y}, {square.max.x, square.min.y}, {1.5f, colors::weak_text});
}

// Draws one palette entry and handles its clicks: a click sets the target colour, a right click
// the background, a double click starts an edit of the entry. The colour comes in as a copy, so a
// change made by an earlier swatch of the row does not show halfway through it.
void show_palette_swatch(UiContext& ui, std::size_t i, Rgb color, Session& session, ColorColumnState& state,
                         PaletteSelection selection) {
    const Response response = sense_area(ui, fmt::format("Color {}", i), {palette_swatch_size, palette_swatch_size});
    pointing_hand_while_hovered(ui, response);
    const Painter painter = ui.painter();
    painter.rect_filled(response.rect, 0, opaque(color));
    const auto index = static_cast<ColorId>(i);
    // Remembers the swatch under the first press, because the layout can shift before the second
    // press arrives. The grid has cleared the old value earlier in the frame, so a first press
    // elsewhere leaves none.
    if (response.pressed && first_press_of_click()) state.first_pressed_swatch = index;
    const bool background = selection.background == index;
    if (background) painter.rect_stroke(response.rect, 0, {swatch_marker, colors::text}, StrokeKind::Inside);
    if (selection.glyph == index) {
        // When one entry is both glyph and background, the glyph ring moves inside the background
        // ring so that both stay visible: on an 18 point swatch the background takes the outer 2
        // points and the glyph the next 2, leaving 10 points of plain colour.
        const Rect frame = background ? response.rect.expand(-swatch_marker) : response.rect;
        painter.rect_stroke(frame, 0, {swatch_marker, colors::accent}, StrokeKind::Inside);
    }
    hover_text(ui, swatch_hover_text(color));
    const bool inside = i < session.document.palette.size();
    // Tested before the single click, so a frame that reports both starts the edit and does not
    // also choose the entry. The swatch of the first press wins over the one now under the
    // pointer.
    if (response.double_clicked) {
        session.begin_palette_edit(state.first_pressed_swatch.value_or(index));
    } else if (response.clicked) {
        // A running edit is committed before the brush changes, so choosing another entry ends it
        // and keeps its colour.
        session.commit_palette_edit();
        if (inside) choose_palette_entry(session, state.target, index);
    } else if (response.secondary_clicked) {
        session.commit_palette_edit();
        if (inside) choose_palette_entry(session, ColorTarget::Background, index);
    }
}

// Draws the "+" cell that follows the last palette entry. A click puts the picker's present colour
// into the palette, or finds it there, and makes it the target's colour.
void show_add_color(UiContext& ui, Session& session, const ColorColumnState& state) {
    const Response response = sense_area(ui, "Add color", {palette_swatch_size, palette_swatch_size});
    pointing_hand_while_hovered(ui, response);
    const Painter painter = ui.painter();
    painter.rect_filled(response.rect, 0, response.hovered ? colors::raised_fill : colors::dark_fill);
    painter.text(response.rect.center(), TextAlign::Center, TextAlign::Center, "+", ui.fonts().body, body_text_size,
                 colors::text);
    hover_text(ui, "Add color");
    if (!response.clicked) return;
    // Ends a running edit first, so that the lookup and the new entry do not fall inside it.
    session.commit_palette_edit();
    const Rgb color = hsv_to_rgb(state.hue, state.saturation, state.value);
    const ColorId k = session.find_or_add_color(color);
    // The returned index is checked against the palette's length, and the brush stays as it was
    // when it lies outside.
    if (k < session.document.palette.size()) choose_palette_entry(session, state.target, k);
}

std::string_view target_name(ColorTarget target) {
    return target == ColorTarget::GlyphColor ? "Glyph color" : "Background color";
}

// Looks for an Escape press among this frame's events; the release of the key does not count.
// Whether the column may act on it is decided by the caller through page_keyboard.
bool escape_pressed(const UiContext& ui) {
    return std::ranges::any_of(ui.input().events, [](const InputEvent& event) {
        const auto* key = std::get_if<KeyEvent>(&event);
        return key != nullptr && key->key == Key::Escape && key->pressed;
    });
}

// Edits the session's fill scope in place. Going back to touching cells leaves all_frames as it
// was, so the choice is still there when "Everywhere" is chosen again.
void show_fill_scope(UiContext& ui, Session& session) {
    FillScope& scope = session.fill_scope;
    label(ui, "Fill");
    if (radio_button(ui, "Touching cells", !scope.everywhere)) scope.everywhere = false;
    if (radio_button(ui, "Everywhere", scope.everywhere)) scope.everywhere = true;
    checkbox(ui, "All frames", scope.all_frames, scope.everywhere);
}

void show_edit_button(UiContext& ui, Session& session, const ColorColumnState& state) {
    // The button is offered only when the target has a shared swatch. Its result is kept and acted
    // on after hover_text, which belongs to the item drawn just before it.
    const bool clicked = button(ui, "Edit shared swatch", session.shared_swatch(state.target).has_value());
    hover_text(ui, "Change this palette color everywhere it is used");
    if (clicked) session.begin_shared_swatch_edit(state.target);
}

void show_edit_section(UiContext& ui, Session& session, ColorColumnState& state, bool escape) {
    const std::uint32_t index = session.palette_edit->index;
    // Counting is done once per edited entry, not once per frame: the stored count is reused while
    // its index matches and taken again when the edit moves to another entry.
    if (!state.use_count || state.use_count->index != index) {
        state.use_count = SwatchUseCount{index, session.swatch_use_count(index)};
    }
    wrapped_colored_label(ui, "Editing swatch \u2014 every cell using it changes", colors::warning);
    // A large drawing's count is wider than the column.
    wrapped_colored_label(ui, fmt::format("{} cells use this swatch", state.use_count->cells), colors::text);
    show_swatch_edit_buttons(ui, session);
    // Escape is handled after the section is drawn, so the section still appears whole in the
    // frame that cancels the edit.
    if (escape) session.cancel_palette_edit();
}

}  // namespace

// Resolves a brush colour in a fixed order: a picked colour hides the palette index, and an index
// counts only while it lies inside the palette. With 16 entries, index 15 gives a colour and index
// 16 gives none, so callers need no bounds check of their own.
std::optional<Rgb> target_color(const Session& session, ColorTarget target) {
    const Palette& palette = session.document.palette;
    if (target == ColorTarget::GlyphColor) {
        if (session.picked_glyph_color) return session.picked_glyph_color;
        if (session.glyph_color < palette.size()) return palette[session.glyph_color];
        return std::nullopt;
    }
    if (session.picked_background_color) return session.picked_background_color;
    if (session.background_color && *session.background_color < palette.size())
        return palette[*session.background_color];
    return std::nullopt;
}

std::string swatch_hover_text(Rgb color) {
    return fmt::format(
        "#{} \u00b7 click: paint the active color \u00b7 right-click: background \u00b7 double-click: edit",
        hex_digits(color));
}

void show_color_column(UiContext& ui, Session& session, ColorColumnState& state, GlyphAtlas& atlas,
                       const SwapButton& swap, bool page_keyboard) {
    margin_scroll_area(ui, "color_column", color_column_margin, ScrollBarLook{},
                       [&] { show_color_column_body(ui, session, state, atlas, swap, page_keyboard); });
}

// Runs the sections in their drawing order. The picker part depends on that order: sync_picker
// loads the shown colour into the HSV state, color_picker lets the user move it,
// apply_picker_color delivers the result, and the hex field then shows or replaces it.
void show_color_column_body(UiContext& ui, Session& session, ColorColumnState& state, GlyphAtlas& atlas,
                            const SwapButton& swap, bool page_keyboard) {
    const std::optional<std::uint32_t> editing =
        session.palette_edit ? std::optional(session.palette_edit->index) : std::nullopt;
    // True in the first frame that enters with this edit, and also when the edit jumps from one
    // entry to another, say from 3 to 5. An edit begun further down in this frame is not in
    // `editing` yet, so it counts as started in the next one.
    const bool just_started = editing && state.edit_seen != editing;
    state.edit_seen = editing;

    label(ui, "Colors");
    PaletteSelection selection;
    // A picked colour replaces the palette index without clearing it, so the ring is left out
    // while one is set; otherwise the grid would mark an entry the brush does not use.
    if (!session.picked_glyph_color) selection.glyph = session.glyph_color;
    if (session.background_color && !session.picked_background_color) selection.background = session.background_color;
    // The grid draws the entries of the rows in view as they stand at this point of the frame: only what is on
    // screen is read, and nothing before the grid changes a colour.
    show_palette_grid(ui, session.document.palette.size() + 1, session.document.palette, session, state, selection);

    show_brush_preview(ui, session, atlas, swap);
    show_active_color_swatches(ui, session, state);
    label(ui, "Writes");
    show_writes_toggles(ui, session);
    if (session.left_tool == Tool::Fill || session.right_tool == Tool::Fill) show_fill_scope(ui, session);
    if (!session.palette_edit) show_edit_button(ui, session, state);

    const Vec2 section_top = cursor_position();
    // Asks the session again instead of using `editing`: the grid or the button above may have
    // begun or ended an edit in this frame.
    if (session.palette_edit) {
        show_edit_section(ui, session, state, page_keyboard && escape_pressed(ui));
    } else {
        // Dropping the count makes the next edit count afresh, even of the same entry, whose use
        // may have changed in between.
        state.use_count.reset();
    }

    const Palette& now = session.document.palette;
    std::optional<Rgb> shown;
    // Tested once more, because the buttons or Escape in the section above can end the edit.
    // During an edit the picker shows the edited entry, or nothing for an index outside the
    // palette; otherwise it shows the target's colour.
    if (session.palette_edit) {
        if (session.palette_edit->index < now.size()) shown = now[session.palette_edit->index];
    } else {
        shown = target_color(session, state.target);
    }
    sync_picker(state, shown);
    // The picker works on a copy, and the triple is stored back even when no new colour results,
    // so a hue chosen on a grey is remembered.
    Hsv hsv{state.hue, state.saturation, state.value};
    const bool interacted = color_picker(ui, hsv);
    state.hue = hsv.hue;
    state.saturation = hsv.saturation;
    state.value = hsv.value;
    if (interacted) apply_picker_color(state, session);
    show_hex_field(ui, state, session);

    // Done last, when the end of the content is known, so that the whole stretch from the edit
    // section to the hex field comes into view.
    if (just_started) scroll_into_view({section_top, content_end()});
}

// Lays the entries out in rows of eight, rounding up: 16 colours and the add cell make 17 items,
// and (17 + 7) / 8 gives 3 rows. The remembered first press has to be cleared before the rows are
// drawn, since the swatch that is hit sets it again.
void show_palette_grid(UiContext& ui, std::size_t items, const Palette& palette, Session& session,
                       ColorColumnState& state, PaletteSelection selection) {
    // A double click edits the swatch its first press hit: when that click ends an edit, the column becomes
    // shorter and can pull the palette under the pointer before the second press.
    if (first_press_of_click()) state.first_pressed_swatch.reset();
    // Only the rows in view are built: nothing limits a palette's length.
    const std::size_t rows = (items + palette_columns - 1) / palette_columns;
    row_scroll_area(ui, "palette", std::nullopt, palette_max_height, {rows, palette_swatch_size, 0},
                    [&](std::size_t first, std::size_t end) {
                        for (std::size_t row = first; row < end; ++row)
                            show_palette_row(ui, row * palette_columns, items, palette, session, state, selection);
                    });
}

void show_palette_row(UiContext& ui, std::size_t first, std::size_t items, const Palette& palette, Session& session,
                      ColorColumnState& state, PaletteSelection selection) {
    // No gaps between the swatches, which keeps the row height equal to the swatch size that the
    // scroll area is given.
    const SpacingScope spacing({0, 0});
    const std::size_t end = std::min(first + palette_columns, items);
    // The last item is the add cell, so it has no colour to copy. With 17 colours there are 18
    // items: the row from 16 ends at 18, copies entry 16 alone and draws item 17 as "+".
    const std::size_t length = items - 1;
    // The row's colours as the frame found them, taken before any of its items acts.
    std::array<Rgb, palette_columns> colors{};
    for (std::size_t i = first; i < std::min(end, length); ++i) colors[i - first] = palette[i];
    for (std::size_t i = first; i < end; ++i) {
        if (i > first) same_line(0);
        if (i < length) {
            show_palette_swatch(ui, i, colors[i - first], session, state, selection);
        } else {
            show_add_color(ui, session, state);
        }
    }
}

// Shows the brush as it would paint: the background colour, or a checkerboard when there is none,
// with the glyph on top. Each missing step, such as no brush glyph, an id the font lacks or no
// tile from the atlas, just leaves the glyph out.
void show_brush_preview(UiContext& ui, Session& session, GlyphAtlas& atlas, const SwapButton& swap) {
    const Response response = sense_area(ui, "Brush preview", {brush_preview_size, brush_preview_size}, false);
    const Rect& square = response.rect;
    const Painter painter = ui.painter();
    if (const auto background = target_color(session, ColorTarget::Background)) {
        painter.rect_filled(square, 0, opaque(*background));
    } else {
        const float half = brush_preview_size / 2;
        for (int quarter = 0; quarter < 4; ++quarter) {
            // Quarters 0 to 3 run left to right, then down. Those with equal column and row, 0 and
            // 3, are dark and the other two raised, which gives the checkerboard.
            const int column = quarter % 2;
            const int row = quarter / 2;
            const Rect part = Rect::from_size({square.min.x + column * half, square.min.y + row * half}, half, half);
            painter.rect_filled(part, 0, column == row ? colors::dark_fill : colors::raised_fill);
        }
    }
    const Shared<Font>& font = session.document.font;
    if (session.brush_glyph) {
        if (const auto found = font->id_map.find(*session.brush_glyph); found != font->id_map.end()) {
            if (const auto tile = atlas.glyph_tile(ui, font, found->second)) {
                const auto glyph = target_color(session, ColorTarget::GlyphColor);
                paint_texture_fitted(painter, ui.pixels_per_point(), tile->texture, *font, tile->uv, square.expand(-4),
                                     glyph ? opaque(*glyph) : colors::text);
            }
        }
    }
    // Drawn after the fill and the glyph so that neither covers the outline.
    painter.rect_stroke(square, 0, {1, colors::outline}, StrokeKind::Inside);
    same_line();
    const Vec2 at = cursor_position();
    // Centres the button on the preview: a height of 24 beside the 48 point square moves it down
    // by 12.
    set_cursor_position({at.x, at.y + (brush_preview_size - swap.height) / 2});
    swap.show();
}

void show_active_color_swatches(UiContext& ui, Session& session, ColorColumnState& state) {
    const SpacingScope spacing(target_spacing);
    // Measured once, before the first row moves the layout position, so both rows get the same
    // total width.
    const float width = available_space().x;
    active_color_swatch(ui, session, state, ColorTarget::GlyphColor, width);
    show_background_swatch_row(ui, width, session, state);
}

// Draws one target row and makes it the target on a click. The name serves as the widget's label
// and in its hover text, while the visible text is shorter.
void active_color_swatch(UiContext& ui, const Session& session, ColorColumnState& state, ColorTarget target,
                         float width) {
    const std::string_view name = target_name(target);
    const Response response = sense_area(ui, name, {width, target_swatch_height});
    pointing_hand_while_hovered(ui, response);
    const Rect& area = response.rect;
    const Painter painter = ui.painter();
    if (response.hovered) painter.rect_filled(area, rounding, colors::raised_fill);
    // Centred on the row's height: in a 24 point row the 18 point square leaves 3 points above and
    // below, matching the inset at its left.
    const Rect square = Rect::from_size({area.min.x + target_square_inset, area.center().y - palette_swatch_size / 2},
                                        palette_swatch_size, palette_swatch_size);
    if (const auto color = target_color(session, target)) {
        painter.rect_filled(square, 0, opaque(*color));
    } else {
        paint_transparent_mark(painter, square);
    }
    painter.rect_stroke(square, 0, {1, colors::outline}, StrokeKind::Outside);
    painter.text({square.max.x + target_text_gap, area.center().y}, TextAlign::Start, TextAlign::Center,
                 target == ColorTarget::GlyphColor ? "Glyph" : "Background", ui.fonts().body, body_text_size,
                 colors::text);
    if (state.target == target) painter.rect_stroke(area, rounding, {1, colors::accent}, StrokeKind::Inside);
    hover_text(ui, fmt::format("{}: the palette paints it", name));
    // The accent frame is already drawn, so it moves in the next frame, while the picker further
    // down uses the new target in this one.
    if (response.clicked) state.target = target;
}

void show_background_swatch_row(UiContext& ui, float width, Session& session, ColorColumnState& state) {
    // Leaves room for the extra square and one gap: of 200 points with a gap of 6, the swatch gets
    // 176 and the square 18.
    active_color_swatch(ui, session, state, ColorTarget::Background, width - palette_swatch_size - item_spacing().x);
    same_line();
    // Centred on the row's height.
    const Vec2 at = cursor_position();
    set_cursor_position({at.x, at.y + (target_swatch_height - palette_swatch_size) / 2});
    const Response response = sense_area(ui, "No background", {palette_swatch_size, palette_swatch_size});
    pointing_hand_while_hovered(ui, response);
    const Painter painter = ui.painter();
    paint_transparent_mark(painter, response.rect);
    painter.rect_stroke(response.rect, 0, {1, colors::outline}, StrokeKind::Inside);
    hover_text(ui, "Transparent background");
    // Both have to go: with either left set, target_color could still find a background. The
    // target itself stays as it is.
    if (response.clicked) {
        session.background_color.reset();
        session.picked_background_color.reset();
    }
}

void show_writes_toggles(UiContext& ui, Session& session) {
    struct Toggle {
        WritesPart part;
        std::string_view text;
        std::string_view name;
        std::string_view hover;
    };
    static constexpr std::array<Toggle, 3> toggles{{
        {WritesPart::Glyph, "Glyph", "Writes glyph",
         "Writes glyph: the painting tools write the glyph. At least one Writes toggle stays on"},
        {WritesPart::Color, "Color", "Writes color",
         "Writes color: the painting tools write the glyph color. At least one Writes toggle stays on"},
        {WritesPart::Background, "Backgr.", "Writes background",
         "Writes background: the painting tools write the background. At least one Writes toggle stays on"},
    }};
    // Changes only the horizontal gap; the vertical one is passed through from the current
    // spacing.
    const SpacingScope spacing({writes_spacing, item_spacing().y});
    // Three buttons have two gaps between them, so 150 points give (150 - 6) / 3 = 48 each.
    const float width = (available_space().x - 2 * writes_spacing) / 3;
    for (const Toggle& toggle : toggles) {
        if (toggle.part != WritesPart::Glyph) same_line();
        const Writes& writes = session.writes;
        // Read from the session for each button, so a flip by an earlier button already counts for
        // those after it.
        const bool on = toggle.part == WritesPart::Glyph   ? writes.glyph
                        : toggle.part == WritesPart::Color ? writes.color
                                                           : writes.background;
        const Response response = sense_area(ui, toggle.name, {width, writes_height});
        pointing_hand_while_hovered(ui, response);
        const Painter painter = ui.painter();
        painter.rect_filled(response.rect, rounding, on ? colors::raised_fill : colors::dark_fill);
        painter.rect_stroke(response.rect, rounding, {1, on ? colors::accent : colors::outline}, StrokeKind::Inside);
        painter.text(response.rect.center(), TextAlign::Center, TextAlign::Center, toggle.text, ui.fonts().body,
                     body_text_size, on ? colors::text : colors::weak_text);
        hover_text(ui, toggle.hover);
        // Nothing here checks that one toggle stays on; the flip is handed to the session. The
        // button was painted before this, so it shows its new state in the next frame.
        if (response.clicked) session.flip_writes(toggle.part);
    }
}

// The picker writes the edited colour into the palette while the edit runs, so Done needs no
// colour passed to it.
void show_swatch_edit_buttons(UiContext& ui, Session& session) {
    if (button(ui, "Done")) session.commit_palette_edit();
    same_line();
    if (button(ui, "Cancel")) session.cancel_palette_edit();
}

}  // namespace vorlatine
