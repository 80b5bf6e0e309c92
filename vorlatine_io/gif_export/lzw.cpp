#include "vorlatine_io/gif_export/lzw.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vorlatine {

namespace {

constexpr std::uint32_t max_code_bits = 12;
constexpr std::uint32_t table_end = 1u << max_code_bits;  // codes stop below it
constexpr std::uint32_t slot_bits = 13;                   // twice the codes: short probe runs
constexpr std::uint32_t slot_count = 1u << slot_bits;
constexpr std::uint32_t empty_slot = 0xFFFFFFFFu;
// The most indices coded both ways before the shorter is kept: long enough for
// a fresh table to show what it is worth, short enough to follow the picture.
// On the GIF export benchmark's two animations, at every scale from 1 to 4,
// this codes shorter than stretches of a fixed 64 Ki indices did.
constexpr std::size_t trial_indices = 0x8000;

std::uint32_t slot_of(std::uint32_t key) { return (key * 2654435761u) >> (32 - slot_bits); }

}  // namespace

LzwEncoder::Coder::Coder(std::uint32_t clear)
    : slots(std::make_unique<std::uint32_t[]>(slot_count)), clear_code(clear) {
    reset_table();
}

void LzwEncoder::Coder::copy_from(const Coder& other) {
    std::copy_n(other.slots.get(), slot_count, slots.get());
    clear_code = other.clear_code;
    next_code = other.next_code;
    code_bits = other.code_bits;
    current = other.current;
    bit_buffer = other.bit_buffer;
    bit_count = other.bit_count;
}

bool LzwEncoder::Coder::full() const { return next_code == table_end; }

void LzwEncoder::Coder::reset_table() {
    std::fill_n(slots.get(), slot_count, empty_slot);
    next_code = clear_code + 2;
    code_bits = std::countr_zero(clear_code) + 1;
}

void LzwEncoder::Coder::emit(std::uint32_t code, std::vector<std::uint8_t>& out) {
    bit_buffer |= std::uint64_t{code} << bit_count;
    bit_count += code_bits;
    while (bit_count >= 8) {
        out.push_back(static_cast<std::uint8_t>(bit_buffer));
        bit_buffer >>= 8;
        bit_count -= 8;
    }
    // The decoder adds a table entry for every code after the first, so the
    // width grows as soon as the next free code no longer fits.
    if (next_code >= (1u << code_bits) && code_bits < max_code_bits) ++code_bits;
}

std::size_t LzwEncoder::Coder::code(std::span<const std::uint8_t> indices, std::vector<std::uint8_t>& out,
                                    WhenFull when_full) {
    std::size_t i = 0;
    if (current < 0) {
        if (indices.empty()) return 0;
        current = indices[0];
        i = 1;
    }
    std::uint32_t matched = static_cast<std::uint32_t>(current);
    std::uint32_t* const table = slots.get();
    for (; i < indices.size(); ++i) {
        const std::uint32_t index = indices[i];
        const std::uint32_t key = matched << 8 | index;
        std::uint32_t s = slot_of(key);
        for (;;) {
            const std::uint32_t entry = table[s];
            if (entry == empty_slot) break;
            if (entry >> 12 == key) break;
            s = (s + 1) & (slot_count - 1);
        }
        if (table[s] != empty_slot) {
            matched = table[s] & 0xFFFu;
            continue;
        }
        emit(matched, out);
        matched = index;
        if (next_code < table_end) {
            table[s] = key << 12 | next_code++;
            if (when_full == WhenFull::Stop && full()) {
                current = static_cast<std::int32_t>(matched);
                return i + 1;
            }
        }
    }
    current = static_cast<std::int32_t>(matched);
    return indices.size();
}

LzwEncoder::LzwEncoder(std::uint8_t min_code_size) : coder_(1u << min_code_size) {
    out_.reserve(256);
    coder_.emit(coder_.clear_code, out_);
}

void LzwEncoder::push(std::span<const std::uint8_t> indices) {
    while (!indices.empty()) {
        if (!trying_ && !coder_.full()) {
            indices = indices.subspan(coder_.code(indices, out_, Coder::WhenFull::Stop));
            continue;
        }
        if (!trying_) start_trial();
        const std::size_t n =
            trial_->code(indices.first(std::min(indices.size(), trial_left_)), trial_out_, Coder::WhenFull::Stop);
        coder_.code(indices.first(n), out_, Coder::WhenFull::Keep);
        indices = indices.subspan(n);
        trial_left_ -= n;
        if (trial_->full() || trial_left_ == 0) end_trial();
    }
}

void LzwEncoder::start_trial() {
    if (!trial_) trial_ = std::make_unique<Coder>(coder_.clear_code);
    trial_->copy_from(coder_);
    trial_out_.clear();
    // A single index stays a valid code after the clear; a longer string goes out first.
    if (trial_->current >= static_cast<std::int32_t>(trial_->clear_code)) {
        trial_->emit(static_cast<std::uint32_t>(trial_->current), trial_out_);
        trial_->current = -1;
    }
    trial_->emit(trial_->clear_code, trial_out_);
    trial_->reset_table();
    trying_ = true;
    trial_from_ = out_.size();
    trial_left_ = trial_indices;
}

void LzwEncoder::end_trial() {
    trying_ = false;
    const std::size_t kept_bits = (out_.size() - trial_from_) * 8 + coder_.bit_count;
    const std::size_t cleared_bits = trial_out_.size() * 8 + trial_->bit_count;
    if (cleared_bits >= kept_bits) return;
    out_.resize(trial_from_);
    out_.insert(out_.end(), trial_out_.begin(), trial_out_.end());
    std::swap(coder_, *trial_);
}

std::size_t LzwEncoder::size() const {
    if (!trying_) return out_.size();
    return trial_from_ + std::min(out_.size() - trial_from_, trial_out_.size());
}

std::vector<std::uint8_t> LzwEncoder::finish() {
    if (trying_) end_trial();
    if (coder_.current >= 0) coder_.emit(static_cast<std::uint32_t>(coder_.current), out_);
    coder_.emit(coder_.clear_code + 1, out_);
    if (coder_.bit_count > 0) out_.push_back(static_cast<std::uint8_t>(coder_.bit_buffer));
    coder_.bit_buffer = 0;
    coder_.bit_count = 0;
    coder_.current = -1;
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
