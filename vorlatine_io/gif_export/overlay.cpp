/*
 * Turns a rectangle of a rendered frame into an LZW-compressed image block that draws only what
 * differs from the screen. overlay_indices looks up each pixel's colour and classes it as
 * changing, shown or clear, then picks a transparent index that the changing pixels leave free.
 * encode_overlay reads that result without altering it, so one classification can be compressed
 * with shown pixels either coloured or transparent and the sizes compared through `longest`. Both
 * passes choose a pixel's index through written_index, which keeps the code size and the
 * compressed data in agreement.
 */
#include "vorlatine_io/gif_export/overlay.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "vorlatine_io/gif_export/lzw.hpp"

namespace vorlatine {

namespace {

std::size_t pixel_offset(const RenderedImage& image, std::uint32_t x, std::uint32_t y) {
    return (std::size_t{y} * image.width + x) * 4;
}

// The index each pixel is written with in one of the two ways.
std::uint8_t written_index(const OverlayIndices& overlay, std::size_t i, bool shown_transparent) {
    const OverlayPixel pixel = overlay.pixels[i];
    // The transparent index is dereferenced unchecked, so overlay.transparent must hold a value
    // whenever a pixel is clear, or when shown_transparent is set and a pixel is shown.
    if (pixel == OverlayPixel::Clear || (shown_transparent && pixel == OverlayPixel::Shown))
        return *overlay.transparent;
    return overlay.colors[i];
}

}  // namespace

std::expected<OverlayIndices, GifExportError> overlay_indices(const RenderedImage& image, const RenderedImage* screen,
                                                              const ExactColorTable& table, PixelRect rect) {
    OverlayIndices overlay{rect, {}, {}, std::nullopt};
    const std::size_t count = std::size_t{rect.width} * rect.height;
    overlay.colors.reserve(count);
    overlay.pixels.reserve(count);
    std::array<bool, max_gif_colors> changing{};  // indices a changing pixel takes
    bool any_clear = false;
    std::uint32_t last_key = 0xFFFFFFFFu;  // no colour: colours have 24 bits
    std::uint8_t last_index = 0;
    for (std::uint32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (std::uint32_t x = rect.x; x < rect.x + rect.width; ++x) {
            const std::size_t at = pixel_offset(image, x, y);
            const std::uint8_t* p = image.rgba.data() + at;
            if (p[3] == 0) {
                overlay.colors.push_back(0);
                overlay.pixels.push_back(OverlayPixel::Clear);
                any_clear = true;
                continue;
            }
            const std::uint32_t key = rgb_key(p);
            // Runs of one colour reuse the last lookup, so the table is searched only where the
            // colour changes.
            if (key != last_key) {
                const auto found = table.index_of.find(key);
                if (!found) return std::unexpected(GifExportError::other("missing exact color"));
                last_key = key;
                last_index = *found;
            }
            // The offset was computed with the image's width, so the screen must have the same
            // dimensions for this to compare the same pixel.
            const bool shown = screen && std::memcmp(screen->rgba.data() + at, p, 4) == 0;
            overlay.colors.push_back(last_index);
            overlay.pixels.push_back(shown ? OverlayPixel::Shown : OverlayPixel::Changes);
            // Shown pixels don't reserve their index: if nothing else needs it, their own colour
            // may become the transparent index.
            if (!shown) changing[last_index] = true;
        }
    }
    // Padding entries count as free indices. A table of 5 colours is written with 8 entries, so
    // when all 5 are changing, index 5 becomes the transparent one.
    const std::size_t written_size = std::size_t{2} << color_table_bits(table.size());
    for (std::size_t index = 0; index < written_size; ++index) {
        if (changing[index]) continue;
        overlay.transparent = static_cast<std::uint8_t>(index);
        break;
    }
    if (any_clear && !table.transparent) return std::unexpected(GifExportError::other("missing transparency entry"));
    return overlay;
}

std::optional<GifImage> encode_overlay(const OverlayIndices& overlay, const ExactColorTable& table, std::uint32_t scale,
                                       bool shown_transparent, std::size_t longest) {
    // The code size only has to hold the indices written: small changes often
    // use the first few colours alone.
    std::uint8_t highest = 0;
    bool shows_through = false;  // a pixel is written with the transparent index but has another colour
    for (std::size_t i = 0; i < overlay.pixels.size(); ++i) {
        const std::uint8_t index = written_index(overlay, i, shown_transparent);
        highest = std::max(highest, index);
        // A shown pixel whose own colour is the transparent index looks the same either way and
        // needs no transparency. Clear pixels are tested separately because their stored colour 0
        // may equal the transparent index.
        if (overlay.pixels[i] == OverlayPixel::Clear || index != overlay.colors[i]) shows_through = true;
    }
    // A highest index of 5 needs 3 bits; 0 or 1 would need fewer than 2, the smallest size
    // GifEncoder accepts.
    const auto min_code_size = static_cast<std::uint8_t>(std::max(2, static_cast<int>(std::bit_width(highest))));
    LzwEncoder encoder(min_code_size);
    const PixelRect& rect = overlay.rect;
    std::vector<std::uint8_t> row(std::size_t{rect.width} * scale);
    for (std::uint32_t y = 0; y < rect.height; ++y) {
        std::uint8_t* out = row.data();
        for (std::size_t i = std::size_t{y} * rect.width; i < std::size_t{y + 1} * rect.width; ++i, out += scale)
            std::fill_n(out, scale, written_index(overlay, i, shown_transparent));
        for (std::uint32_t copy = 0; copy < scale; ++copy) encoder.push(row);
        // Testing after each source row abandons a losing attempt early; the finished stream is
        // measured again below.
        if (encoder.size() > longest) return std::nullopt;
    }
    GifImage frame = scaled_image_over(rect, scale);
    if (shows_through || table.transparent) frame.transparent = overlay.transparent;
    frame.min_code_size = min_code_size;
    frame.data = encoder.finish();
    if (frame.data.size() > longest) return std::nullopt;
    return frame;
}

}  // namespace vorlatine
