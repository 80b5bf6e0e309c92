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
// stream (without the sub-block framing). The code table fills up to its last
// code and is not simply cleared then: from there on each stretch of indices
// is coded both keeping the full table and clearing it, and the shorter way is
// kept. A full table serves well while the picture goes on alike (a scaled
// image repeats every row), a fresh one once it changes. A stretch ends once
// the fresh table is full again, when it knows as much as the kept one, or
// after a fixed count of indices, so that a picture that changes quickly is
// followed.
class LzwEncoder {
public:
    // Indices must stay below 2^min_code_size; min_code_size is 2 to 8.
    explicit LzwEncoder(std::uint8_t min_code_size);

    void push(std::span<const std::uint8_t> indices);

    // Bytes of compressed data so far, counting the shorter way of a stretch
    // still being tried: the finished stream is never shorter.
    std::size_t size() const;

    // Ends the stream (last code, end-of-information code, padding) and hands it out.
    std::vector<std::uint8_t> finish();

private:
    // One way of coding: its code table, the string matched so far and the bits not yet out.
    struct Coder {
        std::unique_ptr<std::uint32_t[]> slots;  // open-addressing table: key << 12 | code
        std::uint32_t clear_code = 0;
        std::uint32_t next_code = 0;
        std::uint32_t code_bits = 0;
        std::int32_t current = -1;  // code of the string matched so far, -1 before the first index
        std::uint64_t bit_buffer = 0;
        std::uint32_t bit_count = 0;

        explicit Coder(std::uint32_t clear);
        void copy_from(const Coder& other);
        bool full() const;
        void reset_table();
        void emit(std::uint32_t code, std::vector<std::uint8_t>& out);
        enum class WhenFull {
            Stop,  // give back once the table has filled
            Keep,  // go on with the full table
        };
        // Codes indices from the front and gives how many it took: all of
        // them, or fewer when it stopped.
        std::size_t code(std::span<const std::uint8_t> indices, std::vector<std::uint8_t>& out, WhenFull when_full);
    };

    void start_trial();
    void end_trial();

    Coder coder_;
    std::vector<std::uint8_t> out_;
    // The other way over the stretch being tried: coder_ keeps the full table,
    // trial_ clears it where the stretch begins.
    std::unique_ptr<Coder> trial_;
    std::vector<std::uint8_t> trial_out_;
    bool trying_ = false;
    std::size_t trial_from_ = 0;  // out_'s size when the stretch began
    std::size_t trial_left_ = 0;  // indices the stretch may still take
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
