#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "io/gif_support.hpp"
#include "vorlatine_io/gif_export.hpp"

namespace vorlatine {
namespace {

using namespace testing;  // the GIF test helpers

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Checks that `file` is `head`, then image data in sub-blocks, then the trailer.
void expect_file_around_image_data(const Bytes& file, const Bytes& head) {
    ASSERT_GT(file.size(), head.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    std::size_t at = head.size();
    while (at < file.size() && file[at] != 0) at += file[at] + 1;
    ASSERT_EQ(at + 2, file.size()) << "one image's sub-blocks, the block terminator and the trailer";
    EXPECT_EQ(file[at + 1], 0x3B);
}

TEST(GifFileBytes, OneOpaqueLoopingFrame) {
    const Document doc = pixel_document(2, 1, {{255, 0, 0}, {0, 255, 0}}, {{0, 1}});
    auto out = run_export(doc, 1, true);
    ASSERT_TRUE(out);
    const Bytes head = concat({
        bytes_of("GIF89a"),
        {0x02, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00},  // 2 x 1, global table of 2 entries
        {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00},
        {0x21, 0xFF, 0x0B},
        bytes_of("NETSCAPE2.0"),
        {0x03, 0x01, 0x00, 0x00, 0x00},
        {0x21, 0xF9, 0x04, 0x04, 0x0A, 0x00, 0x00, 0x00},  // leave in place, 10 cs, no transparency
        {0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00},
        {0x02},  // LZW minimum code size
    });
    expect_file_around_image_data(out->bytes, head);
    EXPECT_FALSE(out->timing_adjusted);
    auto shown = preview_frames(out->bytes, 1);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), 1u);
    EXPECT_EQ((*shown)[0].canvas, (Bytes{255, 0, 0, 255, 0, 255, 0, 255}));
}

TEST(GifFileBytes, OneTransparentPlayOnceFrameAtScaleTwo) {
    const Document doc = pixel_document(2, 1, {{255, 0, 0}}, {{0, std::nullopt}});
    auto out = run_export(doc, 2, false);
    ASSERT_TRUE(out);
    const Bytes head = concat({
        bytes_of("GIF89a"),
        {0x04, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00},
        {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00},                          // red, then the transparent entry
        {0x21, 0xF9, 0x04, 0x09, 0x0A, 0x00, 0x01, 0x00},              // restore to background, transparent index 1
        {0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00},  // the opaque pixel only
        {0x02},
    });
    expect_file_around_image_data(out->bytes, head);
}

TEST(GifFileBytes, LoopingExtensionOnlyWhenLooping) {
    const Document doc = pixel_document(1, 1, {{9, 9, 9}}, {{0}, {std::nullopt}});
    const Bytes netscape = bytes_of("NETSCAPE2.0");
    for (bool looping : {true, false}) {
        auto out = run_export(doc, 1, looping);
        ASSERT_TRUE(out);
        const bool found =
            std::search(out->bytes.begin(), out->bytes.end(), netscape.begin(), netscape.end()) != out->bytes.end();
        EXPECT_EQ(found, looping);
        auto preview = GifPreview::create(Shared<Bytes>(out->bytes));
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->loops(), looping);
    }
}

struct WrittenImage {
    int left, top, width, height, disposal;
    bool operator==(const WrittenImage&) const = default;
};

std::vector<WrittenImage> written_images(const Document& doc, std::uint32_t scale) {
    std::vector<WrittenImage> images;
    auto out = run_export(doc, scale);
    if (!out) {
        ADD_FAILURE() << out.error().message();
        return images;
    }
    auto gif = slurp_gif(out->bytes);
    if (!gif) {
        ADD_FAILURE() << "giflib cannot read the export";
        return images;
    }
    for (const auto& i : gif->images) images.push_back({i.left, i.top, i.width, i.height, i.control.DisposalMode});
    return images;
}

TEST(GifImageArea, OpaqueFramesAfterTheFirstCoverOnlyTheChangedPixels) {
    const Document doc = pixel_document(40, 30, distinct_palette(3),
                                        {PixelFrame(1200, 1), one_pixel_differs(40, 30, 1, 7 * 40 + 13, 2)});
    EXPECT_EQ(written_images(doc, 3), (std::vector<WrittenImage>{{0, 0, 120, 90, 1}, {39, 21, 3, 3, 1}}));
}

TEST(GifImageArea, TheWholeImageStaysWhenTheChangedAreaDoesNotEncodeShorter) {
    // Two pixels of one colour and one pixel compress to the same two bytes.
    const Document doc = pixel_document(2, 1, distinct_palette(2), {{0, 1}, {0, 0}});
    EXPECT_EQ(written_images(doc, 1), (std::vector<WrittenImage>{{0, 0, 2, 1, 1}, {0, 0, 2, 1, 1}}));
}

