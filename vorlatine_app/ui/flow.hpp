#pragma once
// Where the next item of the current window goes: beside the last one, below it after some space, or in a row
// of a least width; and how much room is left.
#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/cursor.hpp"
#include "vorlatine_app/ui/layout_scope.hpp"
#include "vorlatine_app/ui/layout_scopes.hpp"

namespace vorlatine {

// Empty space of that height, points, before the next item.
void vertical_space(float height);

}  // namespace vorlatine
