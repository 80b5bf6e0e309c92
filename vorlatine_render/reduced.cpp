#include "vorlatine_render/reduced.hpp"

#include <algorithm>

#include "vorlatine_render/cell_paint.hpp"

namespace vorlatine {

namespace {

std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0); }

// The cells a reduced patch samples, with their paint settled once.
struct SampledCells {
    std::uint64_t first_column = 0;
    std::uint64_t first_row = 0;
    std::uint64_t columns = 0;
    std::vector<CellPaint> paints;

    const CellPaint& at(std::uint64_t column, std::uint64_t row) const {
        return paints[(row - first_row) * columns + (column - first_column)];
    }
};

}  // namespace

std::expected<ReducedImage, RenderError> render_reduced(const Document& document, std::size_t frame, CellRect rect,
                                                        CellShape shape, std::uint32_t reduction) {
    if (reduction == 0) return std::unexpected(RenderError{RenderError::BadScale});
    const CellGeometry geo = cell_geometry(*document.font, shape);
    if (reduction == 1) {
        auto image = render_region(document, frame, rect, shape, 1);
        if (!image) return std::unexpected(image.error());
        return ReducedImage{rect.x * geo.width, rect.y * geo.height, std::move(*image)};
    }
    if (frame >= document.frames.size()) return std::unexpected(RenderError{RenderError::NoSuchFrame});
    if (rect.width == 0 || rect.height == 0 || std::uint64_t{rect.x} + rect.width > document.width ||
        std::uint64_t{rect.y} + rect.height > document.height)
        return std::unexpected(RenderError{RenderError::OutsideCanvas});

    // 64-bit throughout: a large reduction times an output coordinate passes 32 bits.
    const std::uint64_t d = reduction;
    const std::uint64_t cw = geo.width, ch = geo.height;
    const std::uint64_t full_width = document.width * cw, full_height = document.height * ch;
    const std::uint64_t x0 = rect.x * cw / d, x1 = ceil_div((std::uint64_t{rect.x} + rect.width) * cw, d);
    const std::uint64_t y0 = rect.y * ch / d, y1 = ceil_div((std::uint64_t{rect.y} + rect.height) * ch, d);

    // The output grid is aligned to the whole canvas, so edge blocks sample
    // cells beyond the rectangle.
    const std::uint64_t span_x_end = std::min(full_width, x1 * d), span_y_end = std::min(full_height, y1 * d);
    const std::uint64_t c0 = x0 * d / cw, c1 = span_x_end == 0 ? 1 : ceil_div(span_x_end, cw);
    const std::uint64_t r0 = y0 * d / ch, r1 = span_y_end == 0 ? 1 : ceil_div(span_y_end, ch);
    const std::optional<Grid> cells = document.flatten_region(
        frame, static_cast<std::uint32_t>(c0), static_cast<std::uint32_t>(r0),
        static_cast<std::uint32_t>(c1 > c0 ? c1 - c0 : 0), static_cast<std::uint32_t>(r1 > r0 ? r1 - r0 : 0));
    if (!cells) return std::unexpected(RenderError{RenderError::OutsideCanvas});

    const std::uint64_t out_width = x1 - x0, out_height = y1 - y0;
    if (out_width * out_height > max_render_pixels) return std::unexpected(RenderError{RenderError::TooLarge});

    SampledCells sampled{c0, r0, cells->width, {}};
    sampled.paints.reserve(cells->cells->size());
    GlyphBitmaps bitmaps(*document.font, cells->cells->size());
    for (const Cell& cell : *cells->cells) sampled.paints.push_back(cell_paint(cell, bitmaps, document.palette));
    const std::vector<std::int32_t> index_of = glyph_index_table(geo);

    // Any lit glyph pixel of the block wins, the first in row-major order; else
    // the first background met; else the pixel stays transparent. Every
    // scale-1 coordinate is below the frame's size, so 32 bits hold it.
    const std::uint32_t cell_w = geo.width, cell_h = geo.height;
    auto block_color = [&](std::uint32_t bx0, std::uint32_t bx1, std::uint32_t by0,
                           std::uint32_t by1) -> const RgbaPixel* {
        const RgbaPixel* background = nullptr;
        for (std::uint32_t sy = by0; sy < by1; ++sy) {
            const std::uint32_t row = sy / cell_h;
            const std::int32_t* indexes = index_of.data() + std::size_t{sy % cell_h} * cell_w;
            for (std::uint32_t sx = bx0; sx < bx1;) {
                const std::uint32_t column = sx / cell_w;
                const std::uint32_t cell_x = column * cell_w;
                const std::uint32_t span_end = std::min(bx1, cell_x + cell_w);
                const CellPaint& paint = sampled.at(column, row);
                if (paint.glyph)
                    for (std::uint32_t x = sx; x < span_end; ++x)
                        if (glyph_lit(paint, indexes[x - cell_x])) return &paint.glyph_color;
                if (!background && paint.has_background) background = &paint.background;
                sx = span_end;
            }
        }
        return background;
    };

    ReducedImage result{static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0),
                        RenderedImage{std::vector<std::uint8_t>(out_width * out_height * 4),
                                      static_cast<std::uint32_t>(out_width), static_cast<std::uint32_t>(out_height)}};
    std::uint8_t* out = result.image.rgba.data();
    for (std::uint64_t oy = y0; oy < y1; ++oy) {
        const auto by0 = static_cast<std::uint32_t>(oy * d);
        const auto by1 = static_cast<std::uint32_t>(std::min(full_height, (oy + 1) * d));
        for (std::uint64_t ox = x0; ox < x1; ++ox, out += 4) {
            const auto bx0 = static_cast<std::uint32_t>(ox * d);
            const auto bx1 = static_cast<std::uint32_t>(std::min(full_width, (ox + 1) * d));
            if (const RgbaPixel* color = block_color(bx0, bx1, by0, by1)) put_pixel(out, *color);
        }
    }
    return result;
}

}  // namespace vorlatine
