#pragma once
// Documents whose cells are single pixels, images of one row of pixels, running a GIF export to its end,
// and reading a GIF back with giflib's whole-file reader.
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <expected>
#include <optional>
#include <vector>

#include "vorlatine_core/document.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_io/gif_export.hpp"
#include "vorlatine_io/gif_export/decode.hpp"
#include "vorlatine_io/gif_export/lzw.hpp"
#include "vorlatine_io/gif_export/writer.hpp"

namespace vorlatine::testing {

// One frame's pixels, row-major: a palette entry, or none for transparent.
using PixelFrame = std::vector<std::optional<ColorId>>;

// Entry i of a palette with no two colours alike (i below 65,536); entry 0 is black.
inline Rgb distinct_color(std::uint32_t i) {
    return {static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8), 0};
}

inline Palette distinct_palette(std::uint32_t n) {
    Palette palette;
    for (std::uint32_t i = 0; i < n; ++i) palette.push_back(distinct_color(i));
    return palette;
}

// An image of one row; none is a transparent pixel.
inline RenderedImage row_image(const std::vector<std::optional<Rgb>>& pixels) {
    RenderedImage image{{}, static_cast<std::uint32_t>(pixels.size()), 1};
    for (const auto& p : pixels) {
        if (p)
            image.rgba.insert(image.rgba.end(), {p->r, p->g, p->b, 255});
        else
            image.rgba.insert(image.rgba.end(), {0, 0, 0, 0});
    }
    return image;
}

// A w x h canvas drawn with a 1 x 1 font: each cell is one pixel of its background colour.
inline Document pixel_document(std::uint32_t width, std::uint32_t height, Palette palette,
                               const std::vector<PixelFrame>& frames, std::vector<std::uint32_t> durations = {}) {
    Shared<Font> font = *Font::create(1, 1);
    std::vector<Grid> cels;
    std::vector<Frame> frame_list;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        std::vector<Cell> cells(std::size_t{width} * height);
        for (std::size_t i = 0; i < cells.size(); ++i) cells[i].background = frames[f][i];
        cels.push_back(Grid::from_cells(std::move(cells), width, height));
        frame_list.push_back(Frame{f < durations.size() ? durations[f] : 100});
    }
    return *Document::from_parts(width, height, CellShape::Native, std::move(palette), font,
                                 {Layer{"Layer 1", true, false}}, std::move(frame_list), {}, std::move(cels));
}

// A frame of one colour everywhere, with one pixel of another.
inline PixelFrame one_pixel_differs(std::uint32_t width, std::uint32_t height, ColorId ground, std::size_t at,
                                    ColorId color) {
    PixelFrame frame(std::size_t{width} * height, ground);
    frame[at] = color;
    return frame;
}

// A frame of colours 0 to colors - 1 in no order, the same for the same seed.
inline PixelFrame noise_frame(std::uint32_t width, std::uint32_t height, std::uint32_t colors, std::uint32_t seed) {
    PixelFrame frame(std::size_t{width} * height);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& pixel : frame) {
        state = state * 1664525u + 1013904223u;
        pixel = (state >> 24) % colors;
    }
    return frame;
}

// Steps the job to its end, checking the progress counters on the way.
inline std::expected<GifExportOutput, GifExportError> run_export(const Document& document, std::uint32_t scale,
                                                                 bool looping = true) {
    auto job = GifExportJob::create(Shared<Document>(document.clone()), scale, looping);
    if (!job) return std::unexpected(job.error());
    for (;;) {
        auto step = job->step();
        if (step.is_failed()) return std::unexpected(step.error());
        if (step.is_done()) {
            EXPECT_EQ(job->steps_done, job->steps_total);
            return std::move(step.result());
        }
    }
}

struct SlurpedImage {
    int left = 0, top = 0, width = 0, height = 0;
    int local_colors = 0;  // 0: no local table
    std::vector<GifColorType> local_table;
    GraphicsControlBlock control{};
    std::vector<std::uint8_t> indices;
};

struct SlurpedGif {
    int width = 0, height = 0;
    int global_colors = 0;
    std::vector<GifColorType> global_table;
    std::vector<SlurpedImage> images;
};

