#pragma once
// The strip above the canvas: the left tool's name, the Grid and Transparency toggles and, while a floating
// selection exists, Apply and Cancel for it.
#include "vorlatine_core/session.hpp"

namespace vorlatine {

class UiContext;

void show_canvas_bar(UiContext& ui, Session& session, bool& show_grid, bool& show_transparency);
void show_view_toggles(UiContext& ui, const Session& session, bool& show_grid, bool& show_transparency);
void show_floating_selection_bar(UiContext& ui, Session& session);

}  // namespace vorlatine
