/*
 * Converts between RGB, HSV and hex text and draws the saturation and value square, the hue strip
 * and the hex field. The column state keeps the HSV triple and the text beside synced_color, the
 * colour they stand for. That colour breaks the loop between session and picker: sync_picker
 * reloads the state only when the shown colour differs from it, and the paths that deliver a
 * colour set it first.
 */
#include "vorlatine_app/color_column/color_picker.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"

namespace vorlatine {

namespace {

// Gives 25 by 25 vertices. Colours are blended between vertices, and a finer grid follows the
// curved saturation and value surface more closely.
constexpr std::uint32_t sv_steps = 24;
// One column at each sixth of the hue circle, both ends included. Between neighbouring sixths only
// one channel changes, and linearly, so blending needs no more columns.
constexpr std::uint32_t hue_columns = 7;

float finite_or_zero(float x) { return std::isfinite(x) ? x : 0.0f; }

// Rounds to the nearest byte, halves away from zero: 0.5 gives 127.5 and so 128.
std::uint8_t to_byte(float c) { return static_cast<std::uint8_t>(std::clamp(std::lround(c * 255.0f), 0L, 255L)); }

// A picker part: where it lies and, while it is pressed or dragged, the pointer's place across its width and
// height, each 0..1. An area without size takes no press.
struct PickerPart {
    Rect rect;
    std::optional<Vec2> pressed;
};

PickerPart picker_part(UiContext& ui, std::string_view label, Vec2 size) {
    // Without a size there is nothing to press, and a press could not be placed on it.
    const bool usable = size.x > 0 && size.y > 0;
    const Response response = sense_area(ui, label, {std::max(size.x, 0.0f), std::max(size.y, 0.0f)}, usable);
    // Also while dragged, since a drag can leave the area and should keep its pointer shape.
    if (response.hovered || response.dragged) ui.set_pointer_shape(PointerShape::Crosshair);
    const std::optional<Vec2> pointer = ui.input().pointer;
    const Rect& rect = response.rect;
    // Written as a negated comparison so that a size that is not a number is refused along with
    // zero, before the division below.
    if (!response.dragged || !pointer || !(rect.width() > 0) || !(rect.height() > 0)) return {rect, std::nullopt};
    // Clamped so that a drag past the edge holds the end value: on a 200 point width, 50 points in
    // gives 0.25 and 230 points gives 1.
    return {rect, Vec2{std::clamp((pointer->x - rect.min.x) / rect.width(), 0.0f, 1.0f),
                       std::clamp((pointer->y - rect.min.y) / rect.height(), 0.0f, 1.0f)}};
}

bool visible(const Painter& painter, const Rect& rect) { return !painter.clip_rect().intersect(rect).is_empty(); }

}  // namespace

// Accepts any float: what is not finite counts as 0, saturation and value are clamped, and the hue
// wraps. Hue 0.5 at full saturation and value gives h6 = 3, sector 3 and f = 0, so p = 0 and q =
// 1, and the result is 0, 255, 255.
Rgb hsv_to_rgb(float hue, float saturation, float value) {
    const float s = std::clamp(finite_or_zero(saturation), 0.0f, 1.0f);
    const float v = std::clamp(finite_or_zero(value), 0.0f, 1.0f);
    float h = std::fmod(finite_or_zero(hue), 1.0f);
    if (h < 0) h += 1.0f;
    // A hue a hair below 0 rounds up to 1 when wrapped; that is red, not the sixth sector.
    if (h >= 1.0f) h = 0.0f;
    const float h6 = h * 6.0f;
    const int i = static_cast<int>(std::clamp(std::floor(h6), 0.0f, 255.0f));
    const float f = h6 - std::trunc(h6);
    const float p = (1 - s) * v;
    const float q = (1 - s * f) * v;
    const float t = (1 - s * (1 - f)) * v;
    // These starting values are those of the sixth sector, which the switch leaves to its default
    // case.
    float r = v, g = p, b = q;
    switch (i) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            break;
    }
    return {to_byte(r), to_byte(g), to_byte(b)};
}

// A grey has no hue of its own, so the previous one is kept and the picker's hue marker does not
// jump to red. Black also gets saturation 0, which avoids dividing by zero.
Hsv rgb_to_hsv(Rgb color, float previous_hue) {
    const float r = color.r / 255.0f;
    const float g = color.g / 255.0f;
    const float b = color.b / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float d = max - min;
    Hsv hsv{previous_hue, max == 0 ? 0.0f : d / max, max};
    if (d != 0) {
        float h;
        if (max == r) {
            // Negative when blue exceeds green, so it is moved up by one turn: 255, 0, 128 gives
            // about -0.5, then 5.5, and a hue near 0.92.
            h = std::fmod((g - b) / d, 6.0f);
            if (h < 0) h += 6.0f;
        } else if (max == g) {
            h = (b - r) / d + 2.0f;
        } else {
            h = (r - g) / d + 4.0f;
        }
        hsv.hue = h / 6.0f;
    }
    return hsv;
}

