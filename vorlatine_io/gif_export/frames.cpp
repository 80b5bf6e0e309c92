/*
 * Turns each prepared frame into one or more GIF image blocks and keeps track of what a viewer
 * then shows. write_gif_frame drives the work: it takes the delay, picks the global table or
 * builds a local one, finds the rectangle that must be drawn, has encode_shortest choose between
 * encodings, and writes the result. GifEncodeState carries the canvas and the running time totals
 * from one call to the next, so frames must arrive in playing order. Rectangles and canvas stay in
 * scale-1 pixels; scaling happens when indices are produced.
 */
#include "vorlatine_io/gif_export/frames.hpp"

#include <algorithm>
#include <cstring>

#include "vorlatine_io/gif_export/lzw.hpp"
#include "vorlatine_io/gif_export/overlay.hpp"

namespace vorlatine {

namespace {

constexpr std::uint32_t empty_key = 0xFFFFFFFFu;  // no colour: colours have 24 bits
// A power of two, because probing wraps with a mask. With at most 256 colours half the slots stay
// empty, which is what ends a probe for an absent colour.
constexpr std::size_t color_slots = 512;

std::uint32_t pixel_word(const std::uint8_t* p) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// Widening y first keeps the offset of a large image from overflowing 32 bits.
const std::uint8_t* row_at(const RenderedImage& image, std::uint32_t x, std::uint32_t y) {
    return image.rgba.data() + (std::size_t{y} * image.width + x) * 4;
}

PixelRect whole_image(const RenderedImage& image) { return {0, 0, image.width, image.height}; }

// Grows a bounding box row span by row span.
struct Bounds {
    // x1 stays 0 until a span is added, since a span sets it to at least last + 1. rect() relies
    // on that to tell an empty box.
    std::uint32_t x0 = std::numeric_limits<std::uint32_t>::max(), y0 = x0, x1 = 0, y1 = 0;

