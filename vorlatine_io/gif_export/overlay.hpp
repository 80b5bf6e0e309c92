#pragma once
// The colour indices of a rectangle of a frame drawn over what the screen
// already shows: a pixel that changes takes its colour, a pixel the screen
// already shows may take the transparent index instead, and the indices the
// changing pixels use decide the transparent index and the LZW code size.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <vector>

#include "vorlatine_io/gif_export/error.hpp"
#include "vorlatine_io/gif_export/frames.hpp"
#include "vorlatine_io/gif_export/writer.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {

enum class OverlayPixel : std::uint8_t {
    Changes,  // drawn with its colour
    Shown,    // the screen shows its colour already: drawn with it or left transparent
    Clear,    // transparent, as on the screen: left transparent
};

// A rectangle's scale-1 pixels, row by row.
struct OverlayIndices {
    PixelRect rect;
    std::vector<std::uint8_t> colors;  // each pixel's colour index; 0 for a clear one
    std::vector<OverlayPixel> pixels;
    // The lowest index that no changing pixel takes, within the table's
    // written size; none when they take every one.
    std::optional<std::uint8_t> transparent;
};

// `screen` is none before the first image: nothing is shown. Every pixel
// that is transparent in the image must be transparent on the screen.
std::expected<OverlayIndices, GifExportError> overlay_indices(const RenderedImage& image, const RenderedImage* screen,
                                                              const ExactColorTable& table, PixelRect rect);

// The indices compressed at the scale and placed at the rectangle's scaled
// position, the pixels the screen shows taking the transparent index when
// `shown_transparent`; none when the compressed data grows longer than
// `longest` bytes. The image carries the transparent index when a pixel
// needs it to show the screen through, or when the table has a transparent
// entry.
std::optional<GifImage> encode_overlay(const OverlayIndices& overlay, const ExactColorTable& table, std::uint32_t scale,
                                       bool shown_transparent,
                                       std::size_t longest = std::numeric_limits<std::size_t>::max());

}  // namespace vorlatine
