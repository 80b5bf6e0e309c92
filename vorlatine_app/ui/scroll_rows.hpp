#pragma once
// A vertical scroll area over rows of one height that lays out only the rows meeting its visible part, so a
// list of any length costs what its visible rows cost. Its scroll bar is solid (it takes room beside the
// content) and shows only near the pointer.
#include <cstddef>
#include <functional>
#include <string_view>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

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

// An area as wide as the available width and as high as its rows, at most `max_height`. The body lays out the
// rows [first, end), one under the other, from the place of row `first`, with `spacing` between items.
void scroll_rows(UiContext& ui, std::string_view id, const ScrollBarLook& look, float max_height,
                 const ScrollRows& rows, const std::function<void(std::size_t first, std::size_t end)>& body);

}  // namespace vorlatine
