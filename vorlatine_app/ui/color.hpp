#pragma once

// Interface colours as the painter takes them: 8-bit RGBA with the alpha premultiplied into the components,
// converted once to Dear ImGui's packed straight-alpha form.

#include <cstdint>

namespace vorlatine {

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    static constexpr Color32 rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
    friend bool operator==(const Color32&, const Color32&) = default;
};

// Dear ImGui blends straight alpha: each component becomes c x 255 / a, rounded and at most 255 (a component
// above its alpha has no straight form); alpha 0 is transparent black.
std::uint32_t to_imgui_color(Color32 premultiplied);

// The interface colours shared by the theme, the icon and the panels.
namespace colors {
inline constexpr Color32 ink = Color32::rgb(13, 17, 23);          // canvas area, darkest ground, panels
inline constexpr Color32 dark_fill = Color32::rgb(22, 27, 34);    // windows, image ground
inline constexpr Color32 raised_fill = Color32::rgb(28, 35, 44);  // controls, hovered fill
inline constexpr Color32 outline = Color32::rgb(40, 48, 57);
inline constexpr Color32 text = Color32::rgb(230, 237, 243);
inline constexpr Color32 weak_text = Color32::rgb(139, 152, 165);
inline constexpr Color32 accent = Color32::rgb(88, 166, 255);
inline constexpr Color32 warning = Color32::rgb(210, 153, 34);
inline constexpr Color32 error = Color32::rgb(248, 81, 73);
inline constexpr Color32 transparent = {0, 0, 0, 0};
}  // namespace colors

}  // namespace vorlatine
