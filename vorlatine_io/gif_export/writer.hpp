#pragma once
// The GIF89a file as the export writes it: header, logical screen, colour
// tables, the looping extension, image blocks and trailer, into a buffer that
// refuses to grow past 256 MiB.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vorlatine {

inline constexpr std::size_t max_gif_bytes = 0x10000000;  // 256 MiB

// What a LimitedBuffer carries when a write would pass its limit.
struct BufferOverflow {
    std::string message() const { return "file too large"; }
    std::string debug() const { return "Overflow"; }
};

// An output error of the GIF encoder: the buffer's overflow, or the encoder's
// own complaint as text.
struct GifIoError {
    std::variant<BufferOverflow, std::string> value;

    bool is_overflow() const { return std::holds_alternative<BufferOverflow>(value); }
    std::string message() const;
};

// A byte vector that accepts a write only when the result stays within its limit.
class LimitedBuffer {
public:
    explicit LimitedBuffer(std::size_t limit = max_gif_bytes) : limit_(limit) {}

    // Stores all of the bytes, or none of them with a BufferOverflow.
    std::expected<void, GifIoError> write(std::span<const std::uint8_t> bytes);

    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::size_t limit_;
    std::vector<std::uint8_t> bytes_;
};

// The exponent s of a colour table of the given number of entries: the
// smallest with 2^(s+1) >= max(2, entries), at most 7.
std::uint8_t color_table_bits(std::size_t entries);

// The LZW minimum code size for indices of a table of the given number of entries.
std::uint8_t lzw_min_code_size(std::size_t entries);

// One image block's picture: its place on the screen, the local table it
// carries (empty: the global table serves), its transparency and disposal, and
// its already compressed data.
struct GifImage {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t disposal = 0;
    std::optional<std::uint8_t> transparent;
    std::vector<std::uint8_t> local_rgb;  // 3 bytes an entry
    std::uint8_t min_code_size = 2;
    std::vector<std::uint8_t> data;  // the LZW code stream, framed into sub-blocks when written
};

class GifEncoder {
public:
    // Writes the header, the logical screen with the global table (two black
    // entries when `global_rgb` is empty) and, when looping, the NETSCAPE2.0
    // extension with an endless loop count.
    static std::expected<GifEncoder, GifIoError> start(LimitedBuffer out, std::uint16_t width, std::uint16_t height,
                                                       std::span<const std::uint8_t> global_rgb, bool looping);

    // One graphic control extension with the delay, then the image descriptor,
    // the local table and the data.
    std::expected<void, GifIoError> write_image(const GifImage& image, std::uint16_t delay_cs);

    // Writes the trailer and hands the file out.
    std::expected<std::vector<std::uint8_t>, GifIoError> finish();

    std::size_t size() const { return out_.size(); }

private:
    GifEncoder(LimitedBuffer out, std::uint16_t width, std::uint16_t height)
        : out_(std::move(out)), width_(width), height_(height) {}

    LimitedBuffer out_;
    std::uint16_t width_;
    std::uint16_t height_;
    std::vector<std::uint8_t> scratch_;  // one block's bytes before they go out in one write
};

}  // namespace vorlatine
