#pragma once
// A progress bar without text or animation, reported to the widget probe as "Progress".
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// `fraction` is held to 0..1; `width` in points.
void progress_bar(UiContext& ui, float fraction, float width);

}  // namespace vorlatine
