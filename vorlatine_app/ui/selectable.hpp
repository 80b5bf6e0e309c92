#pragma once
// A selectable button of a fixed size that shows its text as it stands: no part of the text is taken for an
// identifier, so "##" shows. The caller keys repeated ones (IdScope), so equal texts stay two widgets.
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// At the layout's position; true when clicked. The text, lines split at '\n', is clipped to the button.
bool selectable(UiContext& ui, std::string_view text, bool selected, Vec2 size);

}  // namespace vorlatine
