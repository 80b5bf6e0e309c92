#pragma once
// What the canvas view keeps in the workspace between frames: the pictures and textures of what it shows, its glyph
// atlas, the view toggles of the canvas bar and whether the onion skin shows this frame.
#include <cstdint>
#include <optional>

#include "vorlatine_app/canvas/glyph_atlas.hpp"
#include "vorlatine_app/canvas/view_pictures.hpp"
#include "vorlatine_app/ui/textures.hpp"

namespace vorlatine {

// A cached texture of a whole frame and the picture it was built for (the animation preview's).
struct CanvasTexture {
    std::optional<TextureId> texture;  // absent before the first build and after a refused one
    std::uint32_t width = 0;           // full-size picture, pixels
    std::uint32_t height = 0;
    std::uint32_t factor = 1;          // reduction factor, 1 = full size
    std::optional<bool> square_cells;  // absent until built: then it never matches
};

struct CanvasViewState {
    ViewPictures pictures;            // the visible part of the canvas and of its onion skin
    GlyphAtlas canvas_atlas;          // the glyphs painted over the canvas texture
    bool onion_skin_visible = false;  // set every frame: the onion toggle is on and nothing plays
    bool show_grid = false;
    bool show_transparency = false;
};

}  // namespace vorlatine
