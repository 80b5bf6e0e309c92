/*
 * Checks the reduced renderer, in which each output pixel stands for a d x d block of scale-1
 * pixels and picks one of them instead of averaging. A plain reference scans each block pixel by
 * pixel, and a second reference lays those blocks out over the output rectangle. Random documents
 * are compared with it, and patches from random tilings are stitched together and compared with
 * one whole render. The last tests cover the order of refusals, the limit on output pixels and
 * reductions larger than the picture.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/render_reference.hpp"
#include "vorlatine_render/reduced.hpp"

namespace vorlatine {
namespace {

using testing::RefPixel;
using testing::Shows;

// One output pixel of the reduced frame: the first lit glyph pixel of its
// block in row-major order, else the first background pixel, else nothing.
RefPixel reference_block(const Document& doc, std::size_t frame, CellShape shape, std::uint32_t d, std::uint32_t ox,
                         std::uint32_t oy) {
    const CellGeometry geo = cell_geometry(*doc.font, shape);
    const std::uint32_t w = doc.width * geo.width, h = doc.height * geo.height;
    RefPixel background;
    // The minimum clips blocks that stick out past the picture. For a picture 15 pixels wide and d
    // = 2, block 7 reads column 14 only.
    for (std::uint32_t y = oy * d; y < std::min(h, (oy + 1) * d); ++y)
        for (std::uint32_t x = ox * d; x < std::min(w, (ox + 1) * d); ++x) {
            const RefPixel p = testing::reference_pixel(doc, frame, shape, x, y);
            // A lit glyph pixel ends the search at once, while a background is only remembered,
            // since a glyph pixel may still follow further on in the block.
            if (p.shows == Shows::Glyph) return p;
            if (p.shows == Shows::Background && background.shows == Shows::Nothing) background = p;
        }
    return background;
}

// Rounds the rectangle outward to whole blocks: the start down, the end up. Cell 1 of 3-pixel
// cells covers columns 3 to 5; with d = 2 that gives output columns 1 and 2. Block 1 also holds
// column 2, which belongs to the cell before, and reference_block reads it because it sees the
// whole document rather than the rectangle.
ReducedImage reference_reduced(const Document& doc, std::size_t frame, CellRect rect, CellShape shape,
                               std::uint32_t d) {
    const CellGeometry geo = cell_geometry(*doc.font, shape);
    const std::uint32_t x0 = rect.x * geo.width / d, y0 = rect.y * geo.height / d;
    const std::uint32_t x1 = ((rect.x + rect.width) * geo.width + d - 1) / d;
    const std::uint32_t y1 = ((rect.y + rect.height) * geo.height + d - 1) / d;
    ReducedImage out{x0, y0, testing::blank_image(x1 - x0, y1 - y0)};
    for (std::uint32_t y = y0; y < y1; ++y)
        for (std::uint32_t x = x0; x < x1; ++x)
            testing::store(out.image, x - x0, y - y0, reference_block(doc, frame, shape, d, x, y));
    return out;
}

TEST(RenderReduced, MatchesTheBlockReference) {
    std::mt19937 rng(5);
    struct Case {
        std::uint32_t w, h, fw, fh;
    };
    for (Case c : {Case{5, 4, 3, 5}, Case{6, 3, 8, 8}, Case{4, 6, 5, 2}}) {
        for (CellShape shape : {CellShape::Native, CellShape::Square}) {
            const Document doc = testing::random_document(rng, c.w, c.h, c.fw, c.fh, shape);
            // 100 is larger than each of these pictures in both directions, so the whole document
            // falls into one block.
            for (std::uint32_t d : {2u, 3u, 5u, 12u, 100u}) {
                for (int trial = 0; trial < 6; ++trial) {
                    auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
                    const std::uint32_t x = below(c.w), y = below(c.h);
                    // Braced initialisers are evaluated from left to right, so the two random
                    // draws happen in a fixed order and the rectangle is the same with each
                    // compiler.
                    const CellRect rect{x, y, 1 + below(c.w - x), 1 + below(c.h - y)};
                    auto reduced = render_reduced(doc, 1, rect, shape, d);
                    ASSERT_TRUE(reduced) << reduced.error().message();
                    EXPECT_EQ(*reduced, reference_reduced(doc, 1, rect, shape, d))
                        << "font " << c.fw << "x" << c.fh << " d " << d << " rect " << rect.x << "," << rect.y << " "
                        << rect.width << "x" << rect.height;
                }
            }
        }
    }
}

TEST(RenderReduced, PatchesOfAnyTilingComposeIntoTheWholeWithoutSeams) {
    std::mt19937 rng(17);
    const std::uint32_t w = 9, h = 7;
    for (CellShape shape : {CellShape::Native, CellShape::Square}) {
        const Document doc = testing::random_document(rng, w, h, 5, 3, shape);
        for (std::uint32_t d : {2u, 3u, 4u, 7u}) {
            const ReducedImage whole = render_reduced(doc, 0, {0, 0, w, h}, shape, d).value();
            ASSERT_EQ(whole.x, 0u);
            ASSERT_EQ(whole.y, 0u);
            for (int tiling = 0; tiling < 4; ++tiling) {
                // Random cuts between columns and between rows.
                std::vector<std::uint32_t> xs{0}, ys{0};
                for (std::uint32_t x = 1; x < w; ++x) {
                    if (rng() % 2) xs.push_back(x);
                }
                for (std::uint32_t y = 1; y < h; ++y) {
                    if (rng() % 2) ys.push_back(y);
                }
                xs.push_back(w);
                ys.push_back(h);
                RenderedImage stitched = testing::blank_image(whole.image.width, whole.image.height);
                std::vector<bool> covered(std::size_t{stitched.width} * stitched.height);
                for (std::size_t i = 0; i + 1 < xs.size(); ++i)
                    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
                        const CellRect rect{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                        // Tiles meet at cell borders, not block borders, so neighbouring patches
                        // can share output pixels. With 5-pixel cells, d = 2 and a cut after the
                        // first column, the left patch covers output columns 0 to 2 and the right
                        // one starts at 5 / 2 = 2.
                        const ReducedImage patch = render_reduced(doc, 0, rect, shape, d).value();
                        for (std::uint32_t py = 0; py < patch.image.height; ++py)
                            for (std::uint32_t px = 0; px < patch.image.width; ++px) {
                                const std::size_t at = std::size_t{patch.y + py} * stitched.width + patch.x + px;
                                // These bounds are asserted before the index is used, so a
                                // misplaced patch fails the test instead of writing outside the
                                // image.
                                ASSERT_LT(patch.x + px, stitched.width);
                                ASSERT_LT(patch.y + py, stitched.height);
                                // Overlapping edge pixels of neighbours must agree too.
                                for (int k = 0; k < 4; ++k) {
                                    const std::uint8_t v =
                                        patch.image.rgba[(std::size_t{py} * patch.image.width + px) * 4 + k];
                                    if (covered[at]) {
                                        ASSERT_EQ(stitched.rgba[at * 4 + k], v);
                                    }
                                    stitched.rgba[at * 4 + k] = v;
                                }
                                // Set only after all four channels are stored. Set any earlier,
                                // the remaining channels would be compared with the blank image.
                                covered[at] = true;
                            }
                    }
                // A gap over a transparent part would match the whole image unnoticed, so coverage
                // is checked separately.
                EXPECT_EQ(std::count(covered.begin(), covered.end(), false), 0);
                EXPECT_EQ(stitched, whole.image) << "d " << d;
            }
        }
    }
}

TEST(RenderReduced, ByOneIsTheRegionAtItsPixelPosition) {
    std::mt19937 rng(2);
    const Document doc = testing::random_document(rng, 5, 4, 3, 4, CellShape::Native);
    const CellRect rect{2, 1, 3, 2};
    const ReducedImage reduced = render_reduced(doc, 0, rect, CellShape::Square, 1).value();
    // The shape passed in is Square, so the 3 x 4 cells count as 4 x 4 and column 2 starts at
    // pixel 8. The document's own Native shape would give 6.
    EXPECT_EQ(reduced.x, 8u);
    EXPECT_EQ(reduced.y, 4u);
    EXPECT_EQ(reduced.image, render_region(doc, 0, rect, CellShape::Square, 1).value());
}

TEST(RenderReduced, GlyphPixelAnywhereInTheBlockWinsAndTheFirstBackgroundChooses) {
    // Two 2 x 2 cells side by side, reduced by 4: one block covers both.
    Shared<Font> font = Font::create(2, 2).value();
    // Glyph 1 lights only its last pixel; glyph 2 lights none, so a cell using it shows its
    // background throughout.
    ASSERT_TRUE(Font::insert_glyph(font, 1, std::nullopt, {0, 0, 0, 1}));
    ASSERT_TRUE(Font::insert_glyph(font, 2, std::nullopt, {0, 0, 0, 0}));
    Document doc = Document::create(2, 1, font).value();
    doc.palette = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    // Returns the first four bytes of the output. At d = 4 the 4 x 2 picture fits in one block, so
    // they are the whole image.
    auto only_pixel = [&](std::uint32_t d) {
        const ReducedImage r = render_reduced(doc, 0, {0, 0, 2, 1}, CellShape::Native, d).value();
        return std::vector<std::uint8_t>(r.image.rgba.begin(), r.image.rgba.begin() + 4);
    };

    doc.cels[0].set(0, 0, Cell{CellGlyph{2, 0}, 1});
    // The lit pixel is the very last one of the block, behind backgrounds of both cells, and must
    // still win with palette entry 2.
    doc.cels[0].set(1, 0, Cell{CellGlyph{1, 2}, 0});
    EXPECT_EQ(only_pixel(4), (std::vector<std::uint8_t>{3, 3, 3, 255})) << "bottom-right lit pixel";

    // With no pixel lit, the left cell's background, entry 1, comes first and beats entry 0 on the
    // right.
    doc.cels[0].set(1, 0, Cell{CellGlyph{2, 2}, 0});
    EXPECT_EQ(only_pixel(4), (std::vector<std::uint8_t>{2, 2, 2, 255})) << "first background in row-major order";

    doc.cels[0].set(0, 0, Cell{});
    doc.cels[0].set(1, 0, Cell{});
    EXPECT_EQ(only_pixel(4), (std::vector<std::uint8_t>{0, 0, 0, 0})) << "nothing drawn";
}

TEST(RenderReduced, Refusals) {
    std::mt19937 rng(4);
    const Document doc = testing::random_document(rng, 4, 3, 2, 2, CellShape::Native);
    struct Case {
        std::size_t frame;
        CellRect rect;
        std::uint32_t d;
        const char* message;
    };
    // The first row breaks every rule and must report the reduction, and the next has a missing
    // frame and an empty rectangle and must report the frame. This order differs from
    // render_region, which checks the frame before the scale. The row with 0xFFFFFFFF has a y +
    // height that wraps to 1 in 32 bits.
    const Case cases[] = {
        {9, {0, 0, 0, 0}, 0, "scale must be 1 to 64"},
        {2, {0, 0, 0, 0}, 2, "no such frame"},
        {2, {0, 0, 1, 1}, 1, "no such frame"},
        {0, {0, 0, 0, 1}, 2, "the rectangle reaches outside the canvas"},
        {0, {3, 0, 2, 1}, 3, "the rectangle reaches outside the canvas"},
        {0, {0, 0xFFFFFFFF, 1, 2}, 2, "the rectangle reaches outside the canvas"},
        {0, {0, 0, 1, 0}, 1, "the rectangle reaches outside the canvas"},
    };
    for (const Case& c : cases) {
        auto reduced = render_reduced(doc, c.frame, c.rect, CellShape::Native, c.d);
        ASSERT_FALSE(reduced) << c.message;
        EXPECT_EQ(reduced.error().message(), c.message);
    }
}

TEST(RenderReduced, TheOutputIsHeldToThePixelLimit) {
    // 65,536 scale-1 pixels per side: halved it is still 2^30 pixels.
    const Document doc = Document::create(1024, 1024, Font::create(64, 64).value()).value();
    // At d = 1 the output would be 65,536 pixels per side, a product of 2^32 that wraps to 0 in 32
    // bits.
    for (std::uint32_t d : {1u, 2u}) {
        auto reduced = render_reduced(doc, 0, {0, 0, 1024, 1024}, CellShape::Native, d);
        ASSERT_FALSE(reduced) << d;
        EXPECT_EQ(reduced.error().message(), "the image would be too large") << d;
    }
    // 565 x 1024 cells of 29 x 16 pixels is 16,385 x 16,384; halved and
    // rounded up that is 8,193 x 8,192, one row of pixels above the limit.
    const Document just_over = Document::create(565, 1024, Font::create(29, 16).value()).value();
    // Rounding 16,385 / 2 down would give 8,192 x 8,192, exactly the limit, and the call would be
    // accepted. The refusal shows that the rounded-up size is the one measured.
    auto over = render_reduced(just_over, 0, {0, 0, 565, 1024}, CellShape::Native, 2);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().kind, RenderError::TooLarge);
}

TEST(RenderReduced, HugeReductionGivesOnePixel) {
    std::mt19937 rng(8);
    const Document doc = testing::random_document(rng, 3, 3, 4, 4, CellShape::Native);
    const ReducedImage r = render_reduced(doc, 0, {1, 1, 2, 2}, CellShape::Native, 0xFFFFFFFF).value();
    EXPECT_EQ(r.x, 0u);
    EXPECT_EQ(r.y, 0u);
    EXPECT_EQ(r.image.width, 1u);
    EXPECT_EQ(r.image.height, 1u);
    // The picture is 12 x 12 pixels, so 12 already puts all of it into one block, just as
    // 0xFFFFFFFF does. The reference gets the small number because its 32-bit rounding sum would
    // wrap with the large one. It takes the whole canvas because the single block reaches beyond
    // the rectangle asked for.
    EXPECT_EQ(r, reference_reduced(doc, 0, {0, 0, 3, 3}, CellShape::Native, 12));
}

}  // namespace
}  // namespace vorlatine
