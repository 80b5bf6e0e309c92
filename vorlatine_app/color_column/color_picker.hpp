#pragma once
// The lower half of the colour column: an HSV picker (a saturation/value square over a hue strip) and the
// "Hex" field, both showing the palette entry under a shared-swatch edit or else the target brush colour, and
// the conversions between HSV and RGB they rest on.
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_app/color_column/color_column_state.hpp"
#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/painter.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

class UiContext;

struct Hsv {
    float hue = 0;
    float saturation = 0;
    float value = 0;
    bool operator==(const Hsv&) const = default;
};

// A palette colour as the swatches and the picker paint it.
inline Color32 opaque(Rgb c) { return Color32::rgb(c.r, c.g, c.b); }

inline constexpr float saturation_value_height = 120.0f;
inline constexpr float hue_strip_height = 14.0f;

// Saturation and value are held to 0..1 and the hue taken modulo 1; a value that is not finite counts as 0.
Rgb hsv_to_rgb(float hue, float saturation, float value);
// A grey keeps `previous_hue`.
Hsv rgb_to_hsv(Rgb color, float previous_hue);
// Six lowercase hexadecimal digits, no "#".
std::string hex_digits(Rgb color);
// What the hex field accepts: six hexadecimal digits, with white space around and one leading "#" allowed.
std::optional<Rgb> parse_hex_field(std::string_view text);

// Follows a colour that changed elsewhere: takes the HSV triple and the hex text from `shown` when it differs
// from the synced colour. With nothing shown (a transparent background) only the synced colour becomes none, so
// that a press on the picker delivers the colour it shows.
void sync_picker(ColorColumnState& state, std::optional<Rgb> shown);
// After the picker reported an interaction: the triple's colour goes to the session unless it is the synced one.
void apply_picker_color(ColorColumnState& state, Session& session);
// The target brush colour becomes that palette entry, and the target's picked colour goes.
void choose_palette_entry(Session& session, ColorTarget target, ColorId index);
// A new colour for the session: live into the entry under edit, else the target colour (a palette entry equal to
// it, or a picked colour).
void deliver_color(const ColorColumnState& state, Session& session, Rgb color);

// The square and the strip, as wide as the area; true when either was pressed or dragged in this frame.
bool color_picker(UiContext& ui, Hsv& hsv);
// 25 x 25 vertices: white top left, the pure hue top right, black along the bottom.
Mesh saturation_value_mesh(const Rect& rect, float hue);
// Seven columns of two vertices: red, yellow, green, cyan, blue, magenta and red again.
Mesh hue_strip_mesh(const Rect& rect);

// "Hex" and its text field, in a row; a valid text goes to the session, an invalid one is drawn in red.
void show_hex_field(UiContext& ui, ColorColumnState& state, Session& session);

}  // namespace vorlatine
