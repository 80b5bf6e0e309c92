#pragma once
// A button that shows a flag: drawn selected while the flag is on; a click flips it.
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// True when clicked (the flag then flipped).
bool toggle_button(UiContext& ui, std::string_view label, bool& value);

}  // namespace vorlatine
