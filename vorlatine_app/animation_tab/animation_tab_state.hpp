#pragma once
// What the Animation tab keeps between frames: its picture of the current frame, made as the canvas's is, and the
// scale it shows the frame at.
#include <cstdint>

#include "vorlatine_app/canvas/visible_pictures.hpp"

namespace vorlatine {

struct AnimationTabState {
    VisiblePictures pictures = plain_visible_pictures(preview_region_slot, "animation-preview");
    std::uint32_t width = 0;  // the full-size picture, pixels
    std::uint32_t height = 0;
    std::uint32_t factor = 1;  // a screen pixel shows factor x factor picture pixels
    bool square_cells = false;
};

}  // namespace vorlatine
