#pragma once
// A button drawn as a selectable item: filled while selected, as wide as its label.
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// True when clicked with the primary button.
bool selectable(UiContext& ui, std::string_view label, bool selected);

}  // namespace vorlatine
