#include "vorlatine_io/project_cels.hpp"

#include <fmt/format.h>

#include <algorithm>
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
// colours of a small palette) is written as two characters and kept as one or two, without a branch: the byte past a
// single digit is always written over by what follows the number.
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

// The text of "-" (a field the cell lacks) at 0 and of every value v below 1000 at v + 1, up to three characters,
// its length in the fourth byte: a cell of such fields is written with three stores of four bytes and no branch.
constexpr std::uint32_t short_value_end = 1000;

struct ShortField {
    std::array<char, 3> text;
    std::uint8_t length;
};

static_assert(sizeof(ShortField) == 4);

constexpr std::array<ShortField, short_value_end + 1> short_fields = [] {
    std::array<ShortField, short_value_end + 1> fields{};
    fields[0] = ShortField{{'-'}, 1};
    for (std::uint32_t v = 0; v < short_value_end; ++v) {
        ShortField& field = fields[v + 1];
        field.length = static_cast<std::uint8_t>(1 + (v >= 10) + (v >= 100));
        for (std::uint32_t rest = v, i = field.length; i-- > 0; rest /= 10)
            field.text[i] = static_cast<char>('0' + rest % 10);
    }
    return fields;
}();

// A cell's three fields as places in short_fields, any past short_value_end for a number of four digits or more. A
// colour's place is its value + 1, so no_color, the largest value, wraps round to the "-" at 0.
struct ShortCell {
    std::uint32_t id;
    std::uint32_t color;
    std::uint32_t background;

    bool fits() const { return std::max({id, color, background}) <= short_value_end; }
    bool is_empty() const { return color == 0 && background == 0; }
};

static_assert(no_color + 1 == 0);

ShortCell short_cell(const Cell& cell) {
    const std::uint32_t color = cell.glyph->color + 1;
    return {color == 0 ? 0 : std::min(cell.glyph->id, short_value_end) + 1, color, *cell.background + 1};
}

// The four bytes of the field at out; returns the end of its text.
char* put_short_field(char* out, std::uint32_t field) {
    std::memcpy(out, &short_fields[field], 4);
    return out + short_fields[field].length;
}

// A cell with a number of four digits or more.
char* put_long_cell(char* out, const Cell& cell) {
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

// Writes the cell's token at out and returns its end; up to cels_spill_bytes past the end are written over too.
char* put_cell(char* out, const Cell& cell) {
    const ShortCell s = short_cell(cell);
    if (!s.fits()) return put_long_cell(out, cell);
    char* p = put_short_field(out, s.id);
    *p++ = ':';
    p = put_short_field(p, s.color);
    *p++ = ':';
    p = put_short_field(p, s.background);
    // An empty cell is written as one with neither, "-:-:-", and then cut to ".".
    const bool empty = s.is_empty();
    out[0] = empty ? '.' : out[0];
    return empty ? out + 1 : p;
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
