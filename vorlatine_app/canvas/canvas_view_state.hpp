#pragma once
// What the canvas view keeps in the workspace between frames: the pictures and textures of what it shows, its glyph
// atlas, the view toggles of the canvas bar and whether the onion skin shows this frame.
#include "vorlatine_app/canvas/glyph_atlas.hpp"
#include "vorlatine_app/canvas/visible_pictures.hpp"

namespace vorlatine {

struct CanvasViewState {
    VisiblePictures pictures;         // the visible part of the canvas and of its onion skin
    GlyphAtlas canvas_atlas;          // the glyphs painted over the canvas texture
    bool onion_skin_visible = false;  // set every frame: the onion toggle is on and nothing plays
    bool show_grid = false;
    bool show_transparency = false;
};

}  // namespace vorlatine
