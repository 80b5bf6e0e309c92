#pragma once
// What shows that work goes on: a turning arc and a progress bar.
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// A turning arc as high as a framed widget.
void spinner(UiContext& ui);
// A bar without text or animation, `fraction` held to 0..1, `width` in points; reported to the widget probe as
// "Progress".
void progress_bar(UiContext& ui, float fraction, float width);

}  // namespace vorlatine
