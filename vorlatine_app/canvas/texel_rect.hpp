#pragma once
// Which texels of the canvas picture the view draws and at what resolution: the visible part of the image, at full
// size where a screen pixel shows one picture pixel or less, else reduced by averaging to one texel per screen
// pixel; and rendering a part of such a texel rectangle.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_render/averaged.hpp"

namespace vorlatine {

// Texels `rect` of the picture reduced `reduction` times (1 is full size, and then the rectangle lies on cell
// edges); texel (p, q) stands for full-size pixels [r p, r p + r) x [r q, r q + r).
struct TexelRect {
    std::uint32_t reduction = 1;
    ReducedRect rect;
    bool operator==(const TexelRect&) const = default;
};

// The picture a view shows: its full size and its cell size in pixels.
struct PictureGeometry {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t cell_width = 1;
    std::uint32_t cell_height = 1;
    bool operator==(const PictureGeometry&) const = default;
};

// The reduction a zoom calls for: 1 from zoom 1 up, else the number of picture pixels a screen pixel spans.
std::uint32_t zoom_reduction(float zoom);

// The part of the image inside the area, snapped out to cells at full size and to texels when reduced; none when
// nothing of it is visible. The reduction is the zoom's, or a multiple of it where a texel rectangle widened by
// `margin` device pixels a side would pass the store's largest side.
std::optional<TexelRect> visible_texels(const Rect& image, const Rect& area, float zoom, const PictureGeometry& picture,
                                        std::uint32_t max_side);
// The texel rectangle widened by about `margin` device pixels on each side and cut to the picture, so that small pans
// stay inside it.
TexelRect widened_texels(const TexelRect& texels, float zoom, const PictureGeometry& picture);
// Whether `outer` holds every texel of `inner` at the same reduction.
bool holds_texels(const TexelRect& outer, const TexelRect& inner);

// Device pixels kept around the visible part.
inline constexpr std::uint32_t visible_margin = 64;

// Renders the texels `rect` (inside the picture reduced as the texel rectangle is; on cell edges at full size) of a
// frame into `image`, keeping its allocation; false when the renderer refused.
bool render_texels(const Document& document, std::size_t frame, CellShape shape, const TexelRect& texels,
                   const ReducedRect& rect, RenderedImage& image);

// The texels of a texel rectangle that a rectangle of cells covers, none when it lies outside.
std::optional<ReducedRect> texels_of_cells(const TexelRect& texels, const PictureGeometry& picture,
                                           const CellRect& cells);

}  // namespace vorlatine
