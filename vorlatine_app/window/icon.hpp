#pragma once

// The window icon, drawn in code.

#include <cstdint>

#include "vorlatine_render/lib.hpp"

namespace vorlatine {

// A size x size RGBA picture (rows from the top): a V with an accent crossbar on a dark rounded square with a
// border ring, from a 16 x 16 design. Size 0 gives an empty image.
RenderedImage window_icon(std::uint32_t size);

}  // namespace vorlatine
