#pragma once
// The widgets that are pressed: buttons, check boxes, radio buttons, toggle buttons, selectables, a collapsing
// section, a row of dialog buttons, and areas that only sense the pointer; each Dear ImGui's own, with the
// theme's hover outline, reported to the widget probe under its label. Labels follow Dear ImGui's rule: text after
// "##" is not shown.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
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
// A button that shows a flag: drawn selected while the flag is on; true when clicked (the flag then flipped).
bool toggle_button(UiContext& ui, std::string_view label, bool& value);
// A check box; true when clicked (the value then changed).
bool checkbox(UiContext& ui, std::string_view label, bool& value, bool enabled = true);
// A radio button shown chosen while `active`; true when clicked.
bool radio_button(UiContext& ui, std::string_view label, bool active, bool enabled = true);

// A button as wide as its label that stays filled while `selected`, as the tabs of a panel are; true when clicked
// with the primary button.
bool selectable(UiContext& ui, std::string_view label, bool selected);
// One of a fixed size at the layout's position that shows its text as it stands: no part of it is taken for an
// identifier, so "##" shows (the caller keys repeated ones with IdScope). The text, lines split at '\n', is
// clipped to the button.
bool selectable(UiContext& ui, std::string_view text, bool selected, Vec2 size);
// A selectable row of the available width whose text is drawn as it stands: rows are told apart by their index,
// so any text (also one holding "##" or "%", or the same text twice) is one row of its own. True when the row was
// clicked with the primary button this frame.
bool selectable_row(UiContext& ui, std::size_t index, std::string_view text, bool selected);

// A section that opens and closes on a click on its title (closed at first, remembered by the toolkit).
void collapsing_section(UiContext& ui, std::string_view title, const std::function<void()>& body);

struct RowButton {
    std::string_view label;
    bool enabled = true;
};

// The label of the button clicked in this frame (the rightmost one when several were), none without a click.
// A row of one enabled button in the focused window also answers Enter, unless a text field has the keyboard.
std::optional<std::string> button_row(UiContext& ui, std::initializer_list<RowButton> buttons);
std::optional<std::string> button_row(UiContext& ui, std::initializer_list<std::string_view> labels);

// An area of a fixed size at the layout's position that senses the pointer, drawn by the caller; a disabled
// one senses hovering only.
Response sense_area(UiContext& ui, std::string_view label, Vec2 size, bool enabled = true);
// A sense_area told apart from its neighbours by the index, whatever its label.
Response indexed_sense_area(UiContext& ui, std::size_t index, std::string_view label, Vec2 size);

struct HitArea {
    bool hovered = false;
    bool held = false;         // pressed on it and not yet let go
    bool pressed_now = false;  // the hold began this frame
    bool let_go_now = false;   // the hold ended this frame
};

// An invisible widget over a rectangle that only senses the pointer, for areas their caller draws and whose
// presses it reads itself (the canvas and its border handles). Placed at `rect` in the current window. The
// primary button presses it, or with `all_buttons` any of the three. With `overlappable`, widgets made later in
// the frame on top of it can take the pointer.
HitArea hit_area(std::string_view id, const Rect& rect, bool all_buttons, bool overlappable);

// The mouse position, when known.
std::optional<Vec2> mouse_position();
// The mouse's movement since the previous frame, when both positions are known.
std::optional<Vec2> mouse_movement();
// Where the primary button was last pressed.
Vec2 primary_press_origin();
// The primary button went down in this frame for a click of its own: not for the second or a later click of a
// multiple click.
bool first_press_of_click();

// Outlines the last widget in the accent colour while it is hovered or held, as the theme asks.
void outline_hovered_item(UiContext& ui);
// The same, then reports the last widget to the probe under `label`; gives its rectangle.
Rect outline_and_report_item(UiContext& ui, std::string_view label);

}  // namespace vorlatine
