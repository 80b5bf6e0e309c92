#pragma once
// The variable-length-code LZW compression of GIF image data, written here so
// that the export can measure an encoding before it decides to write it; and
// its decompression, which the preview runs for every frame it plays.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vorlatine {

// Compresses a stream of colour indices, pushed in pieces, into one GIF code
// stream (without the sub-block framing).
class LzwEncoder {
public:
    // Indices must stay below 2^min_code_size; min_code_size is 2 to 8.
    explicit LzwEncoder(std::uint8_t min_code_size);

    void push(std::span<const std::uint8_t> indices);

    // Bytes of compressed data so far: the finished stream is never shorter.
    std::size_t size() const { return out_.size(); }

    // Ends the stream (last code, end-of-information code, padding) and hands it out.
    std::vector<std::uint8_t> finish();

private:
    void emit(std::uint32_t code);
    void reset_table();

    std::uint32_t clear_code_;
    std::uint32_t next_code_;
    std::uint32_t code_bits_;
    std::int32_t current_ = -1;  // code of the string matched so far, -1 before the first index
    std::uint64_t bit_buffer_ = 0;
    std::uint32_t bit_count_ = 0;
    std::unique_ptr<std::uint32_t[]> slots_;  // open-addressing table: key << 12 | code
    std::vector<std::uint8_t> out_;
};

enum class LzwDecodeResult {
    Complete,    // every index is written
    Defect,      // a code no table holds, or the data ends before the image
    EndTooSoon,  // the end-of-information code comes before the image's last index
};

// Decompresses one image's code stream (its sub-blocks joined) into exactly
// out.size() colour indices, with the code widths, table growth and full-table
// rule of giflib's line reader; codes after the last index are not read. Each
// table entry is a copy of earlier output, so a string is one copy, not a walk
// of its prefixes. The table is kept between images so that playing allocates
// nothing.
class LzwDecoder {
public:
    LzwDecoder();

    // min_code_size is 0 to 8, as a GIF's image data gives it.
    LzwDecodeResult decode(std::span<const std::uint8_t> codes, std::uint8_t min_code_size,
                           std::span<std::uint8_t> out);

private:
    struct Entry {
        std::uint32_t at;      // where the entry's string stands in the output
        std::uint32_t length;  // 0: not defined since the last clear code
    };
    std::vector<Entry> table_;
};

}  // namespace vorlatine