std::string hex_digits(Rgb color) { return fmt::format("{:02x}{:02x}{:02x}", color.r, color.g, color.b); }

// Drops surrounding white space and then one leading "#", so " #ff8000 " reaches the parser as
// "ff8000". Text of white space alone gives none.
std::optional<Rgb> parse_hex_field(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    if (text.starts_with('#')) text.remove_prefix(1);
    return parse_hex_color(text);
}

// Returning early on an equal colour protects what RGB cannot hold. With the value dragged to 0
// the colour is black; converting it back would reset the saturation to 0, and typed hex text
// would be rewritten. Without a shown colour the triple and text stay, but the next colour is
// loaded even if it equals the last.
void sync_picker(ColorColumnState& state, std::optional<Rgb> shown) {
    if (!shown) {
        state.synced_color.reset();
        return;
    }
    if (state.synced_color == shown) return;
    const Hsv hsv = rgb_to_hsv(*shown, state.hue);
    state.hue = hsv.hue;
    state.saturation = hsv.saturation;
    state.value = hsv.value;
    state.hex_text = hex_digits(*shown);
    state.hex_invalid = false;
    state.synced_color = shown;
}

void apply_picker_color(ColorColumnState& state, Session& session) {
    const Rgb color = hsv_to_rgb(state.hue, state.saturation, state.value);
    // Many triples give the same bytes, such as a grey at different hues, so moving the picker
    // need not change the colour, and then nothing is delivered.
    if (state.synced_color == color) return;
    state.hex_text = hex_digits(color);
    state.hex_invalid = false;
    state.synced_color = color;
    deliver_color(state, session, color);
}

// Clears the picked colour as well, because target_color prefers it and would hide the chosen
// entry.
void choose_palette_entry(Session& session, ColorTarget target, ColorId index) {
    if (target == ColorTarget::GlyphColor) {
        session.glyph_color = index;
        session.picked_glyph_color.reset();
    } else {
        session.background_color = index;
        session.picked_background_color.reset();
    }
}

// Sends a colour to the edited palette entry while an edit runs, else to the target brush colour.
// A colour already in the palette is chosen by its index; another is kept as a picked colour, and
// the palette does not grow.
void deliver_color(const ColorColumnState& state, Session& session, Rgb color) {
    if (const std::optional<PaletteEdit>& edit = session.palette_edit) {
        Palette& palette = session.document.palette;
        const bool inside = edit->index < palette.size();
        const bool changed = !inside || palette[edit->index] != color;
        if (inside) palette[edit->index] = color;
        // The palette entry is shared, so its change is reported for the whole drawing, and
        // skipped when the colour stays the same.
        if (changed) session.add_region(ChangedRegion::all());
        return;
    }
    if (const std::optional<ColorId> found = palette_index(session.document.palette, color)) {
        choose_palette_entry(session, state.target, *found);
    } else if (state.target == ColorTarget::GlyphColor) {
        session.picked_glyph_color = color;
    } else {
        session.picked_background_color = color;
    }
}

Mesh saturation_value_mesh(const Rect& rect, float hue) {
    Mesh mesh;
    constexpr std::uint32_t side = sv_steps + 1;
    mesh.vertices.reserve(side * side);
    mesh.indices.reserve(sv_steps * sv_steps * 6);
    for (std::uint32_t r = 0; r < side; ++r) {
        for (std::uint32_t c = 0; c < side; ++c) {
            const float s = static_cast<float>(c) / sv_steps;
            const float down = static_cast<float>(r) / sv_steps;
            // Row 0 is the top and has value 1, which matches the marker and the press handling in
            // color_picker.
            mesh.vertices.push_back({{rect.min.x + s * rect.width(), rect.min.y + down * rect.height()},
                                     opaque(hsv_to_rgb(hue, s, 1 - down))});
        }
    }
    for (std::uint32_t r = 0; r < sv_steps; ++r) {
        for (std::uint32_t c = 0; c < sv_steps; ++c) {
            // The cell's top left vertex. With 25 vertices a row, row 1 and column 2 give 27, and
            // the two triangles join 27, 28, 52 and 28, 52, 53.
            const std::uint32_t n = side * r + c;
            mesh.indices.insert(mesh.indices.end(), {n, n + 1, n + side, n + 1, n + side, n + side + 1});
        }
    }
    return mesh;
}

