#pragma once
// Text broken into rows within a width and cut to the rows that fit a height, for text that comes from outside
// and may be of any length.
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// Plain text broken into rows no wider than `width` points, each line break starting a row, and no more rows
// than fit in `max_height` points (one at least): when text is left out, the last row ends in "…". Each row is
// drawn on its own, so no draw call holds more than a row of text however long the text is, and the text past
// the last row is never looked at. Each line is reported to the widget probe as the text it shows.
void fitted_text(UiContext& ui, std::string_view text, float width, float max_height);

}  // namespace vorlatine
