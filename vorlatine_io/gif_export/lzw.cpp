#include "vorlatine_io/gif_export/lzw.hpp"

#include <algorithm>
#include <bit>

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

}  // namespace vorlatine
