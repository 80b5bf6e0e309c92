/*
 * Checks scale-1-and-up rendering in two ways: random documents are compared with a slow
 * pixel-by-pixel reference, and tiny hand-made documents are compared with pictures written as
 * text. The hand-made ones come from a one-glyph font placed in a one-cell document with a red and
 * blue palette, and the result is turned into letters for comparison. The remaining tests pin down
 * the limits: which sizes, scales, frames and rectangles are refused, which refusal wins when
 * several apply, and that a refused call leaves a reused image untouched. Random generators have
 * fixed seeds, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/render_reference.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {
namespace {

using testing::random_document;
using testing::reference_region;

constexpr Rgb red{255, 0, 0};
constexpr Rgb blue{0, 0, 255};

// A one-glyph font whose bitmap is given row by row.
Shared<Font> font_of(std::uint32_t w, std::uint32_t h, Bitmap bitmap) {
    Shared<Font> font = Font::create(w, h).value();
    // EXPECT is needed here because the ASSERT macros return without a value and so compile only
    // in void functions. The glyph always gets identifier 1, which the cells in the tests below
    // rely on.
    EXPECT_TRUE(Font::insert_glyph(font, 1, U'x', std::move(bitmap)));
    return font;
}

// Replaces the palette with two entries, red at 0 and blue at 1, so any colour index from 2 up is
// past the palette. Only the first cel is filled, so tests render frame 0.
Document one_cell_document(Shared<Font> font, Cell cell, CellShape shape = CellShape::Native) {
    Document doc = Document::create(1, 1, std::move(font)).value();
    doc.cell_shape = shape;
    doc.palette = {red, blue};
    doc.cels[0].set(0, 0, cell);
    return doc;
}

// Pixels as text: '.' transparent, 'R' red, 'B' blue, '?' anything else.
std::string picture(const RenderedImage& image) {
    std::string out;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &image.rgba[(std::size_t{y} * image.width + x) * 4];
            // A transparent pixel must have all four bytes zero. One with alpha 0 but leftover
            // colour becomes '?' and fails the comparison.
            if (p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0)
                out += '.';
            else if (p[3] == 255 && p[0] == 255 && p[1] == 0 && p[2] == 0)
                out += 'R';
            else if (p[3] == 255 && p[0] == 0 && p[1] == 0 && p[2] == 255)
                out += 'B';
            else
                out += '?';
        }
        out += '\n';
    }
    return out;
}

TEST(RenderFrame, MatchesThePixelByPixelReference) {
    std::mt19937 rng(7);
    struct Case {
        std::uint32_t w, h, fw, fh;
    };
    for (Case c : {Case{1, 1, 1, 1}, Case{4, 3, 3, 5}, Case{5, 2, 5, 8}, Case{3, 4, 4, 4}, Case{2, 5, 7, 2}}) {
        for (CellShape shape : {CellShape::Native, CellShape::Square}) {
            // The generator is shared by all cases, so adding or reordering a case changes the
            // documents that later cases get.
            const Document doc = random_document(rng, c.w, c.h, c.fw, c.fh, shape);
            for (std::uint32_t scale : {1u, 2u, 3u}) {
                for (std::size_t frame : {0u, 1u}) {
                    auto image = render_frame(doc, frame, scale);
                    ASSERT_TRUE(image) << image.error().message();
                    EXPECT_EQ(*image, reference_region(doc, frame, {0, 0, c.w, c.h}, shape, scale))
                        << c.w << "x" << c.h << " font " << c.fw << "x" << c.fh << " square "
                        << (shape == CellShape::Square) << " scale " << scale << " frame " << frame;
                }
            }
        }
    }
}

TEST(RenderRegion, MatchesTheReferenceForEveryRectangleAndShape) {
    std::mt19937 rng(11);
    const Document doc = random_document(rng, 5, 4, 3, 6, CellShape::Native);
    for (CellShape shape : {CellShape::Native, CellShape::Square})
        for (std::uint32_t x = 0; x < 5; ++x)
            for (std::uint32_t y = 0; y < 4; ++y) {
                // The height works out as 4 - y; for y = 1 it is 1 + 4 - 1 - 1 = 3. Each rectangle
                // therefore starts at one of the 20 cells and runs to the bottom right corner of
                // the canvas.
                const CellRect rect{x, y, 5 - x, (y % 2) + 4 - y - (y % 2)};
                const std::uint32_t scale = 1 + (x + y) % 3;
                auto image = render_region(doc, 1, rect, shape, scale);
                ASSERT_TRUE(image) << image.error().message();
                EXPECT_EQ(*image, reference_region(doc, 1, rect, shape, scale)) << x << "," << y;
            }
}

TEST(RenderInto, ReusedImagesEqualNewRendersWhateverTheyHeld) {
    std::mt19937 rng(13);
    const Document doc = random_document(rng, 5, 4, 3, 6, CellShape::Square);
    // A reused image may be larger, smaller or full of other pixels.
    RenderedImage image{std::vector<std::uint8_t>(4096, 0xAB), 7, 3};
    // The scales go down and then up, and each round switches between a whole frame and a smaller
    // region, so the one image has to shrink and grow. At scale 2 the frame is 60 x 48 pixels and
    // the region 18 x 24.
    for (std::uint32_t scale : {2u, 1u, 3u}) {
        ASSERT_TRUE(render_frame_into(doc, 1, scale, image));
        EXPECT_EQ(image, render_frame(doc, 1, scale).value()) << "frame at scale " << scale;
        const CellRect rect{1, 1, 3, 2};
        // The document is Square but Native is passed, so the argument must decide the shape here,
        // while render_frame_into takes it from the document.
        ASSERT_TRUE(render_region_into(doc, 0, rect, CellShape::Native, scale, image));
        EXPECT_EQ(image, reference_region(doc, 0, rect, CellShape::Native, scale)) << "region at scale " << scale;
        // Here the renderer gets flattened cells, a font and a palette instead of a document, yet
        // must give the same pixels as the reference for frame 0.
        ASSERT_TRUE(render_cells_into(*doc.flatten_region(0, 0, 0, 5, 4), *doc.font, CellShape::Square, doc.palette,
                                      scale, image));
        EXPECT_EQ(image, reference_region(doc, 0, {0, 0, 5, 4}, CellShape::Square, scale))
            << "cells at scale " << scale;
    }
}

TEST(RenderInto, ARefusalLeavesTheImageAsItWas) {
    std::mt19937 rng(17);
    const Document doc = random_document(rng, 4, 3, 2, 2, CellShape::Native);
    const RenderedImage before{std::vector<std::uint8_t>(16, 7), 2, 2};
    RenderedImage image = before;
    // Each call breaks one rule: the random document has only frames 0 and 1, 65 is one above the
    // largest scale, and columns 3 and 4 pass the 4-cell width. The image is compared once, after
    // all three.
    EXPECT_EQ(render_frame_into(doc, 2, 1, image).error().kind, RenderError::NoSuchFrame);
    EXPECT_EQ(render_frame_into(doc, 0, 65, image).error().kind, RenderError::BadScale);
    EXPECT_EQ(render_region_into(doc, 0, {3, 0, 2, 1}, CellShape::Native, 1, image).error().kind,
              RenderError::OutsideCanvas);
    EXPECT_EQ(image, before);
}

TEST(RenderCells, GlyphIdentifiersFarApartAreFound) {
    // Identifiers this sparse are looked up in the font's map instead of a table.
    Shared<Font> font = Font::create(2, 1).value();
    ASSERT_TRUE(Font::insert_glyph(font, 3, std::nullopt, {1, 0}));
    ASSERT_TRUE(Font::insert_glyph(font, 4000000000u, std::nullopt, {0, 1}));
    Document doc = Document::create(3, 1, font).value();
    doc.palette = {red, blue};
    doc.cels[0].set(0, 0, Cell{CellGlyph{4000000000u, 0}, 1});
    doc.cels[0].set(1, 0, Cell{CellGlyph{3, 0}, std::nullopt});
    // Identifier 5 lies between the two that exist, so a lookup that settles for a neighbouring
    // glyph would show here.
    doc.cels[0].set(2, 0, Cell{CellGlyph{5, 0}, 1});
    // Two letters per cell: the far glyph lights its right pixel over blue (BR), glyph 3 lights
    // its left pixel over nothing (R.), and the missing glyph leaves only its blue background
    // (BB).
    EXPECT_EQ(picture(render_frame(doc, 0, 1).value()), "BRR.BB\n");
}

TEST(RenderCells, GlyphOverBackgroundAtScaleTwo) {
    // The last bitmap byte is 9 rather than 1: any value other than zero counts as lit, so the
    // bottom right quarter must be red.
    const Document doc = one_cell_document(font_of(2, 2, {1, 0, 0, 9}), Cell{CellGlyph{1, 0}, 1});
    EXPECT_EQ(picture(render_frame(doc, 0, 2).value()),
              "RRBB\n"
              "RRBB\n"
              "BBRR\n"
              "BBRR\n");
}

TEST(RenderCells, OffGlyphPixelsStayTransparentWithoutBackground) {
    const Document doc = one_cell_document(font_of(3, 1, {0, 1, 0}), Cell{CellGlyph{1, 1}, std::nullopt});
    const RenderedImage image = render_frame(doc, 0, 1).value();
    EXPECT_EQ(picture(image), ".B.\n");
    // The text picture already implies these bytes; spelling them out also checks the order red,
    // green, blue, alpha.
    EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0}));
}

TEST(RenderCells, CellsThatCannotBeShownShowLess) {
    struct Case {
        const char* what;
        Cell cell;
        const char* expected;
    };
    const Case cases[] = {
        {"unknown glyph shows only the background", Cell{CellGlyph{7, 0}, 1}, "BB\n"},
        {"glyph colour past the palette", Cell{CellGlyph{1, 2}, 1}, "BB\n"},
        {"background past the palette counts as none", Cell{CellGlyph{1, 0}, 2}, "R.\n"},
        {"neither glyph nor background", Cell{CellGlyph{9, 9}, 9}, "..\n"},
        {"empty cell", Cell{}, "..\n"},
    };
    for (const Case& c : cases) {
        // The glyph lights only its left pixel, so a letter pair tells the glyph and the
        // background apart: "R." is a glyph alone, "BB" a background alone.
        const Document doc = one_cell_document(font_of(2, 1, {1, 0}), c.cell);
        EXPECT_EQ(picture(render_frame(doc, 0, 1).value()), c.expected) << c.what;
    }
}

TEST(RenderCells, SquareCellsCentreTheGlyphWithTheOddPixelRight) {
    struct Case {
        std::uint32_t fw, fh, side, glyph_x, glyph_y;
    };
    // The side is the larger font dimension and the offset is half the difference, rounded down. A
    // 5 x 8 glyph in a side of 8 has 3 spare columns: 1 on the left and 2 on the right. For 6 x 3
    // the spare rows split the same way, 1 above and 2 below.
    for (Case c : {Case{8, 16, 16, 4, 0}, Case{5, 8, 8, 1, 0}, Case{6, 3, 6, 0, 1}, Case{4, 4, 4, 0, 0}}) {
        // With every glyph pixel lit and no background, the alpha channel alone shows where the
        // glyph box landed.
        Bitmap full(std::size_t{c.fw} * c.fh, 1);
        const Document doc =
            one_cell_document(font_of(c.fw, c.fh, full), Cell{CellGlyph{1, 0}, std::nullopt}, CellShape::Square);
        const RenderedImage image = render_frame(doc, 0, 1).value();
        ASSERT_EQ(image.width, c.side);
        ASSERT_EQ(image.height, c.side);
        for (std::uint32_t y = 0; y < c.side; ++y)
            for (std::uint32_t x = 0; x < c.side; ++x) {
                const bool inside = x >= c.glyph_x && x < c.glyph_x + c.fw && y >= c.glyph_y && y < c.glyph_y + c.fh;
                EXPECT_EQ(image.rgba[(std::size_t{y} * c.side + x) * 4 + 3], inside ? 255 : 0)
                    << c.fw << "x" << c.fh << " at " << x << "," << y;
            }
    }
}

TEST(RenderCells, ScaleLimits) {
    const Document doc = one_cell_document(font_of(8, 16, Bitmap(128, 1)), Cell{CellGlyph{1, 0}, std::nullopt});
    for (std::uint32_t scale : {0u, 65u}) {
        auto image = render_frame(doc, 0, scale);
        ASSERT_FALSE(image);
        EXPECT_EQ(image.error().message(), "scale must be 1 to 64");
    }
    // 64 is the largest scale accepted, and the single 8 x 16 cell becomes 512 x 1024 pixels.
    auto largest = render_frame(doc, 0, 64);
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->width, 512u);
    EXPECT_EQ(largest->height, 1024u);
}

TEST(RenderCellsLargeMemory, AcceptsExactly64MiPixelsAndRefusesOneRowMore) {
    Shared<Font> font = Font::create(8, 8).value();
    const Palette palette = {red};
    // 1024 x 1024 cells of 8 x 8 pixels is exactly 67,108,864 pixels.
    const Grid limit = Grid::create(1024, 1024);
    auto accepted = render_cells(limit, *font, CellShape::Native, palette, 1);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(std::uint64_t{accepted->width} * accepted->height, max_render_pixels);

    // One more row of cells gives 8192 x 8200 pixels, 65,536 above the limit.
    auto refused = render_cells(Grid::create(1024, 1025), *font, CellShape::Native, palette, 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "the image would be too large");
}

TEST(RenderCells, HugeGridsAreRefusedBeforeTheirSizeCanWrapAround) {
    // 2^26 cells of 64 pixels per side: each side is 2^32 pixels and their
    // product wraps to 0 in 64 bits. No cell is ever read.
    Shared<Font> font = Font::create(64, 64).value();
    // The grid claims 2^52 cells but holds none. The size check has to come before the check that
    // the cells are all there, since the latter ends the program, as the death test below shows.
    const Grid huge = Grid::from_cells({}, 1u << 26, 1u << 26);
    auto image = render_cells(huge, *font, CellShape::Native, {red}, 1);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error().kind, RenderError::TooLarge);
}

TEST(RenderCellsDeathTest, AGridWithoutAllItsCellsIsAProgramFault) {
    Shared<Font> font = Font::create(2, 2).value();
    const Grid short_of_cells = Grid::from_cells(std::vector<Cell>(3), 2, 2);
    // EXPECT_DEATH runs the call in a child process and matches its error output, so the abort
    // does not end the test run. The 2 x 2 grid is small enough to pass the size check and has 3
    // of its 4 cells.
    EXPECT_DEATH((void)render_cells(short_of_cells, *font, CellShape::Native, {red}, 1), "fewer or more cells");
}

TEST(RenderCells, EmptyGridHasNoPixels) {
    Shared<Font> font = Font::create(8, 8).value();
    // Either side being zero is enough for the refusal, so each is tried with the other at 3.
    for (auto [w, h] : {std::pair{0u, 3u}, {3u, 0u}}) {
        auto image = render_cells(Grid::create(w, h), *font, CellShape::Native, {red}, 1);
        ASSERT_FALSE(image);
        EXPECT_EQ(image.error().message(), "the image would have no pixels");
    }
}

TEST(RenderRegion, RefusesMissingFramesAndRectanglesOutsideTheCanvas) {
    std::mt19937 rng(3);
    const Document doc = random_document(rng, 4, 3, 2, 2, CellShape::Native);
    struct Case {
        std::size_t frame;
        CellRect rect;
        std::uint32_t scale;
        const char* message;
    };
    // The second row breaks three rules at once and must report the frame, which fixes that check
    // as the first. In the row with 0xFFFFFFFF, x + width wraps to 1 in 32 bits and would look as
    // if it fitted, so the bounds check must not rely on that sum.
    const Case cases[] = {
        {2, {0, 0, 1, 1}, 1, "no such frame"},
        {2, {0, 0, 0, 1}, 0, "no such frame"},
        {0, {0, 0, 0, 1}, 1, "the rectangle reaches outside the canvas"},
        {0, {0, 0, 1, 0}, 1, "the rectangle reaches outside the canvas"},
        {0, {0, 0, 5, 1}, 1, "the rectangle reaches outside the canvas"},
        {0, {1, 2, 1, 2}, 1, "the rectangle reaches outside the canvas"},
        {0, {0xFFFFFFFF, 0, 2, 1}, 1, "the rectangle reaches outside the canvas"},
        {0, {0, 0, 1, 1}, 0, "scale must be 1 to 64"},
    };
    for (const Case& c : cases) {
        auto image = render_region(doc, c.frame, c.rect, CellShape::Native, c.scale);
        ASSERT_FALSE(image) << c.message;
        EXPECT_EQ(image.error().message(), c.message);
    }
    auto missing = render_frame(doc, 2, 1);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "no such frame");
}

}  // namespace
}  // namespace vorlatine