TEST(GifImageArea, FramesWithTransparencyCoverTheirOpaquePixels) {
    PixelFrame two_pixels(100), empty(100);
    two_pixels[3 * 10 + 2] = 0;
    two_pixels[4 * 10 + 5] = 1;
    const Document doc = pixel_document(10, 10, distinct_palette(2), {two_pixels, empty});
    EXPECT_EQ(written_images(doc, 2), (std::vector<WrittenImage>{{4, 6, 8, 4, 2}, {0, 0, 2, 2, 2}}));
}

TEST(GifImageArea, WithTransparencyOnlyWhatVanishesGoesBackToTheBackground) {
    // A alone, then A and B, then B alone: only the second image must give A back.
    const std::size_t a = 1 * 8 + 1, b = 5 * 8 + 6;
    PixelFrame only_a(64), both(64), only_b(64);
    only_a[a] = both[a] = 0;
    both[b] = only_b[b] = 1;
    const Document doc = pixel_document(8, 8, distinct_palette(2), {only_a, both, only_b});
    EXPECT_EQ(written_images(doc, 2), (std::vector<WrittenImage>{
                                          {2, 2, 2, 2, 1},    // A, left in place
                                          {2, 2, 12, 10, 2},  // B, over an area that covers A too
                                          {12, 10, 2, 2, 2},  // the last image gives all back
                                      }));
}

TEST(GifImageArea, PixelsTheScreenShowsInsideTheAreaAreLeftTransparentWhenThatIsShorter) {
    // Two far pixels change over noise, then every pixel of a small block does.
    const PixelFrame noise = noise_frame(30, 20, 16, 3);
    PixelFrame corners = noise, block = noise;
    for (std::size_t at : {2 * 30 + 2, 17 * 30 + 27}) corners[at] = block[at] = (*noise[at] + 1) % 16;
    for (std::size_t y = 8; y < 11; ++y)
        for (std::size_t x = 10; x < 13; ++x) block[y * 30 + x] = (*corners[y * 30 + x] + 1) % 16;
    const Document doc = pixel_document(30, 20, distinct_palette(16), {noise, corners, block});
    EXPECT_EQ(written_images(doc, 1),
              (std::vector<WrittenImage>{{0, 0, 30, 20, 1}, {2, 2, 26, 16, 1}, {10, 8, 3, 3, 1}}));
    auto out = run_export(doc, 1);
    ASSERT_TRUE(out);
    auto gif = slurp_gif(out->bytes);
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->images.size(), 3u);
    EXPECT_EQ(gif->images[0].control.TransparentColor, NO_TRANSPARENT_COLOR);
    EXPECT_NE(gif->images[1].control.TransparentColor, NO_TRANSPARENT_COLOR);
    EXPECT_EQ(gif->images[2].control.TransparentColor, NO_TRANSPARENT_COLOR) << "every pixel of it changes";
}

TEST(GifExportJob, TakesTwoStepsPerFrameAndOneMoreThenRefuses) {
    // 2 x 2 pixels at scale 2: each step renders 4 scale-1 pixels, and writing an
    // image costs its 16 pixels plus 3 for each of its 4 scale-1 pixels.
    const Document doc =
        pixel_document(2, 2, distinct_palette(2), {PixelFrame(4, 0), PixelFrame(4, 0), PixelFrame(4, 1)});
    auto job = GifExportJob::create(Shared<Document>(doc), 2, true);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->steps_total, 7u);
    const std::uint64_t work[] = {
        4,
        4,
        4,               // gathering colours
        4,               // the first frame becomes the pending image
        4,               // the same picture only lengthens it
        4 + 16 + 3 * 4,  // a new picture: the pending image is written
    };
    for (std::uint32_t i = 1; i <= 6; ++i) {
        auto step = job->step();
        ASSERT_TRUE(step.is_working()) << i;
        EXPECT_EQ(job->steps_done, i);
        EXPECT_EQ(step.work(), work[i - 1]) << "step " << i;
    }
    auto done = job->step();
    ASSERT_TRUE(done.is_done());
    EXPECT_EQ(job->steps_done, 7u);
    auto again = job->step();
    ASSERT_TRUE(again.is_failed());
    EXPECT_EQ(again.error(), GifExportError{GifExportError::AlreadyFinished});
    EXPECT_EQ(job->steps_done, 7u);
}

}  // namespace
}  // namespace vorlatine
