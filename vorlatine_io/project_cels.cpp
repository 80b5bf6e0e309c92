#include "vorlatine_io/project_cels.hpp"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace vorlatine {

namespace {

// The decimal digits of 0 to 99, two characters each.
constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// For each bit length of a value: its fewest digits in the upper half, and in
// the lower half what carries a value at or past the next power of ten into one
// more digit (D. Lemire's count, without a loop, a branch or a division).
constexpr std::array<std::uint64_t, 32> digit_count_steps = [] {
    std::array<std::uint64_t, 32> steps{};
    for (std::size_t bits = 0; bits < steps.size(); ++bits) {
        const std::uint64_t lowest = std::uint64_t{1} << bits;
        const std::uint64_t highest = 2 * lowest - 1;
        std::uint64_t digits = 1;
        std::uint64_t power = 10;
        for (; power <= lowest; power *= 10) ++digits;
        steps[bits] = (digits << 32) + (power <= highest ? (std::uint64_t{1} << 32) - power : 0);
    }
    return steps;
}();

std::size_t number_length(std::uint32_t value) {
    const int bits = 31 - std::countl_zero(value | 1);
    return static_cast<std::size_t>((value + digit_count_steps[static_cast<std::size_t>(bits)]) >> 32);
}

// Writes the value's digits at out, two at a time from the last, and returns their end. A value below 100 (the
// glyphs of a small font, the colours of a small palette) is written as two characters and kept as one or two,
// without a branch: the byte past a single digit is always written over by what follows the number.
char* put_number(char* out, std::uint32_t value) {
    if (value < 100) {
        const std::size_t single = value < 10;
        std::memcpy(out, &digit_pairs[2 * value + single], 2);
        return out + 2 - single;
    }
    char* const end = out + number_length(value);
    char* p = end;
    for (; value >= 100; value /= 100) {
        p -= 2;
        std::memcpy(p, &digit_pairs[value % 100 * 2], 2);
    }
    if (value >= 10)
        std::memcpy(p - 2, &digit_pairs[value * 2], 2);
    else
        p[-1] = static_cast<char>('0' + value);
    return end;
}

// "id:color:background", "-" for what the cell lacks, "." for an empty cell.
// Counted without a branch: whether a cell holds a glyph or a background follows no pattern a processor could
// predict, and the count runs over every cell before any is written.
std::size_t cell_token_length(const Cell& cell) {
    const std::size_t glyph = cell.glyph.has_value();
    const std::size_t background = cell.background.has_value();
    const std::size_t glyph_part = 4 + glyph * (number_length(cell.glyph->id) + number_length(cell.glyph->color) - 2);
    const std::size_t background_part = 1 + background * (number_length(*cell.background) - 1);
    const std::size_t drawn = glyph | background;
    return 1 + drawn * (glyph_part + background_part - 1);
}

char* put_cell(char* out, const Cell& cell) {
    if (cell.is_empty()) {
        *out++ = '.';
        return out;
    }
    if (cell.glyph) {
        out = put_number(out, cell.glyph->id);
        *out++ = ':';
        out = put_number(out, cell.glyph->color);
        *out++ = ':';
    } else {
        std::memcpy(out, "-:-:", 4);
        out += 4;
    }
    if (cell.background) return put_number(out, *cell.background);
    *out++ = '-';
    return out;
}

std::size_t cel_line_length(std::size_t layer, std::size_t frame) {
    return fmt::formatted_size("cel {} {}\n", layer, frame);
}

}  // namespace

std::size_t cels_text_length(const Document& document) {
    std::size_t length = 0;
    for (std::size_t f = 0; f < document.frames.size(); ++f) {
        for (std::size_t l = 0; l < document.layers.size(); ++l) {
            const Grid& cel = document.cels[document.cel_index(l, f)];
            // Each row: two spaces, a space between each two tokens, a line feed.
            length += cel_line_length(l, f) + std::size_t{cel.height} * (2 + cel.width);
            for (const Cell& cell : *cel.cells) length += cell_token_length(cell);
        }
    }
    return length;
}

char* put_cels(char* out, const Document& document) {
    for (std::size_t f = 0; f < document.frames.size(); ++f) {
        for (std::size_t l = 0; l < document.layers.size(); ++l) {
            out = fmt::format_to(out, "cel {} {}\n", l, f);
            const Grid& cel = document.cels[document.cel_index(l, f)];
            const Cell* cell = cel.cells->data();
            for (std::uint32_t y = 0; y < cel.height; ++y) {
                *out++ = ' ';
                for (std::uint32_t x = 0; x < cel.width; ++x) {
                    *out++ = ' ';
                    out = put_cell(out, *cell++);
                }
                *out++ = '\n';
            }
        }
    }
    return out;
}

}  // namespace vorlatine
