#pragma once
// The layout cursor of the current window: where the next widget goes, rows and groups of widgets, the
// measures rows are built with, and what the last widget placed is.
#include <string_view>

#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

// The next widget goes on the row of the last one, `spacing` points after it (the theme's spacing when negative).
void same_line(float spacing = -1);
// The next widget starts a new row.
void new_line();
// Text on this row sits as low as the text inside framed widgets.
void align_text_to_frame_padding();

// Screen position, points.
Vec2 cursor_screen_pos();
void set_cursor_screen_pos(Vec2 at);
// Window-relative horizontal position.
float cursor_x();
void set_cursor_x(float x);
// The right edge of the window's content region, window-relative: with and without the current group's and
// column's limits.
float content_region_right();
float window_content_right();
// The room left from the cursor to the content region's far corner.
Vec2 content_available();

// An empty widget of the given size that only takes room.
void spacer(Vec2 size);
// The widgets between the two count as one for the row and for the last widget's rectangle.
void begin_group();
void end_group();

// The size of a text in the current font.
Vec2 text_extent(std::string_view text);
Vec2 item_spacing();
Vec2 frame_padding();
// The height of a framed widget: the font size and the frame padding above and below.
float frame_height();

// The last widget placed.
Rect last_item_rect();
bool last_item_visible();
bool last_item_focused();

// The pointer's movement since the previous frame, points.
Vec2 pointer_movement();

// The space between widgets while it lives.
class ItemSpacingScope {
public:
    explicit ItemSpacingScope(Vec2 spacing);
    ~ItemSpacingScope();
    ItemSpacingScope(const ItemSpacingScope&) = delete;
    ItemSpacingScope& operator=(const ItemSpacingScope&) = delete;
};

}  // namespace vorlatine
