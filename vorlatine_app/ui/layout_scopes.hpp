#pragma once
// Layout pieces of the dialogs: items side by side, separators, a label aligned with the fields of its row, a
// scroll area that grows up to a height, a framed group, a collapsing section and wrapped text.
#include <functional>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/cursor.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/layout_scope.hpp"

namespace vorlatine {

// A label whose text lines up with the fields and buttons of its row.
void aligned_label(UiContext& ui, std::string_view text);
// A weak label aligned the same way.
void aligned_weak_label(UiContext& ui, std::string_view text);
// Reserves the width at the layout's position, so that the window is at least that wide.
void reserve_width(float width);

// A vertical scroll area `width` wide that is as high as its content up to `max_height` and exactly
// `max_height` when the content is taller. Its scroll offset and its content's height live under `id`.
void scroll_area(UiContext& ui, std::string_view id, float width, float max_height, const std::function<void()>& body);
// The body inside a frame of the theme's outline colour with `margin` points on every side; the body is given
// its inner width.
void framed_group(UiContext& ui, float margin, const std::function<void(float inner_width)>& body);
// A section that opens and closes on a click on its title (closed at first, remembered by the toolkit).
void collapsing_section(UiContext& ui, std::string_view title, const std::function<void()>& body);
// Text of the labels inside body wraps at the right edge of the window's content.
void wrapped_text(const std::function<void()>& body);
// The theme's item spacing, the width left in the row and the corner radius of widgets.
float item_spacing_x();
float item_spacing_y();
float widget_corner_radius();
// Runs the body as one group and returns the size its items took.
Vec2 measured_group(const std::function<void()>& body);
// Items of the body are spaced this far apart (x, y).
void item_spacing(Vec2 spacing, const std::function<void()>& body);

}  // namespace vorlatine
