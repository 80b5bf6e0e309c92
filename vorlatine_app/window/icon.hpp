#pragma once

// The window icon, drawn in code, and the interface theme given to Dear ImGui before the first frame.

#include <cstdint>

#include "vorlatine_render/lib.hpp"

struct ImGuiContext;

namespace vorlatine {

// A size x size RGBA picture (rows from the top): a V with an accent crossbar on a dark rounded square with a
// border ring, from a 16 x 16 design. Size 0 gives an empty image.
RenderedImage window_icon(std::uint32_t size);

// The dark style with the program's colours and spacings.
void apply_theme(ImGuiContext* gui);

}  // namespace vorlatine
