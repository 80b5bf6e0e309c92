/*
 * Fits a tile into a rectangle and paints it. The scale is worked out in device pixels and turned
 * back into points for the painter.
 */
#include "vorlatine_app/canvas/texture_fitted.hpp"

#include <algorithm>
#include <cmath>

namespace vorlatine {

float fitted_scale(float cell_width, float cell_height, const Rect& target, float pixels_per_point) {
    const float exact = std::min(target.width() / cell_width, target.height() / cell_height) * pixels_per_point;
    // A scale that is whole up to rounding must not drop to the number below.
    const float whole = std::floor(exact + 0.001f);
    // An 8 x 16 tile in 30 x 36 points at 2 pixels per point could scale by 4.5 and gets 4. In 4 x
    // 8 points at 1 pixel per point it keeps 0.5, as rounding down would give nothing.
    return whole >= 1.0f ? whole : exact;
}

Rect fitted_rect(float cell_width, float cell_height, const Rect& target, float pixels_per_point) {
    const float scale = fitted_scale(cell_width, cell_height, target, pixels_per_point);
    const float width = cell_width * scale / pixels_per_point;
    const float height = cell_height * scale / pixels_per_point;
    const Vec2 centre = target.center();
    return Rect::from_size({centre.x - width / 2, centre.y - height / 2}, width, height);
}

void paint_texture_fitted(const Painter& painter, float pixels_per_point, TextureId texture, const Font& font,
                          const Rect& uv, const Rect& target, Color32 tint) {
    const Rect rect = fitted_rect(static_cast<float>(font.cell_width), static_cast<float>(font.cell_height), target,
                                  pixels_per_point);
    // A target without area leaves nothing to draw.
    if (rect.is_empty()) return;
    painter.image(texture, rect, uv, tint);
}

}  // namespace vorlatine
