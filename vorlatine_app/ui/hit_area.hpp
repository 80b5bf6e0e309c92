#pragma once
// An invisible widget over a rectangle that only senses the pointer, for areas their caller draws and whose
// presses it reads itself (the canvas and its border handles), and what the mouse did this frame.
#include <optional>
#include <string_view>

#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

struct HitArea {
    bool hovered = false;
    bool held = false;         // pressed on it and not yet let go
    bool pressed_now = false;  // the hold began this frame
    bool let_go_now = false;   // the hold ended this frame
};

// Placed at `rect` in the current window. The primary button presses it, or with `all_buttons` any of the
// three. With `overlappable`, widgets made later in the frame on top of it can take the pointer.
HitArea hit_area(std::string_view id, const Rect& rect, bool all_buttons, bool overlappable);

// The mouse position, when known.
std::optional<Vec2> mouse_position();
// The mouse's movement since the previous frame, when both positions are known.
std::optional<Vec2> mouse_movement();
// Where the primary button was last pressed.
Vec2 primary_press_origin();

}  // namespace vorlatine
