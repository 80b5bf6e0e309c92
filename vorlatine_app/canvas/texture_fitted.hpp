#pragma once
// One glyph tile painted centred in a rectangle at the largest whole number of
// device pixels per glyph pixel that fits, or at the exact fraction when even
// one device pixel per glyph pixel does not fit.
#include "vorlatine_app/ui/painter.hpp"
#include "vorlatine_core/font.hpp"

namespace vorlatine {

// Device pixels per glyph pixel for a tile of cell_width x cell_height pixels in `target`.
float fitted_scale(float cell_width, float cell_height, const Rect& target, float pixels_per_point);
// Where the tile is painted: its scaled size, centred on the target.
Rect fitted_rect(float cell_width, float cell_height, const Rect& target, float pixels_per_point);

// Paints the part `uv` of `texture` (a tile of the font's cell size) fitted into `target`, multiplied with
// `tint`.
void paint_texture_fitted(const Painter& painter, float pixels_per_point, TextureId texture, const Font& font,
                          const Rect& uv, const Rect& target, Color32 tint);

}  // namespace vorlatine
