#pragma once
// Areas that scroll their content: one of a given size whose body lays the content out; one whose bar stands in
// the margin beside its content; a viewport over content of a size the caller knows, which tells which part
// shows so that only that part is built; one as high as its content up to a limit; and rows of one height of
// which only the visible are built, in an area of their own or in the current one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

// Which scroll bars an area shows when its content needs them. There is no area without one: what scrolls shows
// that it does.
enum class ScrollBars : std::uint8_t { Vertical, Both };

// An area `size` large at the layout's position (0 on an axis: the rest of the current area), its scroll offsets
// kept under `id` from frame to frame. The body lays out the content, whose size Dear ImGui measures.
void sized_scroll_area(std::string_view id, Vec2 size, ScrollBars bars, const std::function<void()>& body);

// A viewport over content `content` large that the caller knows without laying it out: the body is told the part
// that shows, from the content's top-left corner (where the layout's cursor stands when it runs), so that only
// that part needs building. The area is `size` large at the layout's position (0 on an axis: the rest of the
// current area); its scroll offsets live under `id`, and with `to_start` both are set to 0 for this frame.
void viewport_scroll_area(std::string_view id, Vec2 content, Vec2 size, bool to_start,
                          const std::function<void(const Rect& visible)>& body);

// The size of a viewport as large as its content: never beyond `max`, nor below `min` once the content needs
// scrolling, a scroll bar's room added on one axis when the other scrolls.
Vec2 content_fitted_size(Vec2 content, Vec2 max, Vec2 min);

// What a fitted scroll area shows in a frame that follows none, before its content was measured.
enum class FirstFrame : std::uint8_t {
    Tallest,   // `max_height` high
    Smallest,  // a small area, as a new window's first frame does
};

// A vertical scroll area at the layout's position as high as its content but never taller than `max_height`,
// sized from what the body took in the previous frame; a change of that asks for another frame at once. It is
// `width` wide, or without a width as wide as its content (and its bar when it scrolls), so that it never scrolls
// sideways. Its scroll offset and its content's size live under `id`; reported to the widget probe as `id`.
void fitted_scroll_area(UiContext& ui, std::string_view id, std::optional<float> width, float max_height,
                        FirstFrame first, const std::function<void()>& body);

// Scrolls the current area so that the rectangle comes into view.
void scroll_into_view(const Rect& rect);

// Inside a scroll area: `count` rows of `row_height` points, the toolkit's item spacing between them, of which
// the body builds the visible range [first, end); the space of the others is kept.
void rows_in_scroll_area(std::size_t count, float row_height,
                         const std::function<void(std::size_t first, std::size_t end)>& body);

// A bar of its own for a row_scroll_area, solid (it takes room beside the content) and shown only near the
// pointer; or for a margin_scroll_area, in the margin.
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

// A vertical scroll area over the rest of the current area whose content keeps `margin` points free at its left
// and right edges: a narrow panel's content keeps its whole width, and while the content is taller than the area
// the right margin shows a bar of that look (track and handle always, the handle brighter while the pointer is on
// the margin or drags it), which a press in that margin grabs. The wheel scrolls the area as any other. Its
// scroll offset lives under `id`; the handle is reported to the widget probe as "`id` bar".
void margin_scroll_area(UiContext& ui, std::string_view id, float margin, const ScrollBarLook& look,
                        const std::function<void()>& body);

// A vertical scroll area over rows of one height that lays out only the rows meeting its visible part, so a
// list of any length costs what its visible rows cost: as wide as the available width and as high as its rows,
// at most `max_height`. The body lays out the rows [first, end), one under the other, from the place of row
// `first`, with `spacing` between items. Without a look of its own the bar is the theme's.
void row_scroll_area(UiContext& ui, std::string_view id, const std::optional<ScrollBarLook>& look, float max_height,
                     const ScrollRows& rows, const std::function<void(std::size_t first, std::size_t end)>& body);

}  // namespace vorlatine
