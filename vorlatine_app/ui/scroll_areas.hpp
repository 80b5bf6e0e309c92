#pragma once
// Areas that scroll their content: one of a given size drawn by a body; one over content of a size the caller
// knows, which tells which part of the content shows so that only that part is built; ones as large as their
// content up to a limit; and lists of equal rows of which only the visible are built.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

// Which scroll bars an area shows when its content needs them; without any it still scrolls by the wheel and by
// scroll_into_view.
enum class ScrollBars : std::uint8_t { None, Vertical, Both };

// An area `size` large at the layout's position (0 on an axis: the rest of the current area), its scroll offsets
// kept under `id` from frame to frame.
void scroll_area(std::string_view id, Vec2 size, ScrollBars bars, const std::function<void()>& body);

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

// A vertical scroll area `width` wide that is as high as its content up to `max_height` and exactly
// `max_height` when the content is taller. Its scroll offset and its content's height live under `id`.
void scroll_area(UiContext& ui, std::string_view id, float width, float max_height, const std::function<void()>& body);

// A vertical scroll area at the layout's position, as large as its content but never taller than a limit; wider
// content widens it, so it never scrolls sideways. Runs the body inside the area `id`, sized from what the body
// took in the previous frame (a frame that follows none shows a small area, as a new window's first frame does).
// Reported to the widget probe as `id`.
void bounded_scroll_area(UiContext& ui, std::string_view id, float max_height, const std::function<void()>& body);

// Scrolls the current area so that the rectangle comes into view.
void scroll_into_view(const Rect& rect);

// A vertical scroll area with that id over `rows` rows of `row_height`, at most `max_height` high; `row` runs only
// for the rows in view, each placed at its own height.
void visible_rows_area(std::string_view id, std::size_t rows, float row_height, float max_height,
                       const std::function<void(std::size_t)>& row);

// Inside a scroll area: `count` rows of `row_height` points, the toolkit's item spacing between them, of which
// the body builds the visible range [first, end); the space of the others is kept.
void visible_rows(std::size_t count, float row_height,
                  const std::function<void(std::size_t first, std::size_t end)>& body);

// The look of scroll_rows' bar: solid (it takes room beside the content) and shown only near the pointer.
struct ScrollBarLook {
    float width = 6;
    float min_handle = 12;
    float inner_margin = 2;  // between the content and the bar
    float outer_margin = 0;
    Color32 track = colors::dark_fill;
    Color32 handle = colors::weak_text;
    Color32 handle_active = colors::text;  // while the pointer is on the bar or drags it

    // The width the bar takes beside the content.
    float room() const { return inner_margin + width + outer_margin; }
};

// How much of the track and the handle shows: nothing while the pointer is away from the area, a little over
// it, most on the bar.
struct ScrollBarOpacity {
    float track = 0;
    float handle = 0;
    bool operator==(const ScrollBarOpacity&) const = default;
};
ScrollBarOpacity scroll_bar_opacity(bool over_area, bool on_bar);

struct ScrollRows {
    std::size_t count = 0;
    float height = 0;   // of one row, points
    float spacing = 0;  // between two rows

    // The content's height: every row and the spacing between them.
    float content_height() const;
    // The rows [first, end) that meet the visible part from `scroll` down `visible` points.
    std::pair<std::size_t, std::size_t> visible(float scroll, float visible_height) const;
};

// A vertical scroll area over rows of one height that lays out only the rows meeting its visible part, so a
// list of any length costs what its visible rows cost: as wide as the available width and as high as its rows,
// at most `max_height`. The body lays out the rows [first, end), one under the other, from the place of row
// `first`, with `spacing` between items.
void scroll_rows(UiContext& ui, std::string_view id, const ScrollBarLook& look, float max_height,
                 const ScrollRows& rows, const std::function<void(std::size_t first, std::size_t end)>& body);

}  // namespace vorlatine