    // Both ends of the span are inclusive. Rows must come in increasing y, because y1 is
    // overwritten and not compared.
    void add_row_span(std::uint32_t y, std::uint32_t first, std::uint32_t last) {
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    std::optional<PixelRect> rect() const {
        if (x1 == 0) return std::nullopt;
        return PixelRect{x0, y0, x1 - x0, y1 - y0};
    }
};

// None counts as nothing to cover. The result may hold pixels of neither input: 2x2 at (0,0) and
// 1x1 at (5,5) give 6x6 at (0,0).
std::optional<PixelRect> united(std::optional<PixelRect> a, std::optional<PixelRect> b) {
    if (!a) return b;
    if (!b) return a;
    const std::uint32_t x0 = std::min(a->x, b->x), y0 = std::min(a->y, b->y);
    const std::uint32_t x1 = std::max(a->x + a->width, b->x + b->width);
    const std::uint32_t y1 = std::max(a->y + a->height, b->y + b->height);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

ColorIndexMap::ColorIndexMap() : keys_(color_slots, empty_key), values_(color_slots, 0) {}

// Gives the colour's own slot, or the empty one where it belongs. The product wraps at 32 bits and
// its top 9 bits pick the start; collisions move on to the next slot.
std::size_t ColorIndexMap::slot_of(std::uint32_t rgb) const {
    std::size_t s = (rgb * 2654435761u) >> 23;  // 9 bits: 512 slots
    while (keys_[s] != empty_key && keys_[s] != rgb) s = (s + 1) & (color_slots - 1);
    return s;
}

std::optional<std::uint8_t> ColorIndexMap::find(std::uint32_t rgb) const {
    const std::size_t s = slot_of(rgb);
    if (keys_[s] == empty_key) return std::nullopt;
    return values_[s];
}

void ColorIndexMap::insert(std::uint32_t rgb, std::uint8_t index) {
    const std::size_t s = slot_of(rgb);
    keys_[s] = rgb;
    values_[s] = index;
    ++count_;
}

bool ExactColorTable::add_colors(const RenderedImage& image) {
    std::uint32_t last = empty_key;  // neighbouring pixels mostly share their colour
    const std::uint8_t* p = image.rgba.data();
    const std::uint8_t* end = p + image.rgba.size();
    for (; p != end; p += 4) {
        // Any alpha other than 0 counts as opaque, and the colour bytes of a transparent pixel are
        // ignored.
        if (p[3] == 0) continue;
        const std::uint32_t key = rgb_key(p);
        if (key == last) continue;
        last = key;
        if (index_of.find(key)) continue;
        // Tested only after the lookup, so a full table still accepts images whose colours it
        // already holds.
        if (size() >= max_gif_colors) return false;
        // Must come before the bytes are appended: the size is then the new entry's index, at most
        // 255.
        index_of.insert(key, static_cast<std::uint8_t>(size()));
        rgb.insert(rgb.end(), {p[0], p[1], p[2]});
    }
    return true;
}

// Needs a free entry: at 256 the index would no longer fit its byte. Going last, it leaves the
// indices of the colours unchanged.
void ExactColorTable::add_transparent_entry() {
    transparent = static_cast<std::uint8_t>(size());
    rgb.insert(rgb.end(), {0, 0, 0});
}

void ExactColorTable::fill_if_empty() {
    if (rgb.empty()) rgb.assign(3, 0);
}

bool has_transparent_pixel(const RenderedImage& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] == 0) return true;
    return false;
}

std::optional<PixelRect> changed_bounds(const RenderedImage& before, const RenderedImage& after) {
    if (before.width != after.width || before.height != after.height) return whole_image(after);
    Bounds bounds;
    for (std::uint32_t y = 0; y < after.height; ++y) {
        const std::uint8_t* a = row_at(before, 0, y);
        const std::uint8_t* b = row_at(after, 0, y);
        // A row that differs has at least one differing pixel, so the two scans below stop without
        // a bounds check. All four bytes count, so transparent pixels with unequal colour bytes
        // differ too.
        if (std::memcmp(a, b, std::size_t{after.width} * 4) == 0) continue;
        std::uint32_t first = 0, last = after.width - 1;
        while (pixel_word(a + first * 4) == pixel_word(b + first * 4)) ++first;
        while (pixel_word(a + last * 4) == pixel_word(b + last * 4)) --last;
        bounds.add_row_span(y, first, last);
    }
    return bounds.rect();
}

std::optional<PixelRect> opaque_bounds(const RenderedImage& image) {
    Bounds bounds;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* row = row_at(image, 0, y);
        std::uint32_t first = 0;
        while (first < image.width && row[first * 4 + 3] == 0) ++first;
        if (first == image.width) continue;
        std::uint32_t last = image.width - 1;
        while (row[last * 4 + 3] == 0) --last;
        bounds.add_row_span(y, first, last);
    }
    return bounds.rect();
}

// The loops run over the size of `after`, so `before` must be at least as wide and as tall.
std::optional<PixelRect> vanishing_bounds(const RenderedImage& before, const RenderedImage& after) {
    Bounds bounds;
    auto vanishes = [&](std::uint32_t x, std::uint32_t y) {
        return row_at(before, x, y)[3] != 0 && row_at(after, x, y)[3] == 0;
    };
    for (std::uint32_t y = 0; y < after.height; ++y) {
        std::uint32_t first = 0;
        while (first < after.width && !vanishes(first, y)) ++first;
        if (first == after.width) continue;
        std::uint32_t last = after.width - 1;
        while (!vanishes(last, y)) --last;
        bounds.add_row_span(y, first, last);
    }
    return bounds.rect();
}

std::uint64_t take_gif_delay(GifEncodeState& state, std::uint64_t duration_ms) {
    state.total_ms += duration_ms;
    // Rounds the end time, not the single duration. Three images of 33 ms end at 3, 7 and 10 cs,
    // so their delays are 3, 4 and 3.
    const std::uint64_t target = (state.total_ms + 5) / 10;
    // The minimum below can push written_cs past the target; the test keeps the unsigned
    // difference from wrapping. Later, longer images make up for the lead: after two of 10 ms,
    // written as 2 cs each, one of 100 ms gets 12 - 4 = 8 cs.
    std::uint64_t delay = target > state.written_cs ? target - state.written_cs : 0;
    if (delay < 3) delay = 2;
    state.written_cs += delay;
    if (delay * 10 != duration_ms) state.timing_adjusted = true;
    return delay;
}

std::uint16_t gif_delay_block(std::uint64_t delay_left) {
    if (delay_left <= 65535) return static_cast<std::uint16_t>(delay_left);
    // 65,536 split as 65,535 + 1 would leave a block under the 2 cs minimum.
    if (delay_left == 65536) return 65534;
    // At least 2 cs remain after this block, as 65,537 or more were left. 131,071 goes out as
    // 65,535, then 65,534, then 2.
    return 65535;
}

// The scaled position and size must fit in 16 bits, since the casts keep no more.
GifImage scaled_image_over(PixelRect rect, std::uint32_t scale) {
    GifImage image;
    image.left = static_cast<std::uint16_t>(rect.x * scale);
    image.top = static_cast<std::uint16_t>(rect.y * scale);
    image.width = static_cast<std::uint16_t>(rect.width * scale);
    image.height = static_cast<std::uint16_t>(rect.height * scale);
    return image;
}

std::expected<std::optional<GifImage>, GifExportError> map_to_palette(const RenderedImage& image,
                                                                      const ExactColorTable* table, std::uint32_t scale,
                                                                      PixelRect rect, std::size_t longest) {
    if (!table) return std::unexpected(GifExportError::other("missing palette"));
    const std::uint8_t min_code_size = lzw_min_code_size(table->size());
    LzwEncoder encoder(min_code_size);
    std::vector<std::uint8_t> row(std::size_t{rect.width} * scale);
    std::uint32_t last_key = empty_key;
    std::uint8_t last_index = 0;
    for (std::uint32_t y = rect.y; y < rect.y + rect.height; ++y) {
        const std::uint8_t* p = row_at(image, rect.x, y);
        std::uint8_t* out = row.data();
        for (std::uint32_t x = 0; x < rect.width; ++x, p += 4, out += scale) {
            std::uint8_t index;
            if (p[3] == 0) {
                if (!table->transparent) return std::unexpected(GifExportError::other("missing transparency entry"));
                index = *table->transparent;
            } else {
                const std::uint32_t key = rgb_key(p);
                // Runs of one colour skip the lookup. No 24-bit key equals empty_key, so the first
                // opaque pixel always does one.
                if (key != last_key) {
                    const auto found = table->index_of.find(key);
                    if (!found) return std::unexpected(GifExportError::other("missing exact color"));
                    last_key = key;
                    last_index = *found;
                }
                index = last_index;
            }
            std::fill_n(out, scale, index);
        }
        // Each pixel becomes a square: at scale 3, indices 5 and 7 give the row 5 5 5 7 7 7,
        // pushed three times.
        for (std::uint32_t copy = 0; copy < scale; ++copy) encoder.push(row);
        if (encoder.size() > longest) return std::nullopt;
    }
    GifImage frame = scaled_image_over(rect, scale);
    frame.transparent = table->transparent;
    frame.min_code_size = min_code_size;
    frame.data = encoder.finish();
    // Finishing adds the last codes, which can take the data past the limit after the check in the
    // loop has passed.
    if (frame.data.size() > longest) return std::nullopt;
    return frame;
}

namespace {

// The table of an image that carries its own, holding exactly its colours.
std::expected<ExactColorTable, GifExportError> local_table(const RenderedImage& image, bool has_transparency) {
    ExactColorTable table;
    const bool with_transparency = has_transparency && has_transparent_pixel(image);
    // Made up front because both ways of running out report it: too many colours, or 256 colours
    // with no entry left for transparency.
    const GifExportError too_many{GifExportError::TooManyColors, with_transparency};
    if (!table.add_colors(image)) return std::unexpected(too_many);
    if (with_transparency) {
        if (table.size() == max_gif_colors) return std::unexpected(too_many);
        table.add_transparent_entry();
    }
    table.fill_if_empty();
    return table;
}

// The shortest of the area written with its colours, the area leaving what the
// canvas shows transparent, and the whole image: the whole image when it is no
// longer than the area.
std::expected<GifImage, GifExportError> encode_shortest(const RenderedImage& image, const RenderedImage* canvas,
                                                        const ExactColorTable& table, std::uint32_t scale,
                                                        PixelRect area) {
    auto overlay = overlay_indices(image, canvas, table, area);
    if (!overlay) return std::unexpected(overlay.error());
    GifImage shortest = *encode_overlay(*overlay, table, scale, false);
    if (overlay->transparent && std::ranges::find(overlay->pixels, OverlayPixel::Shown) != overlay->pixels.end()) {
        if (auto transparent = encode_overlay(*overlay, table, scale, true, shortest.data.size() - 1))
            shortest = std::move(*transparent);
    }
    const PixelRect whole = whole_image(image);
    if (area == whole) return shortest;
    // The whole image only wins when it is no longer, so its encoding stops
    // as soon as it is.
    auto full = map_to_palette(image, &table, scale, whole, shortest.data.size());
    if (!full) return std::unexpected(full.error());
    if (*full) return std::move(**full);
    return shortest;
}

// Zeroes colour as well as alpha. changed_bounds compares whole pixels, so a cleared pixel matches
// only one whose four bytes are all zero.
void clear_area(RenderedImage& image, PixelRect area) {
    for (std::uint32_t y = area.y; y < area.y + area.height; ++y)
        std::fill_n(image.rgba.begin() + static_cast<std::ptrdiff_t>((std::size_t{y} * image.width + area.x) * 4),
                    std::size_t{area.width} * 4, 0);
}

}  // namespace

std::expected<void, GifExportError> write_gif_frame(GifEncodeState& state, PreparedFrame frame,
                                                    const RenderedImage* next, std::uint32_t scale) {
    // Advances the totals in the state at once, so they have moved on even when a later step
    // fails.
    std::uint64_t delay_left = take_gif_delay(state, frame.duration_ms);

    std::optional<ExactColorTable> local;
    if (!state.global_table) {
        auto table = local_table(frame.image, state.has_transparency);
        if (!table) return std::unexpected(table.error());
        local = std::move(*table);
    }
    const ExactColorTable& table = local ? *local : *state.global_table;

    // The pixels that differ from the canvas. With transparency, what turns
    // transparent in the next image must go back to the background after this
    // one, and so must all of the last one, so that the loop starts on an
    // empty screen whether or not a viewer clears it.
    const RenderedImage* canvas = state.canvas ? &*state.canvas : nullptr;
    // Before the first image there is no canvas to compare with, so only opaque pixels need
    // drawing.
    std::optional<PixelRect> area = canvas ? changed_bounds(*canvas, frame.image) : opaque_bounds(frame.image);
    // Disposal 1 leaves the image in place; 2 returns its rectangle to the background.
    std::uint8_t disposal = 1;
    if (state.has_transparency) {
        const auto vanishing = next ? vanishing_bounds(frame.image, *next) : opaque_bounds(frame.image);
        if (vanishing || !next) {
            disposal = 2;
            // Disposal reaches only the rectangle drawn, so that must also cover the vanishing
            // pixels, even those unchanged from the canvas.
            area = united(area, vanishing);
        }
    }

    // An image equal to the canvas still needs a block to carry its delay, so one pixel in the
    // corner is written.
    auto image = encode_shortest(frame.image, canvas, table, scale, area.value_or(PixelRect{0, 0, 1, 1}));
    if (!image) return std::unexpected(image.error());
    // Moved out only now, because `table` may refer to `local` and the encoding reads it.
    if (local) image->local_rgb = std::move(local->rgb);

    // A repeated block draws over what the one before left, so only the last
    // gives the area back.
    while (delay_left > 0) {
        const std::uint16_t block = gif_delay_block(delay_left);
        delay_left -= block;
        // 70,000 cs become a block of 65,535 with disposal 1 and one of 4,465 with the chosen
        // disposal.
        image->disposal = delay_left > 0 ? 1 : disposal;
        if (auto written = state.encoder.write_image(*image, block); !written)
            return std::unexpected(gif_error_from_io(written.error()));
    }
    state.canvas = std::move(frame.image);
    // encode_shortest may have chosen the whole image over `area`, so the rectangle to clear is
    // taken from the image written and divided back to scale-1 pixels.
    if (disposal == 2)
        clear_area(*state.canvas,
                   {image->left / scale, image->top / scale, image->width / scale, image->height / scale});
    return {};
}

}  // namespace vorlatine
