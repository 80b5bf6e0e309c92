/*
 * Samples a 16 x 16 design once at the centre of each output pixel, so the picture can be made at
 * any size without scaling a bitmap. A sample is tested from the outside in: beyond the rounded
 * corner, in the border ring, then in the letter's grid.
 */
#include "vorlatine_app/window/icon.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "vorlatine_app/ui/color.hpp"

namespace vorlatine {

namespace {

// Row 0 at the top; 'X' the letter, 'B' the accent crossbar, '.' the ground.
constexpr std::string_view icon_picture[10] = {
    ".XX....XX.", ".XX....XX.", ".XX....XX.", ".BBBBBBBB.", ".BBBBBBBB.",
    "..XX..XX..", "..XX..XX..", "...XXXX...", "...XXXX...", "....XX....",
};

Color32 icon_pixel(double x, double y) {
    // The distance to the square 3 .. 13, zero inside it, rounds the corners; r is its square. At
    // (1, 1) both parts are 2 and r is 8: within 9 but over 4, so outline. At (0.5, 0.5) r is 12.5
    // and the pixel is transparent.
    const double dx = std::max({3.0 - x, x - 13.0, 0.0});
    const double dy = std::max({3.0 - y, y - 13.0, 0.0});
    const double r = dx * dx + dy * dy;
    if (r > 9.0) return colors::transparent;
    const bool inner = x >= 1.0 && x <= 15.0 && y >= 1.0 && y <= 15.0 && r <= 4.0;
    if (!inner) return colors::outline;
    const double column = std::floor(x - 3.0);
    const double row = std::floor(y - 3.0);
    // The grid covers 3 .. 13 both ways; the rest of the inner square is plain ground.
    if (column < 0 || column > 9 || row < 0 || row > 9) return colors::ink;
    switch (icon_picture[static_cast<int>(row)][static_cast<int>(column)]) {
        case 'X':
            return colors::text;
        case 'B':
            return colors::accent;
        default:
            return colors::ink;
    }
}

}  // namespace

RenderedImage window_icon(std::uint32_t size) {
    RenderedImage image;
    image.width = size;
    image.height = size;
    image.rgba.reserve(std::size_t{size} * size * 4);
    for (std::uint32_t i = 0; i < size; ++i) {
        for (std::uint32_t j = 0; j < size; ++j) {
            const Color32 c = icon_pixel((j + 0.5) * 16.0 / size, (i + 0.5) * 16.0 / size);
            image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return image;
}

}  // namespace vorlatine
