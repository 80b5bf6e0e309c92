#pragma once

// Places on the screen that several canvas tests draw at.

#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine::testing {

// A 10 x 5 canvas drawn at (100, 100) with 8 x 16 point cells.
inline const Rect small_canvas_image{{100, 100}, {180, 180}};
inline const Vec2 small_canvas_cell{8, 16};
// A clip rectangle that clips nothing.
inline const Rect everywhere{{-1e6f, -1e6f}, {1e6f, 1e6f}};

}  // namespace vorlatine::testing
