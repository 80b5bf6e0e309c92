#pragma once
// One frame of the canvas in the central area: the textures brought up to
// date, the image placed, the pointer passed to the Session, the border
// handles run, and everything painted in order.
#include "vorlatine_app/canvas/canvas_view_state.hpp"
#include "vorlatine_app/canvas/target.hpp"
#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

class UiContext;

// `area` is the space below the canvas bar. Without `edits_allowed` (playback, the canvas size menu) the view
// still zooms, pans and tracks the hovered cell, but nothing reaches the Session and the handles are left out.
void show_canvas(UiContext& ui, const Rect& area, CanvasTarget target, CanvasViewState& view_state, bool edits_allowed);

}  // namespace vorlatine
