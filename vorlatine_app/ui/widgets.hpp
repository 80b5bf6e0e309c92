#pragma once

// The basic widgets of the toolkit layer: Dear ImGui's own, with the theme's hover outline, reported to the
// widget probe under their label. Labels follow Dear ImGui's rule: text after "##" is not shown.

#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// What a widget sensed in this frame.
struct Response {
    Rect rect;
    bool hovered = false;
    bool pressed = false;            // the primary button went down on it in this frame
    bool clicked = false;            // primary button
    bool secondary_clicked = false;  // secondary button
    bool double_clicked = false;     // a primary click that is the second (or later) of a multiple click
    bool dragged = false;            // held after a press on it
};

// A text button; true when clicked. A disabled one shows dimmed and never reports a click.
bool button(UiContext& ui, std::string_view label, bool enabled = true);
// A check box; true when clicked (the value then changed).
bool checkbox(UiContext& ui, std::string_view label, bool& value, bool enabled = true);
// A radio button shown chosen while `active`; true when clicked.
bool radio_button(UiContext& ui, std::string_view label, bool active, bool enabled = true);
// An area of a fixed size at the layout's position that senses the pointer, drawn by the caller; a disabled
// one senses hovering only.
Response sense_area(UiContext& ui, std::string_view label, Vec2 size, bool enabled = true);

// The primary button went down in this frame for a click of its own: not for the second or a later click of a
// multiple click.
bool first_press_of_click(const UiContext& ui);

// Outlines the last widget in the accent colour while it is hovered or held, as the theme asks.
void outline_hovered_item(UiContext& ui);
// The same, then reports the last widget to the probe under `label`; gives its rectangle.
Rect outline_and_report_item(UiContext& ui, std::string_view label);

}  // namespace vorlatine
