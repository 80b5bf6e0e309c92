#pragma once
// What the selection operations share with the pointer tools. The operations
// themselves are members of Session (session.hpp).
#include <cstdint>
#include <optional>

#include "vorlatine_core/cell_rect.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

// The cells between two corners (either order, both included) clipped to a
// canvas of width x height; none when nothing of it lies on the canvas. A
// rubber band and a stamped block both become the selection this way.
std::optional<CellRect> clip_to_canvas(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                                       std::uint32_t width, std::uint32_t height);

// Moves the floating block by (dx, dy), saturating and then clamped to the
// pointer range, as a drag and a nudge both do.
void move_floating(FloatingSelection& floating, std::int32_t dx, std::int32_t dy);

}  // namespace vorlatine
