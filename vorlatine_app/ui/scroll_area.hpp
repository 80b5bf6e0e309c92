#pragma once
// A child region of the current window that scrolls its content: `body` draws the content when the region is
// visible this frame.
#include <string_view>

#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

// True when the content is to be drawn; end_scroll_area follows either way.
bool begin_scroll_area(std::string_view id, Vec2 size, bool horizontal_scrollbar);
void end_scroll_area();

template <class Body>
void scroll_area(std::string_view id, Vec2 size, bool horizontal_scrollbar, Body body) {
    if (begin_scroll_area(id, size, horizontal_scrollbar)) body();
    end_scroll_area();
}

}  // namespace vorlatine
