#pragma once
// A scroll area at the layout's position, scrolling both ways, as large as its content within a largest and a
// least size; and a list of equal rows inside one of which only the visible rows are built.
#include <cstddef>
#include <functional>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

struct ScrollAreaSize {
    Vec2 content;  // what the body lays out
    Vec2 max;      // the area never grows beyond this
    Vec2 min;      // nor shrinks below it once its content needs scrolling
};

// Runs the body inside the area `id`, with the visible rectangle in content coordinates (the scroll offsets
// at its corner). With `to_start` both offsets are set to 0 for this frame.
void scroll_area(std::string_view id, const ScrollAreaSize& size, bool to_start,
                 const std::function<void(const Rect& visible)>& body);

// The size the area takes for that content, points.
Vec2 scroll_area_extent(const ScrollAreaSize& size);

// Inside a scroll area: `count` rows of `row_height` points, the toolkit's item spacing between them, of which
// the body builds the visible range [first, end); the space of the others is kept.
void visible_rows(std::size_t count, float row_height,
                  const std::function<void(std::size_t first, std::size_t end)>& body);

}  // namespace vorlatine
