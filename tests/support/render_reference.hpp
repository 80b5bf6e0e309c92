/*
 * Draws a region of a document the slow way, deciding each output pixel on its own from the
 * composited cell under it. reference_region maps an output pixel back to a scale-1 pixel of the
 * frame, reference_pixel says what shows there, and store writes that into an image that began
 * fully transparent. random_document makes input for such comparisons from the caller's generator,
 * so the order of its draws decides the document: adding or moving a draw changes what a given
 * seed yields.
 */
#pragma once
// A deliberately naive renderer, pixel by pixel through Document::composite_cell,
// and random documents that exercise every branch of the colour rule.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "vorlatine_core/document.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine::testing {

enum class Shows { Nothing, Background, Glyph };

// The colour has a meaning only when something shows; store does not read it otherwise.
struct RefPixel {
    Shows shows = Shows::Nothing;
    Rgb color;
};

// Scale-1 pixel (sx, sy) of a frame, straight from the colour rule.
inline RefPixel reference_pixel(const Document& doc, std::size_t frame, CellShape shape, std::uint32_t sx,
                                std::uint32_t sy) {
    const Font& font = *doc.font;
    const std::uint32_t fw = font.cell_width, fh = font.cell_height;
    // A square cell takes the longer side of the font's cell both ways: an 8 x 16 font gives 16 x
    // 16 cells.
    const std::uint32_t cw = shape == CellShape::Square ? std::max(fw, fh) : fw;
    const std::uint32_t ch = shape == CellShape::Square ? std::max(fw, fh) : fh;
    const std::optional<Cell> cell = doc.composite_cell(frame, sx / cw, sy / ch);
    if (!cell) return {};
    // The glyph is centred in its cell, so the position is signed and negative in the left or top
    // margin. With an 8 wide glyph in a 16 wide cell the margin is 4: column 2 gives -2, outside,
    // and column 4 gives 0. An odd difference leaves the extra pixel on the right or at the
    // bottom.
    const std::int64_t gx = std::int64_t{sx % cw} - (cw - fw) / 2;
    const std::int64_t gy = std::int64_t{sy % ch} - (ch - fh) / 2;
    if (cell->glyph && cell->glyph->color < doc.palette.size() && gx >= 0 && gx < fw && gy >= 0 && gy < fh) {
        // An id the font lacks and a zero in the bitmap both fall through to the background, as a
        // colour past the palette does above.
        if (const Glyph* g = font.glyph(cell->glyph->id); g && (*g->bitmap)[gx + gy * fw] != 0)
            return {Shows::Glyph, doc.palette[cell->glyph->color]};
    }
    if (cell->background && *cell->background < doc.palette.size())
        return {Shows::Background, doc.palette[*cell->background]};
    return {};
}

inline void store(RenderedImage& image, std::uint32_t x, std::uint32_t y, const RefPixel& p) {
    if (p.shows == Shows::Nothing) return;
    // Widened before multiplying, so that the offset into a large image does not wrap at 32 bits.
    std::uint8_t* at = &image.rgba[(std::size_t{y} * image.width + x) * 4];
    at[0] = p.color.r;
    at[1] = p.color.g;
    at[2] = p.color.b;
    at[3] = 255;
}

// The vector starts as zeros, so a pixel that nothing is stored to stays transparent, with alpha
// 0.
inline RenderedImage blank_image(std::uint32_t width, std::uint32_t height) {
    return RenderedImage{std::vector<std::uint8_t>(std::size_t{width} * height * 4), width, height};
}

// The cells of a rectangle at a scale, one pixel at a time.
inline RenderedImage reference_region(const Document& doc, std::size_t frame, CellRect rect, CellShape shape,
                                      std::uint32_t scale) {
    const CellGeometry geo = cell_geometry(*doc.font, shape);
    RenderedImage image = blank_image(rect.width * geo.width * scale, rect.height * geo.height * scale);
    // Dividing by the scale repeats a frame pixel as a block: at scale 3, columns 0 to 2 read the
    // same one.
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            store(image, x, y,
                  reference_pixel(doc, frame, shape, rect.x * geo.width + x / scale, rect.y * geo.height + y / scale));
    return image;
}

// Random font, palette and cels, with glyph ids missing from the font, colour
// ids past the palette, hidden layers and several frames.
inline Document random_document(std::mt19937& rng, std::uint32_t width, std::uint32_t height, std::uint32_t fw,
                                std::uint32_t fh, CellShape shape) {
    // A number from 0 to n - 1; n must be at least 1, or the subtraction wraps.
    auto pick = [&](std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng); };
    Shared<Font> font = Font::create(fw, fh).value();
    for (GlyphId id = 0; id < 5; ++id) {
        Bitmap bitmap(std::size_t{fw} * fh);
        for (auto& b : bitmap) b = pick(3) == 0 ? 0 : static_cast<std::uint8_t>(1 + pick(255));
        (void)Font::insert_glyph(font, id, std::nullopt, std::move(bitmap));
    }
    Document doc = Document::create(width, height, font).value();
    doc.cell_shape = shape;
    doc.palette.resize(6);
    for (std::size_t i = 0; i < doc.palette.size(); ++i)
        doc.palette[i] = Rgb{static_cast<std::uint8_t>(40 * i + 1), static_cast<std::uint8_t>(200 - 30 * i),
                             static_cast<std::uint8_t>(pick(256))};
    doc.layers = {Layer{"a", true, false}, Layer{"b", true, false}, Layer{"hidden", false, false}};
    doc.frames = {Frame{100}, Frame{100}};
    // The cels made with the document no longer fit the new layers and frames; one grid for each
    // pair replaces them, 3 x 2 = 6.
    doc.cels.clear();
    for (std::size_t i = 0; i < doc.layers.size() * doc.frames.size(); ++i) {
        Grid g = Grid::create(width, height);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                Cell c;
                if (pick(3) != 0) c.glyph = CellGlyph{pick(7), pick(8)};  // ids 5, 6 unknown; colours 6, 7 past
                if (pick(3) == 0) c.background = pick(8);
                g.set(x, y, c);
            }
        doc.cels.push_back(std::move(g));
    }
    return doc;
}

}  // namespace vorlatine::testing
