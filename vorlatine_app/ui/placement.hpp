#pragma once
// Where the next widget of the current window goes and how far apart widgets stand: rows and groups, the layout
// cursor, the room left, the theme's measures, spacing and identifier scopes, rows that wrap, areas of a fixed
// size, framed groups and separators.
#include <cstddef>
#include <functional>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

// The next widget goes on the row of the last one, `spacing` points after it (the theme's spacing when negative).
void same_line(float spacing = -1);
// The next widget starts a new row.
void new_line();
// Text on this row sits as low as the text inside framed widgets.
void align_text_to_frame();

// Where the next widget goes, screen points.
Vec2 cursor_position();
void set_cursor_position(Vec2 at);
// Window-relative horizontal position.
float cursor_x();
void set_cursor_x(float x);
// The right edge of the window's content region, window-relative: with and without the current group's and
// column's limits.
float content_region_right();
float window_content_right();
// The room left from the cursor to the far corner of the current area.
Vec2 available_space();
// The bottom right of everything placed so far in the current area.
Vec2 content_end();

// An empty widget of the given size that only takes room.
void spacer(Vec2 size);
// The widgets between the two count as one for the row and for the last widget's rectangle.
void begin_group();
void end_group();
// Runs the body as one group and returns the size its items took.
Vec2 measured_group(const std::function<void()>& body);

// The room a text takes in the layout: its size in the current font, lines split at '\n', the width in whole
// points as Dear ImGui's widgets measure it.
Vec2 layout_text_size(std::string_view text);
// The theme's space between widgets (x, y), the padding inside framed widgets and their corner radius.
Vec2 item_spacing();
Vec2 frame_padding();
float widget_corner_radius();
// The height of a framed widget: the font size and the frame padding above and below.
float frame_height();

// The last widget placed.
Rect last_item_rect();
bool last_item_visible();
bool last_item_focused();

// The space between widgets, and with the second form the padding of framed widgets, while it lives.
class SpacingScope {
public:
    explicit SpacingScope(Vec2 item_spacing);
    SpacingScope(Vec2 item_spacing, Vec2 frame_padding);
    SpacingScope(const SpacingScope&) = delete;
    SpacingScope& operator=(const SpacingScope&) = delete;
    ~SpacingScope();

private:
    int pushed_;
};

// Widgets inside the scope are told apart by `key` from those of other scopes with the same labels.
class IdScope {
public:
    explicit IdScope(std::size_t key);
    explicit IdScope(std::string_view key);
    IdScope(const IdScope&) = delete;
    IdScope& operator=(const IdScope&) = delete;
    ~IdScope();
};

// A row of widgets that wraps: Dear ImGui rows do not, so an item that would pass the right edge starts the
// next line instead.
class WrappingRow {
public:
    WrappingRow() : right_(content_region_right()) {}

    // Before an item `width` points wide.
    void before(float width);
    void before_button(std::string_view text) { before(layout_text_size(text).x + 2 * frame_padding().x); }
    void before_text(std::string_view text) { before(layout_text_size(text).x); }

private:
    float right_;
    bool first_ = true;
};

// An area of that size at the layout's position, without a frame or scroll bar, in which the body lays out
// its items top-down; the layout goes on below it.
void fixed_area(std::string_view id, Vec2 size, const std::function<void()>& body);
// The body inside a frame of the theme's outline colour with `margin` points on every side; the body is given
// its inner width.
void framed_group(UiContext& ui, float margin, const std::function<void(float inner_width)>& body);

// A thin line across the window between two items of a top-down layout.
void separator();
// A thin line between two items of a left-to-right row, as high as the row's items.
void row_separator();

}  // namespace vorlatine
