#pragma once
// What the canvas view keeps in the workspace between frames: the pictures and textures of what it shows, its glyph
// atlas, the view toggles of the canvas bar and whether the onion skin shows this frame; and the Animation tab's
// picture, made the same way.
#include <cstdint>
#include <optional>

#include "vorlatine_app/canvas/glyph_atlas.hpp"
#include "vorlatine_app/canvas/view_pictures.hpp"
#include "vorlatine_app/ui/textures.hpp"

namespace vorlatine {

// The Animation tab's picture: the part of the current frame it shows, and the scale it shows the frame at.
struct AnimationPreview {
    ViewPictures pictures = plain_view_pictures(preview_region_slot, "animation-preview");
    std::uint32_t width = 0;  // the full-size picture, pixels
    std::uint32_t height = 0;
    std::uint32_t factor = 1;  // a screen pixel shows factor x factor picture pixels
    bool square_cells = false;
};

struct CanvasViewState {
    ViewPictures pictures;            // the visible part of the canvas and of its onion skin
    GlyphAtlas canvas_atlas;          // the glyphs painted over the canvas texture
    bool onion_skin_visible = false;  // set every frame: the onion toggle is on and nothing plays
    bool show_grid = false;
    bool show_transparency = false;
};

}  // namespace vorlatine
