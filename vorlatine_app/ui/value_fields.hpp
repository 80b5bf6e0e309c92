#pragma once
// Number fields that can be dragged or typed into, with a suffix after the value, and a slider.
#include <cstdint>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// A whole number held to min..max; `name` identifies the field and is its accessible name, not shown.
void whole_number_drag(UiContext& ui, std::string_view name, std::uint32_t& value, std::uint32_t min, std::uint32_t max,
                       std::string_view suffix);
// A number held to min..max, fractions allowed.
void number_drag(UiContext& ui, std::string_view name, float& value, float min, float max, std::string_view suffix);
// A slider over min..max in whole steps with its label shown to its right.
void byte_slider(UiContext& ui, std::string_view label, std::uint8_t& value, std::uint8_t min, std::uint8_t max);

}  // namespace vorlatine
