/*
 * Serialises already compressed images into a GIF held in memory. GifEncoder::start writes the
 * header and global table, write_image appends one image block per call, and finish adds the
 * trailer and moves the bytes out, so the calls must come in that order. Each stage assembles its
 * bytes in scratch_ or a single byte and passes them to LimitedBuffer in one write, which means an
 * oversized block is refused whole instead of being cut off. Colour table sizes come from
 * color_table_bits, whose exponent serves both the packed fields and the padding.
 */
#include "vorlatine_io/gif_export/writer.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace vorlatine {

namespace {

constexpr std::size_t max_table_entries = 256;
constexpr std::size_t max_sub_block = 255;

// Low byte first, as GIF requires: 320 goes out as 0x40 0x01.
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_bytes(std::vector<std::uint8_t>& out, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) out.push_back(b);
}

void put_text(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// The entries, padded with black to the table's power-of-two size.
void put_table(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> rgb, std::uint8_t bits) {
    out.insert(out.end(), rgb.begin(), rgb.end());
    // The size already includes the entries, hence the subtraction. Five colours with bits 2 fill
    // 15 of 24 bytes, so 9 zeros follow. The bits must come from color_table_bits for at most 256
    // entries, or the subtraction would wrap.
    out.resize(out.size() + (std::size_t{3} << (bits + 1)) - rgb.size(), 0);
}

GifIoError encoder_error(std::string text) { return GifIoError{std::move(text)}; }

}  // namespace

std::string GifIoError::message() const {
    if (const auto* overflow = std::get_if<BufferOverflow>(&value)) return overflow->message();
    return std::get<std::string>(value);
}

std::expected<void, GifIoError> LimitedBuffer::write(std::span<const std::uint8_t> bytes) {
    // Comparing with the room left avoids an overflowing sum. The subtraction can't wrap, since
    // this method alone adds bytes and keeps the size within the limit.
    if (bytes.size() > limit_ - bytes_.size()) return std::unexpected(GifIoError{BufferOverflow{}});
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return {};
}

std::uint8_t color_table_bits(std::size_t entries) {
    // For 5 entries the sizes 2 and 4 are too small and 8 fits, giving 2. Zero or one entry gives
    // 0, and the cap at 7 stops at 256 entries.
    std::uint8_t s = 0;
    while (s < 7 && (std::size_t{2} << s) < std::max<std::size_t>(2, entries)) ++s;
    return s;
}

std::uint8_t lzw_min_code_size(std::size_t entries) {
    // A two-colour table needs only 1 bit but is raised to 2, the minimum in GIF; 256 colours give
    // 8.
    return static_cast<std::uint8_t>(std::max(2, color_table_bits(entries) + 1));
}

std::expected<GifEncoder, GifIoError> GifEncoder::start(LimitedBuffer out, std::uint16_t width, std::uint16_t height,
                                                        std::span<const std::uint8_t> global_rgb, bool looping) {
    if (global_rgb.size() > 3 * max_table_entries || global_rgb.size() % 3 != 0)
        return std::unexpected(encoder_error("global color table of more than 256 colors"));
    GifEncoder encoder(std::move(out), width, height);
    std::vector<std::uint8_t>& b = encoder.scratch_;
    const std::uint8_t s = color_table_bits(global_rgb.size() / 3);
    put_text(b, "GIF89a");
    put_u16(b, width);
    put_u16(b, height);
    // Multiplying by 17 places s in both the low three bits and bits 4 to 6: s = 7 gives 0xF7.
    b.push_back(static_cast<std::uint8_t>(0x80 + 17 * s));  // global table, colour resolution s, table size s
    b.push_back(0);                                         // background index
    b.push_back(0);                                         // aspect ratio
    put_table(b, global_rgb, s);
    if (looping) {
        // 0x0B is the length of the 11-character identifier that follows, and the later 0x03
        // covers the 0x01 byte and the two-byte loop count. Changing either text or payload means
        // changing its length.
        put_bytes(b, {0x21, 0xFF, 0x0B});
        put_text(b, "NETSCAPE2.0");
        put_bytes(b, {0x03, 0x01});
        put_u16(b, 0);  // loop count 0: for ever
        b.push_back(0x00);
    }
    if (auto written = encoder.out_.write(b); !written) return std::unexpected(written.error());
    return encoder;
}

std::expected<void, GifIoError> GifEncoder::write_image(const GifImage& image, std::uint16_t delay_cs) {
    if (image.width == 0 || image.height == 0) return std::unexpected(encoder_error("image has no pixels"));
    // The sum is taken in 32 bits, so left 65535 with width 1 gives 65536 and is refused.
    if (std::uint32_t{image.left} + image.width > width_ || std::uint32_t{image.top} + image.height > height_)
        return std::unexpected(encoder_error("image outside the logical screen"));
    if (image.local_rgb.size() > 3 * max_table_entries || image.local_rgb.size() % 3 != 0)
        return std::unexpected(encoder_error("local color table of more than 256 colors"));
    if (image.min_code_size < 2 || image.min_code_size > 8)
        return std::unexpected(encoder_error("LZW minimum code size must be 2 to 8"));

    std::vector<std::uint8_t>& b = scratch_;
    // Drops the header or the previous image's bytes but keeps the allocation for reuse.
    b.clear();
    put_bytes(b, {0x21, 0xF9, 0x04});
    // Disposal sits above the two lowest bits and bit 0 announces the transparent index: disposal
    // 1 with transparency gives 5. Without that bit, the index byte written below is only a filler
    // 0.
    b.push_back(static_cast<std::uint8_t>(image.disposal * 4 + (image.transparent ? 1 : 0)));
    put_u16(b, delay_cs);
    b.push_back(image.transparent.value_or(0));
    b.push_back(0x00);

    b.push_back(0x2C);
    put_u16(b, image.left);
    put_u16(b, image.top);
    put_u16(b, image.width);
    put_u16(b, image.height);
    if (image.local_rgb.empty()) {
        b.push_back(0);
    } else {
        const std::uint8_t s = color_table_bits(image.local_rgb.size() / 3);
        b.push_back(static_cast<std::uint8_t>(0x80 + s));
        put_table(b, image.local_rgb, s);
    }

    b.push_back(image.min_code_size);
    // 600 bytes become sub-blocks of 255, 255 and 90. The length n is never 0 here, because a zero
    // length ends the data; empty data writes just that terminator.
    for (std::size_t at = 0; at < image.data.size(); at += max_sub_block) {
        const std::size_t n = std::min(max_sub_block, image.data.size() - at);
        b.push_back(static_cast<std::uint8_t>(n));
        b.insert(b.end(), image.data.begin() + static_cast<std::ptrdiff_t>(at),
                 image.data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    b.push_back(0x00);
    return out_.write(b);
}

std::expected<std::vector<std::uint8_t>, GifIoError> GifEncoder::finish() {
    const std::uint8_t trailer = 0x3B;
    if (auto written = out_.write({&trailer, 1}); !written) return std::unexpected(written.error());
    // Moves the bytes out of the buffer, so the encoder is spent after this call.
    return out_.take();
}

}  // namespace vorlatine
