#include "vorlatine_render/lib.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "vorlatine_core/invariant.hpp"
#include "vorlatine_render/cell_paint.hpp"

namespace vorlatine {

std::string RenderError::message() const {
    switch (kind) {
        case NoSuchFrame:
            return "no such frame";
        case BadScale:
            return fmt::format("scale must be 1 to {}", max_render_scale);
        case OutsideCanvas:
            return "the rectangle reaches outside the canvas";
        case NoPixels:
            return "the image would have no pixels";
        case TooLarge:
            return "the image would be too large";
    }
    return {};
}

std::string RenderError::debug() const {
    switch (kind) {
        case NoSuchFrame:
            return "NoSuchFrame";
        case BadScale:
            return "BadScale";
        case OutsideCanvas:
            return "OutsideCanvas";
        case NoPixels:
            return "NoPixels";
        case TooLarge:
            return "TooLarge";
    }
    return {};
}

CellGeometry cell_geometry(const Font& font, CellShape shape) {
    CellGeometry geo{font.cell_width, font.cell_height, 0, 0, font.cell_width, font.cell_height};
    if (shape == CellShape::Square) {
        const std::uint32_t side = std::max(font.cell_width, font.cell_height);
        geo.width = side;
        geo.height = side;
        geo.glyph_x = (side - font.cell_width) / 2;
        geo.glyph_y = (side - font.cell_height) / 2;
    }
    return geo;
}

std::expected<RenderedImage, RenderError> render_cells(const Grid& grid, const Font& font, CellShape shape,
                                                       const Palette& palette, std::uint32_t scale) {
    if (scale < 1 || scale > max_render_scale) return std::unexpected(RenderError{RenderError::BadScale});
    const CellGeometry geo = cell_geometry(font, shape);
    const std::uint64_t width = std::uint64_t{grid.width} * geo.width * scale;
    const std::uint64_t height = std::uint64_t{grid.height} * geo.height * scale;
    if (width == 0 || height == 0) return std::unexpected(RenderError{RenderError::NoPixels});
    // Each side is tested alone first so that the product cannot overflow.
    if (width > max_render_pixels || height > max_render_pixels || width * height > max_render_pixels)
        return std::unexpected(RenderError{RenderError::TooLarge});
    // Every cell is read below; a grid that lacks some is a program fault, not a picture.
    if (grid.cells->size() != std::size_t{grid.width} * grid.height)
        broken_invariant("render_cells: the grid holds fewer or more cells than its size");

    const std::uint32_t cw = geo.width;
    const std::uint32_t ch = geo.height;
    const std::vector<std::int32_t> index_of = glyph_index_table(geo);

    RenderedImage image{std::vector<std::uint8_t>(width * height * 4), static_cast<std::uint32_t>(width),
                        static_cast<std::uint32_t>(height)};
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    const std::size_t segment_bytes = std::size_t{cw} * scale * 4;
    for (std::uint32_t cy = 0; cy < grid.height; ++cy) {
        for (std::uint32_t cx = 0; cx < grid.width; ++cx) {
            const CellPaint paint = cell_paint(grid.at(cx, cy), font, palette);
            if (!paint.shows_anything()) continue;
            std::uint8_t* block = image.rgba.data() + std::size_t{cy} * ch * scale * row_bytes + cx * segment_bytes;
            for (std::uint32_t py = 0; py < ch; ++py) {
                std::uint8_t* row = block + std::size_t{py} * scale * row_bytes;
                const std::int32_t* indexes = index_of.data() + std::size_t{py} * cw;
                for (std::uint32_t px = 0; px < cw; ++px) {
                    const RgbaPixel* color = pixel_color(paint, indexes[px]);
                    if (!color) continue;
                    std::uint8_t* run = row + std::size_t{px} * scale * 4;
                    for (std::uint32_t s = 0; s < scale; ++s) put_pixel(run + std::size_t{s} * 4, *color);
                }
                for (std::uint32_t r = 1; r < scale; ++r) std::memcpy(row + r * row_bytes, row, segment_bytes);
            }
        }
    }
    return image;
}

std::expected<RenderedImage, RenderError> render_frame(const Document& document, std::size_t frame,
                                                       std::uint32_t scale) {
    std::optional<Grid> cells = document.flatten_region(frame, 0, 0, document.width, document.height);
    if (!cells) return std::unexpected(RenderError{RenderError::NoSuchFrame});
    return render_cells(*cells, *document.font, document.cell_shape, document.palette, scale);
}

std::expected<RenderedImage, RenderError> render_region(const Document& document, std::size_t frame, CellRect rect,
                                                        CellShape shape, std::uint32_t scale) {
    if (frame >= document.frames.size()) return std::unexpected(RenderError{RenderError::NoSuchFrame});
    std::optional<Grid> cells = document.flatten_region(frame, rect.x, rect.y, rect.width, rect.height);
    if (!cells) return std::unexpected(RenderError{RenderError::OutsideCanvas});
    return render_cells(*cells, *document.font, shape, document.palette, scale);
}

}  // namespace vorlatine
