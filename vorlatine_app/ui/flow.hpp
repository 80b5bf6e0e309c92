#pragma once
// Where the next item of the current window goes: beside the last one, below it after some space, or in a row
// of a least width; and how much room is left.
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// The next item goes on the same line as the last one.
void same_line();
// Empty space of that height, points, before the next item.
void vertical_space(float height);
// An empty item of that width and no height, so that the rows around it are at least that wide.
void reserve_width(float width);
// The width left for items from the layout's position to the window's right edge, points.
float available_width();
// The toolkit's vertical space between two items, points.
float item_spacing_y();

}  // namespace vorlatine