// The whole file through giflib's own reader, independent of the preview.
inline std::optional<SlurpedGif> slurp_gif(const std::vector<std::uint8_t>& bytes) {
    struct Reader {
        const std::vector<std::uint8_t>* bytes;
        std::size_t at = 0;
    } reader{&bytes};
    auto read = [](GifFileType* gif, GifByteType* out, int n) {
        auto* r = static_cast<Reader*>(gif->UserData);
        const std::size_t k = std::min<std::size_t>(n, r->bytes->size() - r->at);
        std::memcpy(out, r->bytes->data() + r->at, k);
        r->at += k;
        return static_cast<int>(k);
    };
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, read, &error);
    if (!gif) return std::nullopt;
    std::optional<SlurpedGif> out;
    if (DGifSlurp(gif) == GIF_OK) {
        out.emplace();
        out->width = gif->SWidth;
        out->height = gif->SHeight;
        out->global_colors = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
        if (gif->SColorMap)
            out->global_table.assign(gif->SColorMap->Colors, gif->SColorMap->Colors + out->global_colors);
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& saved = gif->SavedImages[i];
            SlurpedImage image;
            image.left = saved.ImageDesc.Left;
            image.top = saved.ImageDesc.Top;
            image.width = saved.ImageDesc.Width;
            image.height = saved.ImageDesc.Height;
            image.local_colors = saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap->ColorCount : 0;
            if (saved.ImageDesc.ColorMap)
                image.local_table.assign(saved.ImageDesc.ColorMap->Colors,
                                         saved.ImageDesc.ColorMap->Colors + image.local_colors);
            DGifSavedExtensionToGCB(gif, i, &image.control);
            image.indices.assign(saved.RasterBits, saved.RasterBits + image.width * image.height);
            out->images.push_back(std::move(image));
        }
    }
    DGifCloseFile(gif, &error);
    return out;
}

// Each image composed onto the logical screen by its disposal, as a viewer shows it: RGBA rows, a pixel no image
// has covered (or one restored to the background) 0, 0, 0, 0, as a render leaves an undrawn pixel. Read from
// giflib's records alone, apart from the preview's decoder.
inline std::vector<std::vector<std::uint8_t>> composed_frames(const SlurpedGif& gif) {
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::uint8_t> canvas(std::size_t(gif.width) * gif.height * 4, 0);
    for (const SlurpedImage& image : gif.images) {
        const std::vector<std::uint8_t> before = canvas;
        const std::vector<GifColorType>& table = image.local_colors > 0 ? image.local_table : gif.global_table;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const int index = image.indices[std::size_t(y) * image.width + x];
                const int cx = image.left + x, cy = image.top + y;
                if (index == image.control.TransparentColor || index >= int(table.size()) || cx >= gif.width ||
                    cy >= gif.height)
                    continue;
                std::uint8_t* out = &canvas[(std::size_t(cy) * gif.width + cx) * 4];
                out[0] = table[index].Red, out[1] = table[index].Green, out[2] = table[index].Blue, out[3] = 255;
            }
        }
        frames.push_back(canvas);
        if (image.control.DisposalMode == DISPOSE_PREVIOUS) canvas = before;
        if (image.control.DisposalMode != DISPOSE_BACKGROUND) continue;
        for (int y = image.top; y < std::min(image.top + image.height, gif.height); ++y)
            for (int x = image.left; x < std::min(image.left + image.width, gif.width); ++x)
                std::fill_n(&canvas[(std::size_t(y) * gif.width + x) * 4], 4, 0);
    }
    return frames;
}

// The first `count` frames the preview composes, canvas and delay.
struct ShownFrame {
    std::vector<std::uint8_t> canvas;
    std::uint32_t delay_ms = 0;
};

inline std::expected<std::vector<ShownFrame>, GifExportError> preview_frames(std::vector<std::uint8_t> bytes,
                                                                             std::size_t count) {
    auto preview = GifPreview::create(Shared<std::vector<std::uint8_t>>(std::move(bytes)));
    if (!preview) return std::unexpected(preview.error());
    std::vector<ShownFrame> frames;
    while (frames.size() < count) {
        auto next = preview->next_frame();
        if (!next) return std::unexpected(next.error());
        if (!*next) break;
        const PreviewFrame shown = preview->frame();
        frames.push_back({{shown.canvas.begin(), shown.canvas.end()}, shown.delay_ms});
    }
    return frames;
}

// One image of a hand-made file: its rectangle, colour indices and block settings.
struct TestImage {
    std::uint16_t left = 0, top = 0, width = 1, height = 1;
    std::vector<std::uint8_t> indices = {};
    std::uint8_t disposal = 1;
    std::optional<std::uint8_t> transparent = {};
    std::uint16_t delay_cs = 10;
    std::vector<std::uint8_t> local_rgb = {};
};

inline std::vector<std::uint8_t> build_gif(std::uint16_t width, std::uint16_t height,
                                           const std::vector<std::uint8_t>& global_rgb, bool looping,
                                           const std::vector<TestImage>& images) {
    auto encoder = GifEncoder::start(LimitedBuffer{}, width, height, global_rgb, looping);
    for (const TestImage& t : images) {
        GifImage image;
        image.left = t.left;
        image.top = t.top;
        image.width = t.width;
        image.height = t.height;
        image.disposal = t.disposal;
        image.transparent = t.transparent;
        image.local_rgb = t.local_rgb;
        image.min_code_size = lzw_min_code_size((t.local_rgb.empty() ? global_rgb.size() : t.local_rgb.size()) / 3);
        LzwEncoder lzw(image.min_code_size);
        lzw.push(t.indices);
        image.data = lzw.finish();
        EXPECT_TRUE(encoder->write_image(image, t.delay_cs));
    }
    return *encoder->finish();
}

}  // namespace vorlatine::testing
