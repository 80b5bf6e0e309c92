#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/gif_support.hpp"
#include "vorlatine_io/gif_export.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {
namespace {

using namespace testing;  // the GIF test helpers

// Every image equals the document's frame rendered at the scale: as the preview shows it, and as giflib's records
// compose, twice over, the second time on what the last image left, as a viewer that does not clear the screen
// between loops shows it.
void expect_exact_frames(const Document& doc, std::uint32_t scale) {
    auto out = run_export(doc, scale);
    ASSERT_TRUE(out) << out.error().message();
    auto shown = preview_frames(out->bytes, doc.frames.size());
    ASSERT_TRUE(shown) << shown.error().message();
    ASSERT_EQ(shown->size(), doc.frames.size());
    auto gif = slurp_gif(out->bytes);
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->images.size(), doc.frames.size());
    SlurpedGif twice = *gif;
    twice.images.insert(twice.images.end(), gif->images.begin(), gif->images.end());
    const std::vector<std::vector<std::uint8_t>> composed = composed_frames(twice);
    const std::size_t count = doc.frames.size();
    for (std::size_t f = 0; f < count; ++f) {
        auto expected = render_frame(doc, f, scale);
        ASSERT_TRUE(expected);
        EXPECT_TRUE((*shown)[f].canvas == expected->rgba) << "frame " << f << " at scale " << scale;
        EXPECT_TRUE(composed[f] == expected->rgba) << "frame " << f << " at scale " << scale << " by giflib";
        EXPECT_TRUE(composed[count + f] == expected->rgba) << "frame " << f << " at scale " << scale << ", looped";
    }
}

// A glyph font with a pattern, so that cells have glyph and background pixels.
Document glyph_document(CellShape shape, Palette palette, std::uint32_t frames) {
    Shared<Font> font = *Font::create(3, 5);
    EXPECT_TRUE(Font::insert_glyph(font, 1, U'a', Bitmap{1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0, 0}));
    const std::uint32_t w = 6, h = 4;
    std::vector<Grid> cels;
    std::vector<Frame> frame_list;
    const auto colors = static_cast<ColorId>(palette.size());
    for (std::uint32_t f = 0; f < frames; ++f) {
        Grid grid = Grid::create(w, h);
        for (std::uint32_t i = 0; i < w * h; ++i) {
            Cell cell;
            if ((i + f) % 3 != 0) cell.glyph = CellGlyph{1, (i * 7 + f) % colors};
            if ((i + 2 * f) % 4 != 0) cell.background = (i * 3 + f * 5) % colors;
            grid.set(static_cast<std::int32_t>(i % w), static_cast<std::int32_t>(i / w), cell);
        }
        cels.push_back(grid);
        frame_list.push_back(Frame{40});
    }
    return *Document::from_parts(w, h, shape, std::move(palette), font, {Layer{"Layer 1", true, false}},
                                 std::move(frame_list), {}, std::move(cels));
}

TEST(GifExactColors, FramesWithTransparencyAndGlyphsDecodeToTheirRendering) {
    for (CellShape shape : {CellShape::Native, CellShape::Square})
        for (std::uint32_t scale : {1u, 3u}) expect_exact_frames(glyph_document(shape, distinct_palette(9), 5), scale);
}

TEST(GifExactColors, ExactlyTwoHundredFiftySixColoursInOneGlobalTable) {
    // 16 x 16 pixels of 256 colours, black among them, moving one step each frame.
    std::vector<PixelFrame> frames;
    for (std::uint32_t f = 0; f < 3; ++f) {
        PixelFrame frame(256);
        for (std::uint32_t i = 0; i < 256; ++i) frame[i] = (i + f) % 256;
        frames.push_back(frame);
    }
    const Document doc = pixel_document(16, 16, distinct_palette(256), frames);
    expect_exact_frames(doc, 2);
    auto out = run_export(doc, 1);
    ASSERT_TRUE(out) << out.error().message();
    auto gif = slurp_gif(out->bytes);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->global_colors, 256);
    ASSERT_EQ(gif->images.size(), 3u);
    for (const auto& image : gif->images) EXPECT_EQ(image.local_colors, 0);
}

