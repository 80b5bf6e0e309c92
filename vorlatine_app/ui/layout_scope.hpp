#pragma once
// Placing widgets without Dear ImGui in the panels: rows, item spacing, where the layout stands, scroll areas
// (one that builds only the rows in view) and scrolling a rectangle into view.
#include <cstddef>
#include <functional>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/placement.hpp"

namespace vorlatine {

// Width left from the layout's position to the right edge of the area.
float available_width();
float available_height();
// Height of a framed widget (a button, a text field) in the theme.
float standard_height();
// Where the next widget goes, in points of the window.
Vec2 layout_position();
void set_layout_position(Vec2 at);
// The bottom right of everything placed so far in the current area.
Vec2 content_end();

// The spacing between widgets while it lives.
class ItemSpacing {
public:
    explicit ItemSpacing(Vec2 spacing);
    ItemSpacing(const ItemSpacing&) = delete;
    ItemSpacing& operator=(const ItemSpacing&) = delete;
    ~ItemSpacing();
};

// A vertical scroll area with that id filling what is left of the current area, scrolled without a bar.
void scroll_area(std::string_view id, const std::function<void()>& body);
// A vertical scroll area with that id over `rows` rows of `row_height`, at most `max_height` high; `row` runs only
// for the rows in view, each placed at its own height.
void visible_rows_area(std::string_view id, std::size_t rows, float row_height, float max_height,
                       const std::function<void(std::size_t)>& row);
// Scrolls the current area so that the rectangle comes into view.
void scroll_into_view(const Rect& rect);

}  // namespace vorlatine
