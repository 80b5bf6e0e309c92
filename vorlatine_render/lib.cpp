/*
 * Turns cells into RGBA pixels, either from a finished grid or by compositing a frame's cels row
 * by row. The entry points that draw into a caller's image make their checks first, then size the
 * buffer, then let a row painter fill it from top to bottom. Colours and bitmaps are settled once
 * per cell into packed words, so the pixel loops only copy words. The variants that return an
 * image wrap the drawing ones around a fresh buffer. Sizing must come after the checks and before
 * painting, since the painter takes its row length from the image.
 */
#include "vorlatine_render/lib.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "vorlatine_core/invariant.hpp"
#include "vorlatine_render/cell_paint.hpp"

namespace vorlatine {

ErrorText RenderError::describe() const {
    switch (kind) {
        case NoSuchFrame:
            return {"no such frame", "NoSuchFrame"};
        case BadScale:
            return {fmt::format("scale must be 1 to {}", max_render_scale), "BadScale"};
        case OutsideCanvas:
            return {"the rectangle reaches outside the canvas", "OutsideCanvas"};
        case NoPixels:
            return {"the image would have no pixels", "NoPixels"};
        case TooLarge:
            return {"the image would be too large", "TooLarge"};
    }
    return {};
}

CellGeometry cell_geometry(const Font& font, CellShape shape) {
    // Outside the square shape the cell is exactly the glyph's size, with no margin.
    CellGeometry geo{font.cell_width, font.cell_height, 0, 0, font.cell_width, font.cell_height};
    if (shape == CellShape::Square) {
        const std::uint32_t side = std::max(font.cell_width, font.cell_height);
        geo.width = side;
        geo.height = side;
        // The division rounds down, so an odd leftover pixel lands on the right or bottom: a 5 x 8
        // font gives side 8 and glyph_x 1, leaving 2 pixels on the right.
        geo.glyph_x = (side - font.cell_width) / 2;
        geo.glyph_y = (side - font.cell_height) / 2;
    }
    return geo;
}

namespace {

// One cell as its pixels are written: both colours packed (a background of 0
// is transparent) and the glyph's bitmap, null when no glyph pixel can light.
struct PaintedCell {
    const std::uint8_t* glyph = nullptr;
    std::uint32_t glyph_color = 0;
    // 0 cannot be mistaken for a palette colour, because opaque() sets alpha to 255 and so even
    // black packs to a nonzero word.
    std::uint32_t background = 0;
};

// Without a glyph the packed glyph colour is just 0, and paint_line never reads it because it
// tests the bitmap pointer first.
PaintedCell painted(const Cell& cell, GlyphBitmaps& bitmaps, const Palette& palette) {
    const CellPaint paint = cell_paint(cell, bitmaps, palette);
    return PaintedCell{paint.glyph, packed(paint.glyph_color), paint.has_background ? packed(paint.background) : 0};
}

// The checks of render_cells for a grid of the given size: the image's width
// and height in pixels.
std::expected<std::pair<std::uint32_t, std::uint32_t>, RenderError> image_size(std::uint64_t columns,
                                                                               std::uint64_t rows,
                                                                               const CellGeometry& geo,
                                                                               std::uint32_t scale) {
    if (scale < 1 || scale > max_render_scale) return std::unexpected(RenderError{RenderError::BadScale});
    // The sides are worked out in 64 bits: 80 columns of 8 pixels at scale 2 make 1280.
    const std::uint64_t width = columns * geo.width * scale;
    const std::uint64_t height = rows * geo.height * scale;
    // The scale is at least 1 here, so a zero side comes from an empty grid or a font without
    // extent.
    if (width == 0 || height == 0) return std::unexpected(RenderError{RenderError::NoPixels});
    // Each side is tested alone first so that the product cannot overflow.
    if (width > max_render_pixels || height > max_render_pixels || width * height > max_render_pixels)
        return std::unexpected(RenderError{RenderError::TooLarge});
    // Both sides are at most max_render_pixels by now, so the narrowing loses nothing. The limit
    // itself is allowed: 8192 x 8192 is exactly 0x4000000 pixels and passes, one more column is
    // refused.
    return std::pair{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

// Writes the same pixel count times. Copying the word's bytes keeps the R, G, B, A order that
// packed() took from memory, whatever the machine's byte order.
void put_words(std::uint8_t* at, std::uint32_t count, std::uint32_t word) {
    for (std::uint32_t k = 0; k < count; ++k) std::memcpy(at + std::size_t{k} * 4, &word, 4);
}

// One glyph row at scale 1: the glyph colour where a bitmap pixel is on, else
// the background. In blocks of four pixels of fixed size, which the compiler
// turns into a few vector instructions each.
void put_glyph_row(std::uint8_t* out, const std::uint8_t* bits, std::uint32_t count, std::uint32_t on,
                   std::uint32_t off) {
    const std::uint32_t flip = on ^ off;
    // Chooses without a branch: a lit pixel turns 1 into a mask of all ones, and off ^ flip gives
    // on; an unlit one gives a zero mask and leaves off. With on 1100 and off 1010, flip is 0110
    // and 1010 ^ 0110 is 1100 again.
    const auto word = [&](std::uint32_t k) { return off ^ (flip & (0u - std::uint32_t{bits[k] != 0})); };
    std::uint32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const std::uint32_t words[4] = {word(k), word(k + 1), word(k + 2), word(k + 3)};
        std::memcpy(out + std::size_t{k} * 4, words, sizeof words);
    }
    // The pixels left over when the width is no multiple of four: for 10 pixels the blocks cover 0
    // to 7 and this loop 8 and 9.
    for (; k < count; ++k) {
        const std::uint32_t one = word(k);
        std::memcpy(out + std::size_t{k} * 4, &one, 4);
    }
}

// Draws rows of cells into an image, one pixel row at a time from left to
// right, so the image is written front to back. Every pixel is written,
// transparent ones included, so a reused image needs no clearing first.
class RowPainter {
public:
    // Keeps a reference to the image, which must outlive the painter and have its final size
    // before paint() is called.
    RowPainter(const CellGeometry& geo, std::uint32_t scale, RenderedImage& image)
        : geo_(geo), scale_(scale), image_(image) {}

    // The cells of cell row `row` of the image.
    void paint(std::uint32_t row, const std::vector<PaintedCell>& cells) {
        const std::size_t row_bytes = std::size_t{image_.width} * 4;
        // Cell row 3 with cells 16 pixels high at scale 2 starts at pixel row 96. The size_t comes
        // first so that the whole product is computed in that width.
        std::uint8_t* out = image_.rgba.data() + std::size_t{row} * geo_.height * scale_ * row_bytes;
        for (std::uint32_t py = 0; py < geo_.height; ++py) {
            // The line must be complete before it is copied, so the cells passed in have to fill
            // the image's width exactly.
            paint_line(py, cells, out);
            // A scaled pixel row is the same row again.
            for (std::uint32_t r = 1; r < scale_; ++r) std::memcpy(out + r * row_bytes, out, row_bytes);
            out += scale_ * row_bytes;
        }
    }

private:
    // Pixel row py of every cell, each pixel `scale` times.
    void paint_line(std::uint32_t py, const std::vector<PaintedCell>& cells, std::uint8_t* out) const {
        // The first test guards the subtraction, which would wrap around for a py above the glyph.
        const bool on_glyph = py >= geo_.glyph_y && py - geo_.glyph_y < geo_.font_height;
        // Bitmaps hold one byte per pixel, so a row starts at its number times the font width:
        // with a 16 x 8 font in a square cell glyph_y is 4, and py 6 shows bitmap row 2 at offset
        // 32.
        const std::size_t bitmap_row = on_glyph ? std::size_t{py - geo_.glyph_y} * geo_.font_width : 0;
        const std::uint32_t left = geo_.glyph_x * scale_;
        // Whatever the left margin and the glyph leave over, so the three parts always add up to
        // cell_width.
        const std::uint32_t right = (geo_.width - geo_.glyph_x - geo_.font_width) * scale_;
        const std::uint32_t cell_width = geo_.width * scale_;
        const std::uint32_t font_width = geo_.font_width;
        for (const PaintedCell& cell : cells) {
            // Above or below the glyph, or without a bitmap, the cell's whole width is background;
            // a background of 0 is written too, which overwrites old pixels.
            if (!on_glyph || !cell.glyph) {
                put_words(out, cell_width, cell.background);
                out += std::size_t{cell_width} * 4;
                continue;
            }
            const std::uint8_t* bits = cell.glyph + bitmap_row;
            if (left != 0) put_words(out, left, cell.background);
            out += std::size_t{left} * 4;
            if (scale_ == 1) {
                put_glyph_row(out, bits, font_width, cell.glyph_color, cell.background);
                out += std::size_t{font_width} * 4;
            } else {
                // At larger scales each bitmap pixel becomes a run of scale_ equal words; the
                // repetition downwards is left to paint().
                for (std::uint32_t k = 0; k < font_width; ++k) {
                    put_words(out, scale_, bits[k] ? cell.glyph_color : cell.background);
                    out += std::size_t{scale_} * 4;
                }
            }
            if (right != 0) put_words(out, right, cell.background);
            out += std::size_t{right} * 4;
        }
    }

    CellGeometry geo_;
    std::uint32_t scale_;
    RenderedImage& image_;
};

// Old pixel values may survive the resize, so the caller has to paint every cell row afterwards.
void size_image(RenderedImage& image, std::pair<std::uint32_t, std::uint32_t> size) {
    image.width = size.first;
    image.height = size.second;
    image.rgba.resize(std::size_t{size.first} * size.second * 4);
}

// A rectangle of the frame whose visible cels (topmost first) are given,
// composited row by row while it is drawn.
void paint_composite(const Document& document, const std::vector<const Grid*>& visible, CellRect rect, CellShape shape,
                     std::uint32_t scale, RenderedImage& image) {
    // The rectangle's cell count bounds the glyph lookups, which lets GlyphBitmaps decide whether
    // a direct table pays off.
    GlyphBitmaps bitmaps(*document.font, std::uint64_t{rect.width} * rect.height);
    RowPainter painter(cell_geometry(*document.font, shape), scale, image);
    // One row of settled cells, overwritten for each cell row, so memory grows with the
    // rectangle's width and not its height.
    std::vector<PaintedCell> cells(rect.width);
    std::vector<const Cell*> rows;
    for (std::uint32_t row = 0; row < rect.height; ++row) {
        // Image rows count from 0 but cels are read in canvas coordinates, hence the offset by
        // rect.y here and rect.x below. The callers have checked that the rectangle lies on the
        // canvas.
        cel_rows(visible, rect.y + row, rows);
        for (std::uint32_t column = 0; column < rect.width; ++column)
            cells[column] = painted(composite_of(rows, rect.x + column), bitmaps, document.palette);
        painter.paint(row, cells);
    }
}

}  // namespace

std::expected<void, RenderError> render_cells_into(const Grid& grid, const Font& font, CellShape shape,
                                                   const Palette& palette, std::uint32_t scale, RenderedImage& image) {
    const CellGeometry geo = cell_geometry(font, shape);
    const auto size = image_size(grid.width, grid.height, geo, scale);
    if (!size) return std::unexpected(size.error());
    // Every cell is read below; a grid that lacks some is a program fault, not a picture.
    if (grid.cells->size() != std::size_t{grid.width} * grid.height)
        broken_invariant("render_cells: the grid holds fewer or more cells than its size");

    // No refusal is possible from here on, which is what leaves a refused image untouched.
    size_image(image, *size);
    GlyphBitmaps bitmaps(font, grid.cells->size());
    RowPainter painter(geo, scale, image);
    std::vector<PaintedCell> cells(grid.width);
    for (std::uint32_t row = 0; row < grid.height; ++row) {
        for (std::uint32_t column = 0; column < grid.width; ++column)
            cells[column] = painted(grid.at(column, row), bitmaps, palette);
        painter.paint(row, cells);
    }
    return {};
}

std::expected<RenderedImage, RenderError> render_cells(const Grid& grid, const Font& font, CellShape shape,
                                                       const Palette& palette, std::uint32_t scale) {
    RenderedImage image;
    if (auto drawn = render_cells_into(grid, font, shape, palette, scale, image); !drawn)
        return std::unexpected(drawn.error());
    return image;
}

std::expected<void, RenderError> render_frame_into(const Document& document, std::size_t frame, std::uint32_t scale,
                                                   RenderedImage& image) {
    // The refusals of flattening the whole canvas come first.
    const std::optional<std::vector<const Grid*>> visible = document.visible_cels(frame);
    // An empty canvas is reported as a missing frame, and before the scale is looked at, so a bad
    // scale does not show up there.
    if (!visible || document.width == 0 || document.height == 0)
        return std::unexpected(RenderError{RenderError::NoSuchFrame});
    const auto size =
        image_size(document.width, document.height, cell_geometry(*document.font, document.cell_shape), scale);
    if (!size) return std::unexpected(size.error());
    size_image(image, *size);
    paint_composite(document, *visible, {0, 0, document.width, document.height}, document.cell_shape, scale, image);
    return {};
}

std::expected<RenderedImage, RenderError> render_frame(const Document& document, std::size_t frame,
                                                       std::uint32_t scale) {
    RenderedImage image;
    if (auto drawn = render_frame_into(document, frame, scale, image); !drawn) return std::unexpected(drawn.error());
    return image;
}

std::expected<void, RenderError> render_region_into(const Document& document, std::size_t frame, CellRect rect,
                                                    CellShape shape, std::uint32_t scale, RenderedImage& image) {
    if (frame >= document.frames.size()) return std::unexpected(RenderError{RenderError::NoSuchFrame});
    const std::optional<std::vector<const Grid*>> visible = document.visible_cels(frame);
    // Widened to 64 bits because x 4294967295 plus width 2 would wrap to 1 and pass as inside. An
    // empty rectangle is also refused here, as OutsideCanvas and not as NoPixels.
    if (!visible || rect.width == 0 || rect.height == 0 || std::uint64_t{rect.x} + rect.width > document.width ||
        std::uint64_t{rect.y} + rect.height > document.height)
        return std::unexpected(RenderError{RenderError::OutsideCanvas});
    const auto size = image_size(rect.width, rect.height, cell_geometry(*document.font, shape), scale);
    if (!size) return std::unexpected(size.error());
    size_image(image, *size);
    paint_composite(document, *visible, rect, shape, scale, image);
    return {};
}

std::expected<RenderedImage, RenderError> render_region(const Document& document, std::size_t frame, CellRect rect,
                                                        CellShape shape, std::uint32_t scale) {
    RenderedImage image;
    if (auto drawn = render_region_into(document, frame, rect, shape, scale, image); !drawn)
        return std::unexpected(drawn.error());
    return image;
}

}  // namespace vorlatine