TEST(GifExactColors, ColoursChangingBetweenFramesBeyondOneTable) {
    // 200 colours per frame, 600 over the animation: each frame carries its own table.
    std::vector<PixelFrame> frames;
    for (std::uint32_t f = 0; f < 3; ++f) {
        PixelFrame frame(200);
        for (std::uint32_t i = 0; i < 200; ++i) frame[i] = f * 200 + i;
        frames.push_back(frame);
    }
    const Document doc = pixel_document(20, 10, distinct_palette(600), frames);
    expect_exact_frames(doc, 1);
    expect_exact_frames(doc, 2);
    auto out = run_export(doc, 1);
    ASSERT_TRUE(out) << out.error().message();
    auto gif = slurp_gif(out->bytes);
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->images.size(), 3u);
    for (const auto& image : gif->images) EXPECT_EQ(image.local_colors, 256);
}

TEST(GifExactColors, TransparencyWithTwoHundredFiftySixColoursMovesToLocalTables) {
    // 256 colours in all and one transparent pixel: the global table cannot hold both.
    PixelFrame first(256), second(256);
    for (std::uint32_t i = 0; i < 256; ++i) first[i] = i < 200 ? i : 0;
    for (std::uint32_t i = 0; i < 256; ++i) second[i] = 200 + i % 56;
    second[17] = std::nullopt;
    const Document doc = pixel_document(16, 16, distinct_palette(256), {first, second});
    expect_exact_frames(doc, 1);
    auto out = run_export(doc, 1);
    ASSERT_TRUE(out) << out.error().message();
    const std::vector<std::uint8_t>& bytes = out->bytes;
    ASSERT_GE(bytes.size(), 19u);
    // The screen still announces a table: the smallest one, two black entries.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 10, bytes.begin() + 19),
              (std::vector<std::uint8_t>{0x80, 0, 0, 0, 0, 0, 0, 0, 0}));
    auto gif = slurp_gif(bytes);
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->images.size(), 2u);
    EXPECT_EQ(gif->images[0].local_colors, 256);  // 200 colours
    EXPECT_EQ(gif->images[1].local_colors, 64);   // 56 colours and the transparent entry
    EXPECT_EQ(gif->images[1].control.TransparentColor, 56);
}

TEST(GifExactColors, OpaqueBlackStaysOpaqueBesideTheTransparentEntry) {
    // Black is entry 0 of the palette; the transparent entry is black as well.
    for (std::uint32_t colors : {2u, 300u}) {  // one global table, or local tables
        std::vector<PixelFrame> frames;
        for (std::uint32_t f = 0; f < 2; ++f) {
            PixelFrame frame(150);
            for (std::uint32_t i = 0; i < 150; ++i) frame[i] = (i + f) % colors;
            frame[3] = std::nullopt;
            frame[4] = 0;
            frames.push_back(frame);
        }
        const Document doc = pixel_document(15, 10, distinct_palette(colors), frames);
        expect_exact_frames(doc, 2);
    }
}

TEST(GifExactColors, PixelsLeftToWhatTheScreenShowsStayExact) {
    // Noise, then a few scattered pixels changing each frame: the images cover wide areas of which the screen
    // already shows most, so they leave those pixels transparent.
    std::vector<PixelFrame> frames = {noise_frame(30, 20, 16, 1)};
    for (std::uint32_t f = 1; f < 5; ++f) {
        PixelFrame frame = frames.back();
        for (std::size_t at : {std::size_t{f * 3}, std::size_t{599 - f * 5}, std::size_t{300 + f}})
            frame[at] = (*frame[at] + 1 + f) % 16;
        frames.push_back(frame);
    }
    const Document doc = pixel_document(30, 20, distinct_palette(16), frames);
    for (std::uint32_t scale : {1u, 2u, 4u}) expect_exact_frames(doc, scale);
    auto out = run_export(doc, 2);
    ASSERT_TRUE(out);
    auto gif = slurp_gif(out->bytes);
    ASSERT_TRUE(gif);
    for (std::size_t i = 1; i < gif->images.size(); ++i)
        EXPECT_NE(gif->images[i].control.TransparentColor, NO_TRANSPARENT_COLOR) << "image " << i;
}

