// The averaging renderer against the box average of a scale-1 render, and its refusals.
#include "vorlatine_render/averaged.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/box_average.hpp"
#include "support/render_reference.hpp"

namespace vorlatine {
namespace {

// Draws all cells of one frame at scale 1. The result is dereferenced unchecked, so callers must
// name a frame that exists and a document whose picture is within the size limit.
RenderedImage whole(const Document& doc, std::size_t frame, CellShape shape) {
    return *render_region(doc, frame, {0, 0, doc.width, doc.height}, shape, 1);
}

TEST(RenderAveraged, EqualsTheBoxAverageOfTheScaleOnePicture) {
    std::mt19937 rng(7);
    struct Case {
        std::uint32_t w, h, fw, fh;
    };
    // Cells that the blocks divide evenly, cells that blocks straddle, and blocks larger than a cell.
    for (const Case c : {Case{6, 5, 8, 16}, Case{5, 4, 3, 5}, Case{7, 3, 9, 7}, Case{4, 6, 5, 2}}) {
        for (const CellShape shape : {CellShape::Native, CellShape::Square}) {
            const Document doc = testing::random_document(rng, c.w, c.h, c.fw, c.fh, shape);
            const RenderedImage full = whole(doc, 1, shape);
            // The reductions run from 1, where each block is a single pixel, to 40, which is wider
            // than some of these pictures. With 5 x 4 cells of 3 x 5 the native picture is 15 x
            // 20, so 40 leaves one pixel.
            for (const std::uint32_t d : {1u, 2u, 3u, 4u, 7u, 40u}) {
                const ReducedRect bounds = averaged_bounds(doc, shape, d);
                RenderedImage image{{1, 2, 3}, 9, 9};  // whatever it held before
                for (int trial = 0; trial < 5; ++trial) {
                    const auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
                    // Trial 0 keeps the full bounds; the later trials pick a random part. The
                    // image is declared outside this loop, so each later trial draws over the
                    // previous result, often of another size.
                    ReducedRect rect = bounds;
                    if (trial > 0) {
                        rect.x = below(bounds.width);
                        rect.y = below(bounds.height);
                        // The remainder is at least 1 because x is below the width, so the modulo
                        // never divides by zero and x + width stays within the bounds. With a
                        // width of 8 and x = 7, below(1) gives 0 and the width becomes 1.
                        rect.width = 1 + below(bounds.width - rect.x);
                        rect.height = 1 + below(bounds.height - rect.y);
                    }
                    ASSERT_TRUE(render_averaged_into(doc, 1, shape, d, rect, image).has_value());
                    ASSERT_EQ(image, testing::box_average(full, d, rect))
                        << "font " << c.fw << "x" << c.fh << " d " << d << " at " << rect.x << "," << rect.y << " "
                        << rect.width << "x" << rect.height;
                }
            }
        }
    }
}

TEST(RenderAveraged, DrawsIntoAPartOfALargerImageAndLeavesTheRestAsItWas) {
    std::mt19937 rng(11);
    const Document doc = testing::random_document(rng, 6, 5, 8, 16, CellShape::Native);
    for (const std::uint32_t d : {2u, 3u, 4u}) {
        // Leaves one reduced column free on each side. The picture is 48 x 80 pixels, so even at d
        // = 4 the bounds are 12 x 20 and rows 3 to 11 fit.
        const ReducedRect rect{1, 3, averaged_bounds(doc, CellShape::Native, d).width - 2, 9};
        RenderedImage alone;
        ASSERT_TRUE(render_averaged_into(doc, 0, CellShape::Native, d, rect, alone).has_value());
        // The target lies 5 columns from the left with 2 spare on the right, and 3 rows down with
        // 1 spare below, so a stray write on any side hits a 77.
        const std::uint32_t width = rect.width + 7, height = rect.height + 4, x = 5, y = 3;
        RenderedImage canvas{std::vector<std::uint8_t>(std::size_t{width} * height * 4, 77), width, height};
        ASSERT_TRUE(render_averaged_at(doc, 0, CellShape::Native, d, rect, canvas, x, y).has_value());
        for (std::uint32_t row = 0; row < height; ++row) {
            for (std::uint32_t column = 0; column < width; ++column) {
                const bool inside = column >= x && column < x + rect.width && row >= y && row < y + rect.height;
                for (std::uint32_t k = 0; k < 4; ++k) {
                    // The subtractions are unsigned and would wrap outside the rectangle, but the
                    // conditional evaluates them only when inside holds.
                    const std::uint8_t expected =
                        inside ? alone.rgba[((std::size_t{row} - y) * rect.width + column - x) * 4 + k] : 77;
                    ASSERT_EQ(canvas.rgba[(std::size_t{row} * width + column) * 4 + k], expected)
                        << "d " << d << " at " << column << "," << row;
                }
            }
        }
        // A rectangle that would reach past the image is refused and writes nothing.
        const RenderedImage before = canvas;
        // Starting at column 8, the rectangle ends at rect.width + 8, one column past the canvas
        // width of rect.width + 7.
        EXPECT_EQ(render_averaged_at(doc, 0, CellShape::Native, d, rect, canvas, x + 3, y).error().kind,
                  RenderError::OutsideCanvas);
        EXPECT_EQ(canvas, before);
    }
}

TEST(RenderAveraged, BlendsTransparentPixelsByCoverage) {
    // One lit pixel of four in a 2 x 2 glyph on no background: a quarter covered, in the glyph's own colour.
    Shared<Font> font = *Font::create(2, 2);
    static_cast<void>(Font::insert_glyph(font, 1, U'A', Bitmap{1, 0, 0, 0}));
    Document doc = *Document::create(1, 1, font);
    doc.cels[0].set(0, 0, Cell{CellGlyph{1, 3}, std::nullopt});
    RenderedImage image;
    ASSERT_TRUE(render_averaged_into(doc, 0, CellShape::Native, 2, {0, 0, 1, 1}, image).has_value());
    const Rgb c = doc.palette[3];
    // A quarter of 255 is 63.75, which rounds to 64. The three transparent pixels lower only the
    // alpha and do not darken the colour.
    EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{c.r, c.g, c.b, 64}));
    // The picture's edge: a block half past a 3-pixel-wide picture is at most half covered.
    Shared<Font> wide = *Font::create(3, 2);
    Document edge = *Document::create(1, 1, wide);
    edge.cels[0].set(0, 0, Cell{std::nullopt, ColorId{5}});
    // Block 1 spans columns 2 and 3, and column 3 does not exist. Two of four pixels are covered,
    // so the alpha is 127.5, rounded up to 128.
    ASSERT_TRUE(render_averaged_into(edge, 0, CellShape::Native, 2, {1, 0, 1, 1}, image).has_value());
    EXPECT_EQ(image.rgba[3], 128);
}

