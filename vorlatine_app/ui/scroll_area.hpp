#pragma once
// Areas that scroll their content: a child region drawn by a body; an area over content of a size the caller
// knows, which tells which part of the content shows so that only that part is built; and one as large as its
// content within a largest and a least size, with a list of equal rows of which only the visible are built.
#include <cstddef>
#include <functional>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"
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