TEST(GifExactColors, ShapesMovingOverTransparencyStayExact) {
    // A block of noise moving right and down and back over a transparent ground, beside a pixel that
    // comes and goes: pixels appear, change, stay and vanish.
    std::vector<PixelFrame> frames;
    const std::uint32_t width = 16, height = 12;
    const PixelFrame noise = noise_frame(5, 5, 7, 2);
    const std::uint32_t steps[] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (std::uint32_t f = 0; f < 8; ++f) {
        PixelFrame frame(std::size_t{width} * height);
        const std::uint32_t step = steps[f];
        for (std::uint32_t y = 0; y < 5; ++y)
            for (std::uint32_t x = 0; x < 5; ++x) frame[(y + step) * width + x + 2 * step] = noise[y * 5 + x];
        if (f % 3 != 2) frame[width * height - 1] = 7;
        frames.push_back(frame);
    }
    const Document doc = pixel_document(width, height, distinct_palette(8), frames);
    for (std::uint32_t scale : {1u, 3u}) expect_exact_frames(doc, scale);
}

TEST(GifExactColors, TooManyColoursFailWithTheirSentence) {
    struct Case {
        std::uint32_t colors;
        bool transparent_pixel;
        std::string message;
    };
    const Case cases[] = {
        {257, false, "GIF: too many colors for exact export: at most 256 colors per image"},
        {256, true, "GIF: too many colors for exact export: at most 255 opaque colors per image with transparency"},
    };
    for (const Case& c : cases) {
        PixelFrame frame(17 * 17, 0);
        for (std::uint32_t i = 0; i < c.colors; ++i) frame[i] = i;
        if (c.transparent_pixel) frame.back() = std::nullopt;
        const Document doc = pixel_document(17, 17, distinct_palette(c.colors), {frame});
        auto job = GifExportJob::create(Shared<Document>(doc), 1, true);
        ASSERT_TRUE(job);
        auto step = job->step();  // gathering colours overflows the global table without failing
        ASSERT_TRUE(step.is_working());
        step = job->step();
        ASSERT_TRUE(step.is_working());
        step = job->step();  // the image is written with the last step
        ASSERT_TRUE(step.is_failed());
        EXPECT_EQ(step.error(), (GifExportError{GifExportError::TooManyColors, c.transparent_pixel}));
        EXPECT_EQ(step.error().message(), c.message);
        step = job->step();
        ASSERT_TRUE(step.is_failed());
        EXPECT_EQ(step.error().message(), "GIF: export already finished");
    }
}

TEST(GifExportJob, RefusesScalesAndSizesOutsideTheLimits) {
    const Document small = pixel_document(4, 4, distinct_palette(2), {PixelFrame(16, 0)});
    for (std::uint32_t scale : {0u, 65u}) {
        auto job = GifExportJob::create(Shared<Document>(small), scale, true);
        ASSERT_FALSE(job);
        EXPECT_EQ(job.error().message(), "GIF: scale must be 1 to 64");
    }
    // An 8 x 16 font: at most 65,535 pixels a side and 16 Mi pixels in all.
    struct Case {
        std::uint32_t columns, rows, scale;
        bool fits;
    };
    const Case cases[] = {
        {1024, 1, 8, false},  // 65,536 pixels across
        {1024, 1, 7, true},   // 57,344 across
        {512, 256, 1, true},  // 4,096 x 4,096: exactly 16 Mi pixels
        {512, 257, 1, false}, {256, 128, 2, true},
    };
    Shared<Font> font = *Font::create(8, 16);
    for (const Case& c : cases) {
        auto job = GifExportJob::create(Shared<Document>(*Document::create(c.columns, c.rows, font)), c.scale, true);
        ASSERT_EQ(job.has_value(), c.fits) << c.columns << " x " << c.rows << " at " << c.scale;
        if (!c.fits)
            EXPECT_EQ(job.error().message(), "GIF: image too large; reduce the scale or canvas size");
        else
            EXPECT_EQ(std::uint64_t{job->width} * job->height,
                      std::uint64_t{c.columns} * 8 * c.rows * 16 * c.scale * c.scale);
    }
}

}  // namespace
}  // namespace vorlatine
