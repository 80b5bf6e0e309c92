#pragma once
// A single-line text field that edits a string in place.
#include <string>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// `name` is the field's identifier and accessible name, not shown. True when the text changed this frame.
bool text_field(UiContext& ui, std::string_view name, std::string& text, float width = 200);

}  // namespace vorlatine
