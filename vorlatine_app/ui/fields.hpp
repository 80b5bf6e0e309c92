#pragma once
// The fields a person edits: a single-line text field over a string, whole-number and fractional fields that are
// dragged or typed into with a suffix after the value, a slider, and a labelled whole-number field of a form.
// Each is reported to the widget probe under its label.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

struct TextFieldResponse {
    bool changed = false;     // the text changed in this frame
    bool lost_focus = false;  // the field gave the keyboard up in this frame
    bool submitted = false;   // ... because Enter was pressed in it
    explicit operator bool() const { return changed; }
};

struct TextFieldOptions {
    bool take_focus = false;       // the field takes the keyboard from the next frame on
    bool select_on_focus = false;  // the text is selected whenever the field takes the keyboard, so typing replaces it
    std::optional<Color32> color;  // the text's colour, else the theme's
};

// No length limit. `label` names the field (not shown); `width` in points.
TextFieldResponse text_field(UiContext& ui, std::string_view label, std::string& text, float width = 200,
                             const TextFieldOptions& options = {});

struct DragFieldResponse {
    bool changed = false;      // the person changed the value in this frame
    bool activated = false;    // a drag began or the field took the keyboard
    bool deactivated = false;  // the drag ended or the field gave the keyboard up
};

// A whole-number field dragged left and right, or typed into after a double click, that tells when an edit
// begins and ends so that a whole drag or typing session can become one undo step. The value is held to low..high
// before and after: a typed number below low becomes low, one above high becomes high. `label` names the field
// (not shown), `suffix` follows the number, `speed` is the change per point dragged, `width` is the field's width
// in points.
DragFieldResponse drag_field(UiContext& ui, std::string_view label, std::uint32_t& value, std::uint32_t low,
                             std::uint32_t high, float speed, std::string_view suffix, float width);
// A number held to min..max, fractions allowed; `name` identifies the field and is its accessible name, not shown.
void number_drag(UiContext& ui, std::string_view name, float& value, float min, float max, std::string_view suffix);
// A slider over min..max in whole steps with its value, then `name`, to its right; the slider carries the name.
void byte_slider(UiContext& ui, std::string_view name, std::uint8_t& value, std::uint8_t min, std::uint8_t max);
// The width of a field that shows `digits` and then the suffix, points.
float number_field_width(std::string_view digits, std::string_view suffix = {});

// A labelled whole-number field of a form, the value held to 1..max, before and after the field: Dear ImGui parses
// arithmetic in typed numbers and its unsigned result can wrap, so what it writes back is clamped again. The
// fields of one window start at one x, past the widest of their labels (as drawn in the previous frame).
void number_field(UiContext& ui, std::string_view label, std::uint32_t& value, std::uint32_t max);

}  // namespace vorlatine
