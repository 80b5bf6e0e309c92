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
// unsigned result can wrap, so what it writes back is clamped again.
void number_field(UiContext& ui, std::string_view label, std::uint32_t& value, std::uint32_t max);

// The label of the button clicked in this frame (the rightmost one when several were), none without a click.
std::optional<std::string> button_row(UiContext& ui, std::initializer_list<std::string_view> labels);

}  // namespace vorlatine
