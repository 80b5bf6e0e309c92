#include "vorlatine_render/reduced.hpp"

#include <algorithm>

#include "vorlatine_core/ceil_div.hpp"
#include "vorlatine_render/cell_paint.hpp"

namespace vorlatine {

namespace {

// One cell's contribution to a block: its glyph bitmap (null when it has no
// glyph that counts), its glyph colour and its background, 0 where it has none.
struct SampledCell {
    const std::uint8_t* glyph = nullptr;
    RgbaPixel glyph_color{};
    const RgbaPixel* background = nullptr;
    RgbaPixel background_color{};
};

// The part of one pixel row of a block that lies in one cell: the cell's
// column (from the first sampled column) and the bitmap columns of the span
// that lie on the glyph, [glyph_from, glyph_to), empty when none do.
struct RowSpan {
    std::uint32_t column = 0;
    std::uint32_t glyph_from = 0;
    std::uint32_t glyph_to = 0;
};

// The cells of the rows a reduced patch samples, composited and settled a
// row at a time as the blocks move down, so that no row is made twice and
// only the few rows one block spans are kept.
class SampledRows {
public:
    SampledRows(const Document& document, const std::vector<const Grid*>& visible, std::uint32_t first_column,
                std::uint32_t columns, std::uint32_t rows_kept)
        : document_(document),
          visible_(visible),
          first_column_(first_column),
          bitmaps_(*document.font, std::uint64_t{columns} * document.height),
          rows_(rows_kept, std::vector<SampledCell>(columns)),
          held_(rows_kept, none) {}

    const std::vector<SampledCell>& row(std::uint32_t row) {
        std::vector<SampledCell>& cells = rows_[row % rows_.size()];
        if (held_[row % rows_.size()] == row) return cells;
        held_[row % rows_.size()] = row;
        cel_rows(visible_, row, layer_rows_);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const CellPaint paint =
                cell_paint(composite_of(layer_rows_, first_column_ + i), bitmaps_, document_.palette);
            SampledCell& cell = cells[i];
            cell.glyph = paint.glyph;
            cell.glyph_color = paint.glyph_color;
            cell.background_color = paint.background;
            cell.background = paint.has_background ? &cell.background_color : nullptr;
        }
        return cells;
    }

private:
    static constexpr std::uint32_t none = 0xFFFFFFFF;
    const Document& document_;
    const std::vector<const Grid*>& visible_;
    std::uint32_t first_column_;
    GlyphBitmaps bitmaps_;
    std::vector<std::vector<SampledCell>> rows_;
    std::vector<std::uint32_t> held_;  // the cell row each slot holds
    std::vector<const Cell*> layer_rows_;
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
    if (c1 <= c0 || r1 <= r0) return std::unexpected(RenderError{RenderError::OutsideCanvas});
    const std::optional<std::vector<const Grid*>> visible = document.visible_cels(frame);
    if (!visible) return std::unexpected(RenderError{RenderError::OutsideCanvas});

    const std::uint64_t out_width = x1 - x0, out_height = y1 - y0;
    if (out_width * out_height > max_render_pixels) return std::unexpected(RenderError{RenderError::TooLarge});

    // Every scale-1 coordinate is below the frame's size, so 32 bits hold it.
    const std::uint32_t cell_w = geo.width, cell_h = geo.height;
    const std::uint32_t glyph_x = geo.glyph_x, glyph_y = geo.glyph_y;
    const std::uint32_t font_w = geo.font_width, font_h = geo.font_height;

    // The spans of each output column's blocks, the same in every output row:
    // worked out once, so the pixel loop divides nothing.
    std::vector<RowSpan> spans;
    std::vector<std::uint32_t> first_span;
    first_span.reserve(out_width + 1);
    for (std::uint64_t ox = x0; ox < x1; ++ox) {
        first_span.push_back(static_cast<std::uint32_t>(spans.size()));
        const auto bx1 = static_cast<std::uint32_t>(std::min(full_width, (ox + 1) * d));
        for (auto sx = static_cast<std::uint32_t>(ox * d); sx < bx1;) {
            const std::uint32_t column = sx / cell_w;
            const std::uint32_t cell_x = column * cell_w;
            const std::uint32_t end = std::min(bx1, cell_x + cell_w);
            const std::uint32_t from = std::max(sx - cell_x, glyph_x), to = std::min(end - cell_x, glyph_x + font_w);
            spans.push_back({static_cast<std::uint32_t>(column - c0), from < to ? from - glyph_x : 0,
                             from < to ? to - glyph_x : 0});
            sx = end;
        }
    }
    first_span.push_back(static_cast<std::uint32_t>(spans.size()));

    // A block spans at most d / cell height + 2 cell rows, and no more than the patch samples.
    SampledRows rows(document, *visible, static_cast<std::uint32_t>(c0), static_cast<std::uint32_t>(c1 - c0),
                     static_cast<std::uint32_t>(std::min(d / cell_h + 2, r1 - r0)));
    ReducedImage result{static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0),
                        RenderedImage{std::vector<std::uint8_t>(out_width * out_height * 4),
                                      static_cast<std::uint32_t>(out_width), static_cast<std::uint32_t>(out_height)}};
    std::uint8_t* out = result.image.rgba.data();
    // Each block row: its cells and the bitmap row it shows, or null off the glyph.
    struct BlockRow {
        const std::vector<SampledCell>* cells;
        std::size_t bitmap_row;
        bool on_glyph;
    };
    std::vector<BlockRow> block_rows;
    for (std::uint64_t oy = y0; oy < y1; ++oy) {
        block_rows.clear();
        const auto by1 = static_cast<std::uint32_t>(std::min(full_height, (oy + 1) * d));
        for (auto sy = static_cast<std::uint32_t>(oy * d); sy < by1; ++sy) {
            const std::uint32_t py = sy % cell_h;
            const bool on_glyph = py >= glyph_y && py - glyph_y < font_h;
            block_rows.push_back({&rows.row(sy / cell_h), on_glyph ? std::size_t{py - glyph_y} * font_w : 0, on_glyph});
        }
        for (std::uint64_t i = 0; i < out_width; ++i, out += 4) {
            // Any lit glyph pixel of the block wins, the first in row-major
            // order; else the first background met; else the pixel stays
            // transparent.
            const RgbaPixel* color = nullptr;
            const RgbaPixel* background = nullptr;
            for (const BlockRow& block_row : block_rows) {
                for (std::uint32_t k = first_span[i]; k < first_span[i + 1] && !color; ++k) {
                    const RowSpan& span = spans[k];
                    const SampledCell& cell = (*block_row.cells)[span.column];
                    if (cell.glyph && block_row.on_glyph) {
                        const std::uint8_t* bits = cell.glyph + block_row.bitmap_row;
                        for (std::uint32_t px = span.glyph_from; px < span.glyph_to; ++px)
                            if (bits[px] != 0) {
                                color = &cell.glyph_color;
                                break;
                            }
                    }
                    if (!background) background = cell.background;
                }
                if (color) break;
            }
            if (!color) color = background;
            if (color) put_pixel(out, *color);
        }
    }
    return result;
}

}  // namespace vorlatine
