#pragma once
// A single-line text field over a string, with no length limit, reported to the widget probe under its label.
#include <string>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// `label` names the field (not shown); `width` in points. True when the text changed in this frame.
bool text_field(UiContext& ui, std::string_view label, std::string& text, float width);

}  // namespace vorlatine
