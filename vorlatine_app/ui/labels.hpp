#pragma once
// Text labels in the three weights the panels use, a coloured label, the hover text of the last widget and the
// separator between the items of a row.
#include <string_view>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

void label(UiContext& ui, std::string_view text);
// Dimmed.
void weak_label(UiContext& ui, std::string_view text);
// Emphasised: the interface has one weight of its font, so a strong label is the brightest text on a raised fill.
void strong_label(UiContext& ui, std::string_view text);
void colored_label(UiContext& ui, std::string_view text, Color32 color);
// Text the widget probe is not told of, in the theme's text colour or the given one.
void plain_text(std::string_view text);
void plain_text(std::string_view text, Color32 color);
// Broken into lines at the area's right edge.
void wrapped_colored_label(UiContext& ui, std::string_view text, Color32 color);
// In the monospace text style, not wrapped.
void monospace_label(UiContext& ui, std::string_view text);

// Shows the text as a tooltip while the last widget is hovered (also when it is disabled).
void show_hover_text(std::string_view text);
void hover_text_for_last_item(std::string_view text);
// The same, reported to the widget probe while shown.
void hover_text_for_last_item(UiContext& ui, std::string_view text);

// A thin line between two items of a left-to-right row, as high as the row's items.
void row_separator();

// Plain text broken into rows no wider than `width` points; each line break starts a row too.
void wrapped_label(UiContext& ui, std::string_view text, float width);

// A thin line across the window between two items of a top-down layout.
void separator();

}  // namespace vorlatine
