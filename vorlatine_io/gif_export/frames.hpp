#pragma once
// Turning rendered frames into GIF images: exact colour tables, delays in the
// format's 10 ms steps, the area each image covers and its encoding.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <vector>

#include "vorlatine_io/gif_export/error.hpp"
#include "vorlatine_io/gif_export/writer.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {

inline constexpr std::size_t max_gif_colors = 256;

// The colour of an RGBA pixel as 0xRRGGBB.
inline std::uint32_t rgb_key(const std::uint8_t* rgba) {
    return std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
}

// Colours (0xRRGGBB) to table entries, for at most 256 colours; found in a
// few probes, since every pixel of every frame is looked up.
class ColorIndexMap {
public:
    ColorIndexMap();
    std::optional<std::uint8_t> find(std::uint32_t rgb) const;
    // The colour must not be in the map yet.
    void insert(std::uint32_t rgb, std::uint8_t index);
    std::size_t size() const { return count_; }

private:
    std::size_t slot_of(std::uint32_t rgb) const;
    std::vector<std::uint32_t> keys_;  // a colour, or empty_key
    std::vector<std::uint8_t> values_;
    std::size_t count_ = 0;
};

// A colour table holding every colour of some images exactly, in the order
// the colours were first met.
struct ExactColorTable {
    std::vector<std::uint8_t> rgb;  // 3 bytes an entry
    // Opaque colours only: the transparent entry is black too, and must never
    // be what an opaque black pixel finds.
    ColorIndexMap index_of;
    std::optional<std::uint8_t> transparent;

    std::size_t size() const { return rgb.size() / 3; }

    // Adds the colours of the image's opaque pixels; false (keeping what was
    // added) once a new colour finds the table full.
    bool add_colors(const RenderedImage& image);
    // Appends a black entry that only transparent pixels use.
    void add_transparent_entry();
    // Gives a table without colours its one black entry.
    void fill_if_empty();
};

// A rectangle in scale-1 pixels.
struct PixelRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PixelRect&) const = default;
};

// One image to write: the scale-1 pixels of a run of identical frames and
// their summed duration.
struct PreparedFrame {
    RenderedImage image;
    std::uint64_t duration_ms = 0;
};

struct GifEncodeState {
    GifEncoder encoder;
    std::optional<ExactColorTable> global_table;  // none: every image carries a local table
    bool has_transparency = false;
    // The scale-1 pixels a viewer shows before the next image: the last image
    // written, less the area its disposal gave back to the background; none
    // before the first image.
    std::optional<RenderedImage> canvas = {};
    std::optional<PreparedFrame> pending = {};  // the run of identical frames not yet written
    std::size_t next_frame = 0;
    std::uint64_t total_ms = 0;    // durations of the images written so far
    std::uint64_t written_cs = 0;  // delays written so far
    bool timing_adjusted = false;  // some delay x 10 differs from its image's duration
};

bool has_transparent_pixel(const RenderedImage& image);

// The bounding rectangle of the pixels that differ, of the opaque pixels, or
// of the opaque pixels that turn transparent; none when there are none.
std::optional<PixelRect> changed_bounds(const RenderedImage& before, const RenderedImage& after);
std::optional<PixelRect> opaque_bounds(const RenderedImage& image);
std::optional<PixelRect> vanishing_bounds(const RenderedImage& before, const RenderedImage& after);

// The delay of the next image in centiseconds: rounded against the running
// total so that errors do not add up, and at least 2.
std::uint64_t take_gif_delay(GifEncodeState& state, std::uint64_t duration_ms);

// The delay of the next block for the delay still left: every block, the
// last one too, lasts 2 to 65,535 centiseconds.
std::uint16_t gif_delay_block(std::uint64_t delay_left);

// An image placed and sized over a rectangle of scale-1 pixels at that scale;
// its indices, table and code size are the caller's.
GifImage scaled_image_over(PixelRect rect, std::uint32_t scale);

// The colour-index image of a rectangle of a scale-1 image, scaled up and
// compressed, placed at the rectangle's scaled position; none when the
// compressed data grows longer than `longest` bytes.
std::expected<std::optional<GifImage>, GifExportError> map_to_palette(
    const RenderedImage& image, const ExactColorTable* table, std::uint32_t scale, PixelRect rect,
    std::size_t longest = std::numeric_limits<std::size_t>::max());

// Writes one prepared image through the encoder, in as many blocks as its
// delay needs, over what the canvas shows; `next` is the image that follows,
// none for the last. The image becomes the canvas.
std::expected<void, GifExportError> write_gif_frame(GifEncodeState& state, PreparedFrame frame,
                                                    const RenderedImage* next, std::uint32_t scale);

}  // namespace vorlatine
