/*
 * Checks that thumbnails shrink to fit a box without ever being enlarged, and that each output
 * pixel copies one scale-1 pixel. Sizes are checked on blank documents, pixels on random ones
 * against the reference, and the refusals at the end include the order in which they are reported.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/render_reference.hpp"
#include "vorlatine_render/thumbnail.hpp"

namespace vorlatine {
namespace {

TEST(RenderThumbnail, FitsTheBoxKeepingAtLeastOnePixelPerSide) {
    struct Case {
        std::uint32_t cells_w, cells_h, fw, fh, box_w, box_h, out_w, out_h;
    };
    const Case cases[] = {
        {80, 25, 8, 16, 320, 200, 320, 200},  // 640 x 400 halves
        {25, 25, 8, 4, 320, 200, 200, 100},   // 200 x 100 is never enlarged
        {100, 1, 10, 10, 320, 200, 320, 3},   // 1000 x 10: the width limits
        {1, 1000, 10, 10, 320, 200, 1, 200},  // 10 x 10000: the height limits
    };
    // In the third case the width sets the factor 0.32, so the height of 10 becomes 3.2 and is cut
    // to 3. In the fourth the width would be 10 x 200 / 10000 = 0.2 and is raised to 1.
    for (const Case& c : cases) {
        Document doc = Document::create(c.cells_w, c.cells_h, Font::create(c.fw, c.fh).value()).value();
        auto image = render_thumbnail(doc, 0, c.box_w, c.box_h);
        ASSERT_TRUE(image) << image.error().message();
        EXPECT_EQ(image->width, c.out_w);
        EXPECT_EQ(image->height, c.out_h);
        EXPECT_EQ(image->rgba.size(), std::size_t{c.out_w} * c.out_h * 4);
    }
}

TEST(RenderThumbnail, SamplesTheNearestScaleOnePixel) {
    std::mt19937 rng(9);
    for (CellShape shape : {CellShape::Native, CellShape::Square}) {
        const Document doc = testing::random_document(rng, 7, 5, 5, 3, shape);
        const CellGeometry geo = cell_geometry(*doc.font, shape);
        const std::uint32_t w = 7 * geo.width, h = 5 * geo.height;
        // The boxes are an exact fit, one smaller both ways, a narrow one limited by width, and
        // one larger than the picture, which must give the same size as the exact fit.
        for (auto [bw, bh] : {std::pair{w, h}, {13u, 11u}, {4u, 50u}, {100u, 100u}}) {
            const RenderedImage image = render_thumbnail(doc, 1, bw, bh).value();
            RenderedImage expected = testing::blank_image(image.width, image.height);
            // The source position is w * i / image.width, rounded down. For w = 35 and an output
            // 13 wide, column 12 reads 420 / 13 = column 32, so the result stays inside the
            // picture.
            for (std::uint32_t j = 0; j < image.height; ++j)
                for (std::uint32_t i = 0; i < image.width; ++i)
                    testing::store(expected, i, j,
                                   testing::reference_pixel(doc, 1, shape, std::uint64_t{w} * i / image.width,
                                                            std::uint64_t{h} * j / image.height));
            EXPECT_EQ(image, expected) << bw << "x" << bh;
        }
    }
}

TEST(RenderThumbnail, Refusals) {
    Document doc = Document::create(4, 4, Font::create(8, 8).value()).value();
    struct Case {
        std::size_t frame;
        std::uint32_t bw, bh;
        const char* message;
    };
    // 1024 x 1024 cells of 64 x 64 pixels: 65,536 pixels per side, never enlarged.
    Document large = Document::create(1024, 1024, Font::create(64, 64).value()).value();
    for (const Case& c :
         {Case{1, 0, 0, "no such frame"}, Case{0, 0, 200, "the image would have no pixels"},
          Case{0, 320, 0, "the image would have no pixels"}, Case{0, 65536, 65536, "the image would be too large"},
          Case{0, 100000, 8193, "the image would be too large"}}) {
        // The small document is only 32 x 32 pixels and is never enlarged, so it cannot reach the
        // limit. Wide boxes use the large one: 100000 x 8193 fits it as 8193 x 8193, just above
        // the 8192 x 8192 allowed.
        auto image = render_thumbnail(c.bw > 320 ? large : doc, c.frame, c.bw, c.bh);
        ASSERT_FALSE(image) << c.message;
        EXPECT_EQ(image.error().message(), c.message);
    }
}

}  // namespace
}  // namespace vorlatine
