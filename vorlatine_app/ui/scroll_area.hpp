#pragma once
// Areas that scroll their content: a child region drawn by a body, and an area over content of a size the
// caller knows, which tells which part of the content shows so that only that part is built.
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

class ScrollArea {
public:
    // Fills the space left in the current area; its scroll offsets live under `id` from frame to frame.
    ScrollArea(std::string_view id, Vec2 content_size);
    ScrollArea(const ScrollArea&) = delete;
    ScrollArea& operator=(const ScrollArea&) = delete;
    ~ScrollArea();

    // Whether any of it shows; nothing needs building when not.
    bool shown() const { return shown_; }
    // The screen position of the content's top-left corner.
    Vec2 origin() const { return origin_; }
    // The part of the content that shows, from the content's top-left corner.
    const Rect& visible() const { return visible_; }

private:
    bool shown_ = false;
    Vec2 origin_;
    Rect visible_;
};

}  // namespace vorlatine
