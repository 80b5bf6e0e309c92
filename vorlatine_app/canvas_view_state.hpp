#pragma once
// What the canvas view keeps in the workspace between frames: the view toggles
// of the canvas bar and whether the onion skin shows this frame.
namespace vorlatine {

struct CanvasViewState {
    bool onion_skin_visible = false;  // set every frame: the onion toggle is on and nothing plays
    bool show_grid = false;
    bool show_transparency = false;
};

}  // namespace vorlatine
