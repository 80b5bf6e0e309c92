#pragma once
// Selectable buttons: one of a fixed size that shows its text as it stands (no part of it is taken for an
// identifier, so "##" shows; the caller keys repeated ones with IdScope), and one as wide as its label, filled
// while selected.
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// At the layout's position; true when clicked. The text, lines split at '\n', is clipped to the button.
bool selectable(UiContext& ui, std::string_view text, bool selected, Vec2 size);
// True when clicked with the primary button.
bool selectable(UiContext& ui, std::string_view label, bool selected);

}  // namespace vorlatine
