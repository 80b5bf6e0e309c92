#pragma once
// What the colour column keeps between frames: the picker's HSV triple and hex text with the colour they were
// synced from, the target brush colour the palette paints, and the shared-swatch edit's use count.
#include <cstdint>
#include <optional>
#include <string>

#include "vorlatine_core/color_target.hpp"
#include "vorlatine_core/document.hpp"

namespace vorlatine {

// The palette entry under a shared-swatch edit and how many cells use it.
struct SwatchUseCount {
    std::uint32_t index = 0;
    std::uint64_t cells = 0;
};

struct ColorColumnState {
    std::optional<SwatchUseCount> use_count;  // counted once per edit, for the entry under edit only
    std::string hex_text;                     // six lowercase digits when synced, else as typed
    std::optional<std::uint32_t> edit_seen;   // the entry under edit as the previous frame saw it
    std::optional<Rgb> synced_color;          // what the HSV triple and the hex text last came from or made
    float hue = 0;                            // 0..1, wrapped when converted
    float saturation = 0;
    float value = 0;
    ColorTarget target = ColorTarget::GlyphColor;
    bool hex_invalid = false;  // the last hex text did not parse
    // The palette swatch the first press of the latest click hit, none when it hit none.
    std::optional<std::uint32_t> first_pressed_swatch;
};

}  // namespace vorlatine
