#pragma once
// A single-line text field over a string, with no length limit, reported to the widget probe under its label.
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// `width` in points; the text is drawn in `color` when given, else in the theme's. True when the text changed in
// this frame.
bool text_field(UiContext& ui, std::string_view label, std::string& text, float width,
                std::optional<Color32> color = std::nullopt);

}  // namespace vorlatine
