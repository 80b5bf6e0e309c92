/*
 * Steps PNG export jobs and decodes their output to compare it with what render_frame draws.
 * PngExportJob::create refuses bad input up front; after that a step reports its work, the
 * finished bytes or an error, and a job that has finished or failed gives only errors. run_job
 * drives a job to its end, checks its counters and keeps the work figures, which one test compares
 * with the pixels in each strip.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/png_decode.hpp"
#include "support/render_reference.hpp"
#include "vorlatine_io/export.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {
namespace {

using testing::decode_png;
using testing::DecodedPng;
using testing::png_chunk_types;
using Step = JobStep<std::vector<std::uint8_t>, PngExportError>;

// Width and height count cells, fw and fh the pixels of one cell. value() throws if a size is
// refused.
Shared<Document> blank_document(std::uint32_t width, std::uint32_t height, std::uint32_t fw, std::uint32_t fh) {
    return Shared<Document>(Document::create(width, height, Font::create(fw, fh).value()).value());
}

struct JobRun {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint64_t> work;  // of each Working step
};

// Steps the job to its end, checking the counters on the way.
JobRun run_job(PngExportJob& job) {
    JobRun run;
    for (;;) {
        // Each step, the last included, must add one to steps_done. A Working step has to leave it
        // below steps_total, and the Done step has to reach it.
        const std::uint32_t before = job.steps_done;
        Step step = job.step();
        EXPECT_EQ(job.steps_done, before + 1);
        if (step.is_working()) {
            run.work.push_back(step.work());
            EXPECT_LT(job.steps_done, job.steps_total);
            continue;
        }
        // The streamed message is evaluated only when the check fails, so error() is not asked of
        // a finished step.
        EXPECT_TRUE(step.is_done()) << step.error().message();
        // The check above does not leave the function, and a failed step has no result to take, so
        // the bytes stay empty.
        if (!step.is_done()) return run;
        EXPECT_EQ(job.steps_done, job.steps_total);
        run.bytes = std::move(step.result());
        return run;
    }
}

TEST(PngExport, DecodesToExactlyTheScaledFrameWithAlpha) {
    // A fixed seed gives the same documents on each run.
    std::mt19937 rng(21);
    for (CellShape shape : {CellShape::Native, CellShape::Square}) {
        for (std::uint32_t scale : {1u, 2u, 3u}) {
            const Document doc = testing::random_document(rng, 7, 5, 3, 5, shape);
            // Exporting frame 1 and not 0 would expose an export that ignored the frame number.
            auto job = PngExportJob::create(Shared<Document>(doc), 1, scale);
            ASSERT_TRUE(job) << job.error().message();
            const JobRun run = run_job(*job);
            DecodedPng png;
            ASSERT_TRUE(decode_png(run.bytes, png));
            const RenderedImage expected = render_frame(doc, 1, scale).value();
            EXPECT_EQ(png.header.width, expected.width);
            EXPECT_EQ(png.header.height, expected.height);
            EXPECT_EQ(png.header.bit_depth, 8);
            EXPECT_EQ(png.header.color_type, PNG_COLOR_TYPE_RGBA);
            EXPECT_EQ(png.header.interlace, PNG_INTERLACE_NONE);
            EXPECT_EQ(png.rgba, expected.rgba) << "scale " << scale;
            const std::vector<std::string> chunks = png_chunk_types(run.bytes);
            // Guards front and back below, and asks for at least one data chunk between the header
            // and the end.
            ASSERT_GE(chunks.size(), 3u);
            EXPECT_EQ(chunks.front(), "IHDR");
            EXPECT_EQ(chunks.back(), "IEND");
            for (std::size_t i = 1; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i], "IDAT");
        }
    }
}

TEST(PngExport, StripsAreWholeCellRowsOfAtMostHalfAMegapixel) {
    struct Case {
        std::uint32_t w, h, fw, fh, scale, rows_per_strip, steps_total;
    };
    // In the first case a cell row is 163,840 pixels, so three fit into a strip of 524,288. The 25
    // rows then make nine strips, and one closing step brings the total to 10. A row larger than a
    // strip still goes alone: four rows, four strips, five steps.
    const Case cases[] = {
        {80, 25, 8, 16, 4, 3, 10},   // a cell row is 2560 x 64 pixels
        {1024, 4, 64, 64, 1, 1, 5},  // a cell row alone is above the strip size
        {10, 1, 8, 8, 1, 1, 2},      // a single row
    };
    for (const Case& c : cases) {
        auto job = PngExportJob::create(blank_document(c.w, c.h, c.fw, c.fh), 0, c.scale);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->rows_per_strip, c.rows_per_strip);
        EXPECT_EQ(job->steps_total, c.steps_total);
        EXPECT_EQ(job->steps_done, 0u);
        const JobRun run = run_job(*job);
        ASSERT_EQ(run.work.size(), c.steps_total - 1);
        const std::uint64_t row_pixels = std::uint64_t{c.w} * c.fw * c.scale * c.fh * c.scale;
        // Of the steps, one closes the file and one draws the last strip; the others draw full
        // strips. For the first case that leaves 25 - 8 * 3 = 1 row.
        const std::uint64_t last_rows = c.h - (c.steps_total - 2) * c.rows_per_strip;
        for (std::size_t i = 0; i < run.work.size(); ++i) {
            const std::uint64_t pixels = row_pixels * (i + 1 < run.work.size() ? c.rows_per_strip : last_rows);
            // A strip's work is one and a half times its pixels: 491,520 pixels for three rows
            // count as 737,280, and the single last row as 245,760.
            EXPECT_EQ(run.work[i], pixels + pixels / 2) << i;
        }
    }
}

TEST(PngExport, StepsAfterTheEndSayTheExportAlreadyFinished) {
    auto job = PngExportJob::create(blank_document(3, 1, 4, 4), 0, 1);
    ASSERT_TRUE(job);
    EXPECT_TRUE(job->step().is_working());
    EXPECT_TRUE(job->step().is_done());
    for (int i = 0; i < 2; ++i) {
        Step after = job->step();
        ASSERT_TRUE(after.is_failed());
        EXPECT_EQ(after.error().message(), "the export already finished");
    }
}

TEST(PngExport, AStripThatCannotBeDrawnFailsTheJob) {
    // A cel smaller than the canvas cannot be composited.
    Document doc = Document::create(4, 2, Font::create(2, 2).value()).value();
    // The canvas is two cells high and this cel only one. create accepts the document, so the
    // error appears when the first strip is drawn.
    doc.cels[0] = Grid::create(4, 1);
    auto job = PngExportJob::create(Shared<Document>(doc), 0, 1);
    ASSERT_TRUE(job);
    Step failed = job->step();
    ASSERT_TRUE(failed.is_failed());
    EXPECT_EQ(failed.error().message(),
              "PNG encoding failed: the frame cannot be drawn: the rectangle reaches outside the canvas");
    // A failure uses the job up just as success does, so the first error is not repeated.
    EXPECT_EQ(job->step().error().message(), "the export already finished");
}

TEST(PngExport, RefusalsAreCheckedInTheOrderFrameScaleSize) {
    struct Case {
        Shared<Document> doc;
        std::size_t frame;
        std::uint32_t scale;
        const char* message;
    };
    // The first case has both a bad frame and a bad scale, and the frame is reported. For size,
    // 1024 x 1024 cells of 8 x 8 fit at scale 1 but hold four times the limit at scale 2, so a
    // lower scale is advised; cells of 16 x 8 are twice the limit already at scale 1, where no
    // scale can help.
    const Case cases[] = {
        {blank_document(4, 4, 8, 8), 1, 0, "no such frame"},
        {blank_document(4, 4, 8, 8), 0, 0, "scale must be 1 to 64"},
        {blank_document(4, 4, 8, 8), 0, 65, "scale must be 1 to 64"},
        {blank_document(1024, 1024, 8, 8), 0, 2, "the image would be too large; lower the scale"},
        {blank_document(1024, 1024, 16, 8), 0, 1,
         "the image would be too large even at scale 1; use a smaller canvas or font"},
        {blank_document(1024, 1024, 16, 8), 0, 64,
         "the image would be too large even at scale 1; use a smaller canvas or font"},
    };
    for (const Case& c : cases) {
        auto job = PngExportJob::create(c.doc, c.frame, c.scale);
        ASSERT_FALSE(job) << c.message;
        EXPECT_EQ(job.error().message(), c.message);
    }
    // Exactly 67,108,864 pixels pass: 8 cell rows of 8,192 x 8 pixels per strip.
    auto at_limit = PngExportJob::create(blank_document(1024, 1024, 8, 8), 0, 1);
    ASSERT_TRUE(at_limit) << at_limit.error().message();
    EXPECT_EQ(at_limit->rows_per_strip, 8u);
    // 1024 cell rows in strips of eight are 128 strips, and the closing step makes 129.
    EXPECT_EQ(at_limit->steps_total, 129u);
}

TEST(PngExport, SquareCellsExportWiderWithTheGlyphCentred) {
    Shared<Font> font = Font::create(2, 4).value();
    ASSERT_TRUE(Font::insert_glyph(font, 1, std::nullopt, Bitmap(8, 1)));
    Document doc = Document::create(1, 1, font).value();
    // The 2 x 4 cell widens to 4 x 4, with one empty column on each side of the glyph. At scale 2
    // the image is 8 pixels wide and the glyph covers columns 2 to 5.
    doc.cell_shape = CellShape::Square;
    doc.palette = {Rgb{9, 8, 7}};
    doc.cels[0].set(0, 0, Cell{CellGlyph{1, 0}, std::nullopt});
    auto job = PngExportJob::create(Shared<Document>(doc), 0, 2);
    ASSERT_TRUE(job);
    DecodedPng png;
    ASSERT_TRUE(decode_png(run_job(*job).bytes, png));
    ASSERT_EQ(png.header.width, 8u);
    ASSERT_EQ(png.header.height, 8u);
    // Reads the alpha bytes of the top row: the glyph is opaque, and without a background the
    // margins stay transparent.
    for (std::uint32_t x = 0; x < 8; ++x) EXPECT_EQ(png.rgba[x * 4 + 3], x >= 2 && x < 6 ? 255 : 0) << x;
}

// The widest image a legal document allows at the pixel limit: 1024 cells of a
// 64 x 1 font at scale 32 is 2,097,152 x 32 pixels, twice libpng's default
// width limit.
TEST(PngExportLargeMemory, TheWidestLegalImageIsEncoded) {
    Shared<Font> font = Font::create(64, 1).value();
    Bitmap stripes(64);
    // Stripes three pixels apart, in every third cell and over changing second colours, keep the
    // row uneven, so that shifted pixels would fail the comparison.
    for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = i % 3 == 0;
    ASSERT_TRUE(Font::insert_glyph(font, 1, std::nullopt, stripes));
    Document doc = Document::create(1024, 1, font).value();
    doc.palette = {Rgb{200, 10, 20}, Rgb{5, 6, 7}};
    for (std::int32_t x = 0; x < 1024; x += 3) doc.cels[0].set(x, 0, Cell{CellGlyph{1, 0}, x % 2});
    auto job = PngExportJob::create(Shared<Document>(doc), 0, 32);
    ASSERT_TRUE(job) << job.error().message();
    const JobRun run = run_job(*job);
    ASSERT_FALSE(run.bytes.empty());

    // Every row is the scale-1 row with each pixel repeated 32 times.
    const RenderedImage one = render_frame(doc, 0, 1).value();
    std::vector<std::uint8_t> expected_row;
    expected_row.reserve(std::size_t{one.width} * 32 * 4);
    for (std::uint32_t x = 0; x < one.width; ++x) {
        const std::uint8_t* pixel = one.rgba.data() + std::size_t{x} * 4;
        for (int s = 0; s < 32; ++s) expected_row.insert(expected_row.end(), pixel, pixel + 4);
    }
    testing::PngHeader header;
    // Holds one row of 8,388,608 bytes; the whole decoded image would take 32 times that, 256 MiB.
    std::vector<std::uint8_t> row(expected_row.size());
    std::uint32_t rows_seen = 0, rows_equal = 0;
    auto check = [&](std::uint32_t, const std::uint8_t* data) {
        // Two counts tell missing rows from rows with wrong pixels.
        ++rows_seen;
        rows_equal += std::memcmp(data, expected_row.data(), expected_row.size()) == 0;
    };
    ASSERT_TRUE(testing::decode_png_rows(&run.bytes, &header, row.data(), row.size(), &check));
    EXPECT_EQ(header.width, 2'097'152u);
    EXPECT_EQ(header.height, 32u);
    EXPECT_EQ(rows_seen, 32u);
    EXPECT_EQ(rows_equal, 32u);
}

}  // namespace
}  // namespace vorlatine