TEST(RenderAveraged, RefusesWhatLiesOutsideTheReducedPicture) {
    std::mt19937 rng(3);
    const Document doc = testing::random_document(rng, 5, 4, 3, 5, CellShape::Native);
    RenderedImage image{{9, 9, 9, 9}, 1, 1};
    const RenderedImage before = image;
    // The picture is 15 x 20 pixels, and 15 / 2 is rounded up so that the last column still gets a
    // block. This 8 is what makes x = 7 with width 2 a refusal below.
    EXPECT_EQ(averaged_bounds(doc, CellShape::Native, 2), (ReducedRect{0, 0, 8, 10}));
    EXPECT_EQ(render_averaged_into(doc, 0, CellShape::Native, 0, {0, 0, 1, 1}, image).error().kind,
              RenderError::BadScale);
    EXPECT_EQ(render_averaged_into(doc, 2, CellShape::Native, 2, {0, 0, 1, 1}, image).error().kind,
              RenderError::NoSuchFrame);
    EXPECT_EQ(render_averaged_into(doc, 0, CellShape::Native, 2, {7, 0, 2, 1}, image).error().kind,
              RenderError::OutsideCanvas);
    EXPECT_EQ(render_averaged_into(doc, 0, CellShape::Native, 2, {0, 0, 0, 1}, image).error().kind,
              RenderError::OutsideCanvas);
    // One comparison after all four refusals is enough: a write by any of them would have to be
    // undone by another to go unnoticed.
    EXPECT_EQ(image, before);
}

}  // namespace
}  // namespace vorlatine
