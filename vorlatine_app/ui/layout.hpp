#pragma once
// Placing items in the current layout: side by side, a separator line, an identifier scope, what room is left,
// and an area of a fixed size that lays out its own items top-down.
#include <cstdint>
#include <functional>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// The next item goes to the right of the last one, `spacing` points after it (the style's spacing when negative).
void same_line(float spacing = -1.0f);
// A horizontal line across the available width.
void separator();
// The width and height left in the current area from the layout's position.
Vec2 available_size();
// Where the next item goes, in window points.
Vec2 layout_position();

// Widgets made while it lives have identities of their own under `id`, whatever their place on the screen.
class IdScope {
public:
    explicit IdScope(std::uint64_t id);
    IdScope(const IdScope&) = delete;
    IdScope& operator=(const IdScope&) = delete;
    ~IdScope();
};

// An area of that size at the layout's position, without a frame or scroll bar, in which the body lays out
// its items top-down; the layout goes on below it.
void fixed_area(std::string_view id, Vec2 size, const std::function<void()>& body);

}  // namespace vorlatine
