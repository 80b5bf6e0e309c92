#pragma once
// The form helpers the dialogs share: a labelled whole-number field bounded to 1..max and a row of buttons that
// tells which one was clicked.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// The value held to 1..max, before and after the field: Dear ImGui parses arithmetic in typed numbers and its
// unsigned result can wrap, so what it writes back is clamped again. The fields of one window start at one x,
// past the widest of their labels (as drawn in the previous frame).
void number_field(UiContext& ui, std::string_view label, std::uint32_t& value, std::uint32_t max);

struct RowButton {
    std::string_view label;
    bool enabled = true;
};

// The label of the button clicked in this frame (the rightmost one when several were), none without a click.
// A row of one enabled button in the focused window also answers Enter, unless a text field has the keyboard.
std::optional<std::string> button_row(UiContext& ui, std::initializer_list<RowButton> buttons);
std::optional<std::string> button_row(UiContext& ui, std::initializer_list<std::string_view> labels);

}  // namespace vorlatine
