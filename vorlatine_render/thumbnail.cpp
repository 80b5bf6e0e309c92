/*
 * Draws a whole frame small enough for a given box by picking one source pixel for each output
 * pixel, without averaging. The output size is settled first, keeping the proportions and never
 * enlarging; then each output pixel is mapped back to a scale-1 pixel, its cell is composited and
 * the shared colour rule decides what it shows.
 */
#include "vorlatine_render/thumbnail.hpp"

#include <algorithm>

#include "vorlatine_render/cell_paint.hpp"

namespace vorlatine {

std::expected<RenderedImage, RenderError> render_thumbnail(const Document& document, std::size_t frame,
                                                           std::uint32_t box_width, std::uint32_t box_height) {
    if (frame >= document.frames.size()) return std::unexpected(RenderError{RenderError::NoSuchFrame});
    if (box_width == 0 || box_height == 0) return std::unexpected(RenderError{RenderError::NoPixels});
    const CellGeometry geo = cell_geometry(*document.font, document.cell_shape);
    const std::uint64_t full_width = std::uint64_t{document.width} * geo.width;
    const std::uint64_t full_height = std::uint64_t{document.height} * geo.height;

    std::uint64_t width = full_width, height = full_height;
    if (full_width > box_width || full_height > box_height) {
        // Compares the two shrink factors by cross-multiplying, so no fraction is lost. For 640 x
        // 400 in a 100 x 100 box, 40000 < 64000, so the width is the tighter side and the height
        // becomes 62.
        if (box_width * full_height < box_height * full_width) {
            width = box_width;
            // Very flat pictures would round to nothing: 1000 x 2 in that box gives 0, raised to
            // 1.
            height = std::max<std::uint64_t>(1, box_width * full_height / full_width);
        } else {
            height = box_height;
            width = std::max<std::uint64_t>(1, box_height * full_width / full_height);
        }
    }
    if (width * height > max_render_pixels) return std::unexpected(RenderError{RenderError::TooLarge});

    // The buffer starts as zeros, which is why the loop may skip transparent pixels.
    RenderedImage image{std::vector<std::uint8_t>(width * height * 4), static_cast<std::uint32_t>(width),
                        static_cast<std::uint32_t>(height)};
    std::uint8_t* out = image.rgba.data();
    GlyphBitmaps bitmaps(*document.font, width * height);
    for (std::uint64_t j = 0; j < height; ++j) {
        // Since j stays below height, sy stays below full_height.
        const std::uint64_t sy = full_height * j / height;
        for (std::uint64_t i = 0; i < width; ++i, out += 4) {
            const std::uint64_t sx = full_width * i / width;
            const std::optional<Cell> cell = document.composite_cell(frame, static_cast<std::int32_t>(sx / geo.width),
                                                                     static_cast<std::int32_t>(sy / geo.height));
            if (!cell) return std::unexpected(RenderError{RenderError::NoSuchFrame});
            const CellPaint paint = cell_paint(*cell, bitmaps, document.palette);
            // The remainders are the position inside the cell; a margin pixel gives -1 and shows
            // only background.
            const std::int32_t index = glyph_index(geo, static_cast<std::uint32_t>(sx % geo.width),
                                                   static_cast<std::uint32_t>(sy % geo.height));
            if (const RgbaPixel* color = pixel_color(paint, index)) put_pixel(out, *color);
        }
    }
    return image;
}

}  // namespace vorlatine
