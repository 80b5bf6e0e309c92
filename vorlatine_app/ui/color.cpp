/*
 * Divides premultiplied colour components by their alpha and packs the result for Dear ImGui.
 */
#include "vorlatine_app/ui/color.hpp"

#include <imgui.h>

#include <algorithm>

namespace vorlatine {

namespace {

std::uint32_t straight(std::uint8_t component, std::uint8_t alpha) {
    // Adding half of alpha rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    return std::min<std::uint32_t>((component * 255u + alpha / 2u) / alpha, 255u);
}

}  // namespace

std::uint32_t to_imgui_color(Color32 c) {
    // Returns before straight() would divide by zero.
    if (c.a == 0) return IM_COL32(0, 0, 0, 0);
    return IM_COL32(straight(c.r, c.a), straight(c.g, c.a), straight(c.b, c.a), c.a);
}

}  // namespace vorlatine
