#pragma once
// A button that stays marked while what it stands for is chosen, as the tabs of a panel are.
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// As wide as its text; true when clicked.
bool selectable_button(UiContext& ui, std::string_view label, bool selected);

}  // namespace vorlatine
