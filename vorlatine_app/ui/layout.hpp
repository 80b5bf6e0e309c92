#pragma once
// Placing items in the current layout: what room is left,
// and an area of a fixed size that lays out its own items top-down.
#include <cstdint>
#include <functional>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/cursor.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/layout_scope.hpp"
#include "vorlatine_app/ui/placement.hpp"

namespace vorlatine {

// The width and height left in the current area from the layout's position.
Vec2 available_size();

// An area of that size at the layout's position, without a frame or scroll bar, in which the body lays out
// its items top-down; the layout goes on below it.
void fixed_area(std::string_view id, Vec2 size, const std::function<void()>& body);

}  // namespace vorlatine
