#pragma once
// A vertical scroll area at the layout's position, as large as its content but never taller than a limit; wider
// content widens it, so it never scrolls sideways.
#include <functional>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// Runs the body inside the area `id`, sized from what the body took in the previous frame (a frame that
// follows none shows a small area, as a new window's first frame does). Reported to the widget probe as `id`.
void bounded_scroll_area(UiContext& ui, std::string_view id, float max_height, const std::function<void()>& body);

}  // namespace vorlatine
