#include "vorlatine_io/gif_export/lzw.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vorlatine {

namespace {

constexpr std::uint32_t max_code_bits = 12;
// The table is cleared before its last code is taken, as most encoders do, so
// that no decoder ever meets a full table.
constexpr std::uint32_t code_limit = 4095;
constexpr std::uint32_t slot_bits = 13;  // twice the codes: short probe runs
constexpr std::uint32_t slot_count = 1u << slot_bits;
constexpr std::uint32_t empty_slot = 0xFFFFFFFFu;

std::uint32_t slot_of(std::uint32_t key) { return (key * 2654435761u) >> (32 - slot_bits); }

}  // namespace

LzwEncoder::LzwEncoder(std::uint8_t min_code_size)
    : clear_code_(1u << min_code_size), slots_(std::make_unique<std::uint32_t[]>(slot_count)) {
    out_.reserve(256);
    reset_table();
    emit(clear_code_);
}

void LzwEncoder::reset_table() {
    std::fill_n(slots_.get(), slot_count, empty_slot);
    next_code_ = clear_code_ + 2;
    code_bits_ = std::countr_zero(clear_code_) + 1;
}

void LzwEncoder::emit(std::uint32_t code) {
    bit_buffer_ |= std::uint64_t{code} << bit_count_;
    bit_count_ += code_bits_;
    while (bit_count_ >= 8) {
        out_.push_back(static_cast<std::uint8_t>(bit_buffer_));
        bit_buffer_ >>= 8;
        bit_count_ -= 8;
    }
    // The decoder adds a table entry for every code after the first, so the
    // width grows as soon as the next free code no longer fits.
    if (next_code_ >= (1u << code_bits_) && code_bits_ < max_code_bits) ++code_bits_;
}

void LzwEncoder::push(std::span<const std::uint8_t> indices) {
    std::size_t i = 0;
    if (current_ < 0) {
        if (indices.empty()) return;
        current_ = indices[0];
        i = 1;
    }
    std::uint32_t current = static_cast<std::uint32_t>(current_);
    std::uint32_t* slots = slots_.get();
    for (; i < indices.size(); ++i) {
        const std::uint32_t index = indices[i];
        const std::uint32_t key = current << 8 | index;
        std::uint32_t s = slot_of(key);
        for (;;) {
            const std::uint32_t entry = slots[s];
            if (entry == empty_slot) break;
            if (entry >> 12 == key) break;
            s = (s + 1) & (slot_count - 1);
        }
        if (slots[s] != empty_slot) {
            current = slots[s] & 0xFFFu;
            continue;
        }
        emit(current);
        if (next_code_ >= code_limit) {
            emit(clear_code_);
            reset_table();
        } else {
            slots[s] = key << 12 | next_code_++;
        }
        current = index;
    }
    current_ = static_cast<std::int32_t>(current);
}

std::vector<std::uint8_t> LzwEncoder::finish() {
    if (current_ >= 0) emit(static_cast<std::uint32_t>(current_));
    emit(clear_code_ + 1);
    if (bit_count_ > 0) out_.push_back(static_cast<std::uint8_t>(bit_buffer_));
    bit_buffer_ = 0;
    bit_count_ = 0;
    current_ = -1;
    return std::move(out_);
}

LzwDecoder::LzwDecoder() : table_(std::size_t{1} << max_code_bits) {}

LzwDecodeResult LzwDecoder::decode(std::span<const std::uint8_t> codes, std::uint8_t min_code_size,
                                   std::span<std::uint8_t> out) {
    if (min_code_size > 8) return LzwDecodeResult::Defect;
    const std::uint32_t clear = 1u << min_code_size;
    const std::uint32_t end_code = clear + 1;
    constexpr std::uint32_t table_size = 1u << max_code_bits;
    // giflib's counters: `running` is two past the entry the next code defines
    // and stops at the table's end plus one; the width grows when it passes
    // the codes of the current width.
    std::uint32_t running = end_code + 1;
    std::uint32_t bits = min_code_size + 1u;
    std::uint32_t width_limit = 1u << bits;
    std::uint32_t defined_end = clear + 2;  // entries below it are defined
    bool have_last = false;
    std::uint32_t last_at = 0, last_length = 0;  // the previous code's string in the output

    std::uint8_t* const image = out.data();
    const std::size_t size = out.size();
    std::size_t written = 0;
    const std::uint8_t* next_byte = codes.data();
    const std::uint8_t* const end = codes.data() + codes.size();
    std::uint64_t buffer = 0;
    std::uint32_t buffered = 0;
    Entry* const table = table_.data();
    while (written < size) {
        if (buffered < bits) {
            // Whole bytes while they last: at most 56 bits stay buffered.
            while (buffered <= 56 && next_byte != end) {
                buffer |= std::uint64_t{*next_byte++} << buffered;
                buffered += 8;
            }
            if (buffered < bits) return LzwDecodeResult::Defect;
        }
        const auto code = static_cast<std::uint32_t>(buffer & (width_limit - 1));
        buffer >>= bits;
        buffered -= bits;
        if (running < table_size + 1 && ++running > width_limit && bits < max_code_bits) {
            width_limit <<= 1;
            ++bits;
        }
        if (code == end_code) return LzwDecodeResult::EndTooSoon;
        if (code == clear) {
            running = end_code + 1;
            bits = min_code_size + 1u;
            width_limit = 1u << bits;
            defined_end = clear + 2;
            have_last = false;
            continue;
        }
        const auto at = static_cast<std::uint32_t>(written);
        std::uint32_t length = 1;
        const std::size_t room = size - written;
        if (code < clear) {
            image[written] = static_cast<std::uint8_t>(code);
        } else if (code < defined_end) {
            const Entry& entry = table[code];
            length = entry.length;
            std::memcpy(image + written, image + entry.at, std::min<std::size_t>(length, room));
        } else if (code == defined_end && code == running - 2 && have_last) {
            // The string being defined: the previous one and its own first index.
            length = last_length + 1;
            const std::size_t copied = std::min<std::size_t>(last_length, room);
            std::memcpy(image + written, image + last_at, copied);
            if (copied < room) image[written + copied] = image[last_at];
        } else {
            return LzwDecodeResult::Defect;
        }
        // The new entry is the previous string and this one's first index, which
        // stand side by side in the output.
        if (have_last && running - 2 < table_size && running - 2 == defined_end) {
            table[defined_end] = Entry{last_at, last_length + 1};
            ++defined_end;
        }
        have_last = true;
        last_at = at;
        last_length = length;
        written += std::min<std::size_t>(length, room);
    }
    return LzwDecodeResult::Complete;
}

}  // namespace vorlatine