Mesh hue_strip_mesh(const Rect& rect) {
    Mesh mesh;
    mesh.vertices.reserve(hue_columns * 2);
    mesh.indices.reserve((hue_columns - 1) * 6);
    for (std::uint32_t k = 0; k < hue_columns; ++k) {
        const float at = static_cast<float>(k) / (hue_columns - 1);
        const Color32 color = opaque(hsv_to_rgb(at, 1, 1));
        const float x = rect.min.x + at * rect.width();
        mesh.vertices.push_back({{x, rect.min.y}, color});
        mesh.vertices.push_back({{x, rect.max.y}, color});
    }
    for (std::uint32_t k = 0; k + 1 < hue_columns; ++k) {
        // Each column adds its top vertex and then its bottom one, so column k starts at 2k.
        const std::uint32_t n = 2 * k;
        mesh.indices.insert(mesh.indices.end(), {n, n + 1, n + 2, n + 1, n + 2, n + 3});
    }
    return mesh;
}

// Returns true while either part is pressed, even if the triple stays the same; apply_picker_color
// sorts that out. The square is drawn before the strip is read, so it shows a new hue one frame
// later.
bool color_picker(UiContext& ui, Hsv& hsv) {
    bool interacted = false;
    const PickerPart square = picker_part(ui, "Saturation and value", {available_space().x, saturation_value_height});
    if (square.pressed) {
        hsv.saturation = square.pressed->x;
        hsv.value = 1 - square.pressed->y;
        interacted = true;
    }
    const Painter window = ui.painter();
    // Skips building the mesh when the square is scrolled out of view. Its press was handled
    // above, so a drag goes on regardless.
    if (visible(window, square.rect)) {
        const Painter painter = window.with_clip(square.rect);
        const Rect& r = square.rect;
        painter.mesh(saturation_value_mesh(r, hsv.hue));
        painter.rect_stroke(r, 0, {1, colors::outline}, StrokeKind::Inside);
        const Vec2 marker{r.min.x + hsv.saturation * r.width(), r.max.y - hsv.value * r.height()};
        // A black ring around a white one keeps the marker visible on light and dark colours
        // alike.
        painter.circle_stroke(marker, 6, {1, Color32::rgb(0, 0, 0)});
        painter.circle_stroke(marker, 5, {1.5f, Color32::rgb(255, 255, 255)});
    }
    const PickerPart strip = picker_part(ui, "Hue", {available_space().x, hue_strip_height});
    if (strip.pressed) {
        // The right end gives 1, which converts to the same red as 0; the marker stays at that end
        // because the hue is stored unwrapped.
        hsv.hue = strip.pressed->x;
        interacted = true;
    }
    if (visible(window, strip.rect)) {
        const Painter painter = window.with_clip(strip.rect);
        const Rect& r = strip.rect;
        painter.mesh(hue_strip_mesh(r));
        painter.rect_stroke(r, 0, {1, colors::outline}, StrokeKind::Inside);
        const float x = r.min.x + hsv.hue * r.width();
        painter.line({x, r.min.y}, {x, r.max.y}, {3.5f, Color32::rgb(0, 0, 0)});
        painter.line({x, r.min.y}, {x, r.max.y}, {1.5f, Color32::rgb(255, 255, 255)});
    }
    return interacted;
}

// Applies the text each time the field reports a change. Text that does not parse is kept for
// further typing and marked invalid, and the brush and the triple stay as they were. The mark
// colours the field from the next frame on.
void show_hex_field(UiContext& ui, ColorColumnState& state, Session& session) {
    align_text_to_frame();
    label(ui, "Hex");
    same_line();
    const std::optional<Color32> color = state.hex_invalid ? std::optional(colors::error) : std::nullopt;
    if (!text_field(ui, "Hex field", state.hex_text, available_space().x,
                    {.take_focus = false, .select_on_focus = false, .color = color}))
        return;
    const std::optional<Rgb> parsed = parse_hex_field(state.hex_text);
    if (!parsed) {
        state.hex_invalid = true;
        return;
    }
    const Hsv hsv = rgb_to_hsv(*parsed, state.hue);
    state.hue = hsv.hue;
    state.saturation = hsv.saturation;
    state.value = hsv.value;
    state.hex_invalid = false;
    // Delivered here and not through apply_picker_color, which would replace the typed text. With
    // the colour noted as synced, the next sync_picker leaves text such as "#FF8000" as typed.
    state.synced_color = parsed;
    deliver_color(state, session, *parsed);
}

}  // namespace vorlatine
