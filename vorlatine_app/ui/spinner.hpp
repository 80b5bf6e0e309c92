#pragma once
// A turning arc that shows that work goes on, as high as a line of text.
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

void spinner(UiContext& ui);

}  // namespace vorlatine
