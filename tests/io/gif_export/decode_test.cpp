/*
 * Feeds GIF bytes to GifPreview and checks the canvas, delay, loop state and errors that come out.
 * The bytes are built by hand, come from a real export, or are one of these with some bytes
 * changed, so that a test can set a single field. GifPreview::create checks the size of the file
 * and of the screen, while the checks on an image wait until next_frame comes to it. next_frame
 * has three outcomes that the tests keep apart: true when a new canvas is composed, false at the
 * end of a play-once file, or an error.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "io/allocation_counter.hpp"
#include "io/gif_support.hpp"
#include "vorlatine_io/gif_export.hpp"
#include "vorlatine_io/gif_export/decode.hpp"

namespace vorlatine {
namespace {

using namespace testing;  // the GIF test helpers

using Bytes = std::vector<std::uint8_t>;

// Red, green, blue, white.
const Bytes four_colors = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
// RGBA pixels for the four table entries in order, so index 0 shows as R. NONE is a pixel that
// nothing has drawn on or that was cleared.
constexpr std::uint8_t R[4] = {255, 0, 0, 255}, G[4] = {0, 255, 0, 255}, B[4] = {0, 0, 255, 255},
                       NONE[4] = {0, 0, 0, 0};

// A file that does not open ends the test (GoogleTest reports the exception).
GifPreview open(Bytes bytes) {
    auto preview = GifPreview::create(Shared<Bytes>(std::move(bytes)));
    if (!preview) throw std::runtime_error("the preview does not open: " + preview.error().message());
    return std::move(*preview);
}

// True when the preview composed its next image; an error fails the test.
bool drew_next(GifPreview& preview) {
    auto next = preview.next_frame();
    if (!next) {
        // GoogleTest's fatal assertions need a void function, so the failure is recorded here, and
        // the false result lets the caller's ASSERT_TRUE stop the test.
        ADD_FAILURE() << next.error().message();
        return false;
    }
    return *next;
}

// The canvas as rows of pixels, each pixel one of R, G, B or NONE.
Bytes canvas_of(std::initializer_list<const std::uint8_t*> pixels) {
    Bytes out;
    for (const std::uint8_t* p : pixels) out.insert(out.end(), p, p + 4);
    return out;
}

Bytes shown(const GifPreview& preview) {
    const PreviewFrame frame = preview.frame();
    return Bytes(frame.canvas.begin(), frame.canvas.end());
}

// Every frame the preview shows, beside what giflib's own reader gives composed by the images' disposal.
void expect_frames_as_giflib_composes(const Bytes& file) {
    const auto gif = slurp_gif(file);
    ASSERT_TRUE(gif) << "giflib cannot read the file";
    const auto composed = composed_frames(*gif);
    // Asks for one frame beyond those composed. A longer answer is accepted, and the first
    // composed.size() canvases are compared.
    auto shown_frames = preview_frames(file, composed.size() + 1);
    ASSERT_TRUE(shown_frames) << shown_frames.error().message();
    ASSERT_GE(shown_frames->size(), composed.size());
    for (std::size_t i = 0; i < composed.size(); ++i)
        EXPECT_EQ((*shown_frames)[i].canvas, composed[i]) << "frame " << i;
}

TEST(GifPreview, ShowsEachFrameAsGiflibReadsIt) {
    // Transparent frames that give their area back to the background, opaque frames that cover only what
    // changed, and more colours than one table holds.
    std::vector<PixelFrame> clearing, covering, many_colors;
    for (std::uint32_t f = 0; f < 4; ++f) {
        PixelFrame frame(40 * 30);
        // In frame 0 the first transparent pixels are 0 to 6, in frame 1 they are 28 to 34, so
        // pixels that were drawn earlier have to vanish again.
        for (std::uint32_t i = 0; i < frame.size(); ++i)
            frame[i] = (i / 7 + f) % 5 == 0 ? std::nullopt : std::optional<ColorId>((i + f * 3) % 9);
        clearing.push_back(frame);
        covering.push_back(one_pixel_differs(40, 30, 2, 37 + f * 211, static_cast<ColorId>(3 + f)));
        PixelFrame colors(40 * 30);
        // A frame uses 250 colours, few enough for one table of 256, but the range moves by 150 a
        // frame: 0 to 249, then 150 to 399, and at last 450 to 699, which is why the palette has
        // 700.
        for (std::uint32_t i = 0; i < colors.size(); ++i) colors[i] = f * 150 + (i * 13) % 250;
        many_colors.push_back(colors);
    }
    for (const auto* frames : {&clearing, &covering, &many_colors}) {
        const Document doc = pixel_document(40, 30, distinct_palette(700), *frames);
        for (const std::uint32_t scale : {1u, 3u}) {
            auto out = run_export(doc, scale, false);
            ASSERT_TRUE(out) << out.error().message();
            expect_frames_as_giflib_composes(out->bytes);
        }
    }
}

TEST(GifPreview, InterlacedRowsTakeTheirPlacesPassByPass) {
    // One pixel a row, each row's index its place in the data; the descriptor then says interlaced.
    std::vector<std::uint8_t> table;
    // Entry i has green 2 * i, so the green byte on the canvas tells which index, and thus which
    // row of the data, was drawn there.
    for (std::uint8_t i = 0; i < 16; ++i) table.insert(table.end(), {i, std::uint8_t(i * 2), 7});
    for (const std::uint16_t height : {1, 2, 5, 10, 16}) {
        SCOPED_TRACE(height);
        TestImage image{.width = 1, .height = height};
        for (std::uint8_t row = 0; row < height; ++row) image.indices.push_back(row);
        Bytes file = build_gif(1, height, table, false, {image});
        // The signature, the screen descriptor, the global table and a graphic control extension
        // come before the image descriptor. With 16 entries of 3 bytes that puts it at 6 + 7 + 48
        // + 8 = 69.
        const std::size_t descriptor = 6 + 7 + table.size() + 8;
        ASSERT_EQ(file[descriptor], 0x2C);
        // Byte 9 of the image descriptor holds its flags, and 0x40 marks interlacing. The pixel
        // data stays as it was, so the same rows now belong in other places.
        file[descriptor + 9] |= 0x40;
        std::vector<std::uint8_t> order;  // the data's rows in the order of their places
        // For 10 rows this gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9: data row 2 belongs on canvas row 4,
        // where green must be 4. Small heights leave some passes empty.
        for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = first; y < height; y += step) order.push_back(static_cast<std::uint8_t>(y));
        GifPreview preview = open(file);
        ASSERT_TRUE(drew_next(preview));
        const Bytes canvas = shown(preview);
        for (std::size_t row = 0; row < order.size(); ++row)
            EXPECT_EQ(canvas[order[row] * 4 + 1], row * 2) << "row " << row << " of the data";
        expect_frames_as_giflib_composes(file);
    }
}

TEST(GifPreview, DelayIsCentisecondsTimesTenAndAtLeastTenMs) {
    GifPreview preview =
        open(build_gif(1, 1, four_colors, false, {{.indices = {0}, .delay_cs = 0}, {.indices = {1}, .delay_cs = 7}}));
    ASSERT_TRUE(drew_next(preview));
    EXPECT_EQ(preview.frame().delay_ms, 10u);
    ASSERT_TRUE(drew_next(preview));
    EXPECT_EQ(preview.frame().delay_ms, 70u);
}

TEST(GifPreview, RestoreToBackgroundClearsTheImageBeforeTheNextOneIsDrawn) {
    GifPreview preview =
        open(build_gif(3, 2, four_colors, false,
                       {{.width = 3, .height = 2, .indices = {0, 0, 0, 0, 0, 0}},
                        {.left = 0, .top = 0, .width = 2, .height = 1, .indices = {1, 1}, .disposal = 2},
                        {.left = 2, .top = 1, .width = 1, .height = 1, .indices = {2}}}));
    ASSERT_TRUE(drew_next(preview));
    ASSERT_TRUE(drew_next(preview));
    // The second image is still visible here, because its disposal takes effect when the next
    // image is composed. Its 2 x 1 area is then cleared to transparent, not given back the red
    // below it, and blue is added at the lower right.
    EXPECT_EQ(shown(preview), canvas_of({G, G, R, R, R, R}));
    ASSERT_TRUE(drew_next(preview));
    EXPECT_EQ(shown(preview), canvas_of({NONE, NONE, R, R, R, B}));
}

TEST(GifPreview, TransparentPixelsLetEarlierImagesShowThrough) {
    GifPreview preview =
        open(build_gif(3, 1, four_colors, false,
                       {{.width = 3, .indices = {0, 1, 2}}, {.width = 3, .indices = {3, 2, 3}, .transparent = 3}}));
    ASSERT_TRUE(drew_next(preview));
    ASSERT_TRUE(drew_next(preview));
    // Index 3 is transparent, so the outer pixels keep red and blue from the first image and just
    // the middle one changes, from green to blue.
    EXPECT_EQ(shown(preview), canvas_of({R, B, B}));
}

TEST(GifPreview, LoopingFileStartsOverOnAClearedCanvas) {
    GifPreview preview =
        open(build_gif(3, 1, four_colors, true,
                       {{.left = 0, .indices = {0}}, {.left = 1, .indices = {1}}, {.left = 2, .indices = {2}}}));
    EXPECT_TRUE(preview.loops());
    std::vector<Bytes> canvases;
    // With three images, calls 3 and 6 show the first image again. Without the clearing, canvas 3
    // would still have the green and blue pixels of the round before.
    for (int i = 0; i < 7; ++i) {
        auto next = preview.next_frame();
        ASSERT_TRUE(next && *next) << i;
        canvases.push_back(shown(preview));
    }
    EXPECT_EQ(canvases[2], canvas_of({R, G, B}));
    EXPECT_EQ(canvases[3], canvas_of({R, NONE, NONE}));
    EXPECT_EQ(canvases[4], canvases[1]);
    EXPECT_EQ(canvases[6], canvases[3]);
}

TEST(GifPreview, PlayOnceFileEndsAfterItsLastImageForGood) {
    GifPreview preview = open(build_gif(1, 1, four_colors, false, {{.indices = {0}}, {.indices = {1}}}));
    EXPECT_FALSE(preview.loops());
    EXPECT_TRUE(drew_next(preview));
    EXPECT_TRUE(drew_next(preview));
    // The end is a value of false, not an error. Repeated calls keep giving it, and the canvas
    // stays on the last image.
    for (int i = 0; i < 3; ++i) {
        auto next = preview.next_frame();
        ASSERT_TRUE(next);
        EXPECT_FALSE(*next);
    }
    EXPECT_EQ(shown(preview), canvas_of({G}));
}

// Little-endian u16 at a byte offset.
void patch_u16(Bytes& bytes, std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<std::uint8_t>(v);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

TEST(GifPreview, ScreenSizeOutsideTheLimitsIsRefusedBeforeTheCanvasIsMade) {
    const Bytes file = build_gif(4, 4, four_colors, false, {{.indices = {0}}});
    // Screen width and height stand at bytes 6 and 8, right after the signature. The largest area
    // taken is 4096 x 4096, or 16777216 pixels; 4097 x 4096 has 4096 too many. A zero side is
    // refused with the same message.
    const std::pair<std::uint16_t, std::uint16_t> sizes[] = {{0, 4}, {4, 0}, {4097, 4096}, {65535, 65535}};
    for (auto [w, h] : sizes) {
        Bytes patched = file;
        patch_u16(patched, 6, w);
        patch_u16(patched, 8, h);
        auto preview = GifPreview::create(Shared<Bytes>(patched));
        ASSERT_FALSE(preview) << w << " x " << h;
        EXPECT_EQ(preview.error().message(), "GIF: image too large or empty");
    }
    Bytes largest = file;
    patch_u16(largest, 6, 4096);
    patch_u16(largest, 8, 4096);
    EXPECT_TRUE(GifPreview::create(Shared<Bytes>(largest)));
}

TEST(GifPreview, AnImageOfMoreThan64MiBOfPixelsIsRefusedBeforeItIsDecoded) {
    // A one-pixel image whose descriptor is patched: its data cannot fill the
    // larger size, so only the limit can give the first error.
    const Bytes file = build_gif(1, 1, four_colors, false, {{.indices = {0}}});
    const std::size_t descriptor = 13 + 12 + 8;  // screen, table, graphic control extension
    ASSERT_EQ(file[descriptor], 0x2C);
    // The file opens for each of these sizes, since its screen stays 1 x 1. The patched fields are
    // the image's own width at byte 5 of the descriptor and its height at byte 7, which are
    // checked in next_frame.
    const std::pair<std::uint16_t, std::uint16_t> sizes[] = {{4097, 4096}, {65535, 65535}, {4096, 4096}};
    for (auto [w, h] : sizes) {
        Bytes patched = file;
        patch_u16(patched, descriptor + 5, w);
        patch_u16(patched, descriptor + 7, h);
        GifPreview preview = open(patched);
        auto next = preview.next_frame();
        ASSERT_FALSE(next) << w << " x " << h;
        // Starting in 64 bits keeps the product whole: 65535 x 65535 x 4 is 17179344900. For 4096
        // x 4096 it equals the limit exactly, which is allowed, so that image has to fail with a
        // different message.
        const bool over_limit = std::uint64_t{w} * h * 4 > 0x4000000;
        EXPECT_EQ(next.error().message() == "GIF: image exceeds the 64 MiB decoding limit", over_limit)
            << w << " x " << h << ": " << next.error().message();
    }
}

TEST(GifPreview, SmallerLimitsHoldTheScreenAndEachImageToTheirSizes) {
    // Twelve pixels admit a 4 x 3 screen but not one of 13 x 1. The image limit counts bytes: 16
    // hold four RGBA pixels, and an image of five needs 20.
    const GifPreviewLimits limits{.canvas_pixels = 12, .image_bytes = 4 * 4};
    EXPECT_TRUE(GifPreview::create(Shared<Bytes>(build_gif(4, 3, four_colors, false, {{.indices = {0}}})), limits));
    auto wide = GifPreview::create(Shared<Bytes>(build_gif(13, 1, four_colors, false, {{.indices = {0}}})), limits);
    ASSERT_FALSE(wide);
    EXPECT_EQ(wide.error().message(), "GIF: image too large or empty");

    // Four pixels of RGBA fill the image limit; five go past it before they are decoded.
    const std::vector<TestImage> images = {{.width = 4, .height = 1, .indices = {0, 1, 2, 3}},
                                           {.width = 5, .height = 1, .indices = {0, 1, 2, 3, 0}}};
    auto preview = GifPreview::create(Shared<Bytes>(build_gif(6, 2, four_colors, false, images)), limits);
    ASSERT_TRUE(preview) << preview.error().message();
    EXPECT_TRUE(drew_next(*preview));
    auto next = preview->next_frame();
    ASSERT_FALSE(next);
    EXPECT_EQ(next.error().message(), "GIF: image exceeds the 16 bytes decoding limit");
}

TEST(GifPreviewLargeMemory, FileLargerThan256MiBIsRefusedUnread) {
    // The bytes are all zero and have no GIF signature, so getting this message shows that the
    // size is checked before the content.
    auto preview = GifPreview::create(Shared<Bytes>(Bytes(max_preview_bytes + 1)));
    ASSERT_FALSE(preview);
    EXPECT_EQ(preview.error().message(), "GIF: file too large");
}

TEST(GifPreview, HeaderAndTrailerOnlyHasNoImages) {
    const Bytes bare = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x00, 0, 0, 0x3B};  // no table at all
    // Both files open; the lack of images comes out when next_frame looks for the first one. It is
    // an error, unlike the end of a play-once file.
    for (const Bytes& file : {build_gif(2, 2, four_colors, true, {}), bare}) {
        GifPreview preview = open(file);
        auto next = preview.next_frame();
        ASSERT_FALSE(next);
        EXPECT_EQ(next.error().message(), "GIF: animation has no images");
    }
}

TEST(GifPreview, ImagesThePlayerCannotShowAreRefused) {
    struct Case {
        TestImage image;
        std::uint16_t screen_width, screen_height;  // the screen the file is patched to
        const char* message;
    };
    // Left plus width and top plus height may reach the screen's edge but not pass it: 1 + 2 fits
    // a side of 3 and not one of 2. Disposal 3, which restores the previous canvas, is refused
    // even for an image that fits. A null message marks the case that must be shown.
    const Case cases[] = {
        {{.left = 1, .width = 2, .indices = {0, 1}}, 2, 2, "GIF: frame outside canvas"},
        {{.top = 1, .height = 2, .indices = {0, 1}}, 3, 2, "GIF: frame outside canvas"},
        {{.left = 1, .width = 2, .indices = {0, 1}}, 3, 3, nullptr},  // just inside
        {{.indices = {0}, .disposal = 3}, 3, 3, "GIF: unsupported disposal in prepared animation"},
    };
    for (const Case& c : cases) {
        // Drawn on a screen of 3 x 3, then the screen is patched.
        Bytes file = build_gif(3, 3, four_colors, false, {c.image});
        patch_u16(file, 6, c.screen_width);
        patch_u16(file, 8, c.screen_height);
        GifPreview preview = open(file);
        auto next = preview.next_frame();
        if (!c.message) {
            EXPECT_TRUE(next && *next);
            continue;
        }
        ASSERT_FALSE(next) << c.message;
        EXPECT_EQ(next.error().message(), c.message);
    }
}

TEST(GifPreview, ImageWithoutAnyColourTableGivesTheDecodersError) {
    Bytes file = build_gif(1, 1, four_colors, false, {{.indices = {0}}});
    // Drop the global table: flag bit and its 4 entries (12 bytes after the 13-byte screen).
    file[10] = 0;
    file.erase(file.begin() + 13, file.begin() + 25);
    GifPreview preview = open(file);
    auto next = preview.next_frame();
    ASSERT_FALSE(next);
    EXPECT_EQ(next.error().kind, GifExportError::Other);
    EXPECT_EQ(next.error().message(), "GIF: no color table available for current frame");
}

TEST(GifPreview, TruncatedFileAlwaysEndsInTheDecodersError) {
    const Document doc = pixel_document(30, 20, distinct_palette(40), {PixelFrame(600, 3), PixelFrame(600, 7)});
    auto out = run_export(doc, 2, true);
    ASSERT_TRUE(out) << out.error().message();
    const Bytes& file = out->bytes;
    // The last cut removes just the final byte, the trailer, and even that must give an error
    // although the image data is complete.
    for (std::size_t cut = 1; cut < file.size(); ++cut) {
        const Bytes truncated(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        auto preview = GifPreview::create(Shared<Bytes>(truncated));
        std::optional<GifExportError> error;
        if (!preview) {
            error = preview.error();
        } else {
            // The calls beyond the two frames make the preview read past the last image, where a
            // cut in the tail shows up.
            for (int i = 0; i < 4 && !error; ++i)
                if (auto next = preview->next_frame(); !next) error = next.error();
        }
        ASSERT_TRUE(error) << "cut at " << cut;
        EXPECT_EQ(error->kind, GifExportError::Other) << "cut at " << cut;
        EXPECT_FALSE(error->text.empty());
    }
}

TEST(GifPreview, DamagedCopiesOfARealExportGiveFramesOrErrorsAndNeverCrash) {
    // Local tables, transparency, a split delay and looping: most of what the
    // decoder reads. Every byte is damaged in turn (cut files are the test above).
    std::vector<PixelFrame> frames;
    for (std::uint32_t f = 0; f < 3; ++f) {
        PixelFrame frame(10 * 6);
        for (std::uint32_t i = 0; i < frame.size(); ++i) frame[i] = (i * 7 + f * 3) % 300;
        frame[5 + f] = std::nullopt;
        frames.push_back(frame);
    }
    // 700000 ms are 70000 hundredths of a second, more than the 65535 that a GIF delay field
    // holds, so the export has to split that frame's delay.
    auto out = run_export(pixel_document(10, 6, distinct_palette(300), frames, {15, 700000, 30}), 2);
    ASSERT_TRUE(out) << out.error().message();
    const Bytes& file = out->bytes;
    std::vector<Bytes> damaged;
    for (std::size_t at = 0; at < file.size(); ++at) {
        // Flips the lowest bit, the highest bit and all eight, each in a fresh copy.
        for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            damaged.push_back(file);
            damaged.back()[at] ^= flip;
        }
    }
    for (const Bytes& bytes : damaged) {
        auto preview = GifPreview::create(Shared<Bytes>(bytes));
        if (!preview) {
            EXPECT_NE(preview.error().message(), "GIF: ");
            continue;
        }
        // Calls after an error too: a misused preview must not crash either.
        for (int i = 0; i < 8; ++i) {
            auto next = preview->next_frame();
            // Stops at a regular end; after an error the loop runs on, and the canvas must still
            // match the reported width and height at four bytes a pixel.
            if (next && !*next) break;
            const PreviewFrame shown = preview->frame();
            ASSERT_EQ(shown.canvas.size(), std::size_t{shown.width} * shown.height * 4);
        }
    }
}

TEST(GifPreview, MemoryStaysFlatOverTenThousandImages) {
    // Each image brings its own colour table, so anything the decoder kept per image would add up
    // 10000 times.
    std::vector<TestImage> images(10000, TestImage{.indices = {1}, .local_rgb = four_colors});
    GifPreview preview = open(build_gif(1, 1, four_colors, false, images));
    // The first 100 images let the buffers reach their lasting size before the baseline is read.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(drew_next(preview)) << i;
    const std::optional<std::size_t> new_before = new_bytes_in_use();
    const std::optional<std::size_t> malloc_before = malloc_bytes_in_use();
    for (int i = 100; i < 10000; ++i) ASSERT_TRUE(drew_next(preview)) << i;
    const std::optional<std::size_t> new_after = new_bytes_in_use();
    const std::optional<std::size_t> malloc_after = malloc_bytes_in_use();
    auto end = preview.next_frame();
    ASSERT_TRUE(end) << end.error().message();
    EXPECT_FALSE(*end);
    // Without counting, the readings are empty, so the test has to leave before they are
    // dereferenced below. The skip comes after the playback, so drawing all the images is still
    // checked.
    if (!new_before || !malloc_before) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    // The preview's own buffers come from operator new, giflib's records from
    // malloc. Signed: a reading may also fall.
    const long long new_growth = static_cast<long long>(*new_after) - static_cast<long long>(*new_before);
    const long long malloc_growth = static_cast<long long>(*malloc_after) - static_cast<long long>(*malloc_before);
    // The growth covers 9900 images: a single byte kept for each would come to 9900, more than
    // twice the bound.
    EXPECT_LT(new_growth, 4096) << "operator new grew by " << new_growth << " bytes";
    EXPECT_LT(malloc_growth, 4096) << "malloc grew by " << malloc_growth << " bytes";
}

}  // namespace
}  // namespace vorlatine
