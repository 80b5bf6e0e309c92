#include "vorlatine_io/project_cels.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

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
// Inlined wherever a row is written: left a call per cell, as the compiler leaves a function called from more than
// one loop, it makes the writer take half as long again in warm memory.
[[gnu::always_inline]] inline char* put_cell(char* out, const Cell& cell) {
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

// The longest token, "4294967295:4294967295:4294967295", with the space before it.
constexpr std::size_t cell_bound = 33;

// A row's two leading spaces, its tokens with a space before each but the first, and its line feed.
char* put_row(char* out, const Cell* cells, std::uint32_t width) {
    *out++ = ' ';
    for (std::uint32_t x = 0; x < width; ++x) {
        *out++ = ' ';
        out = put_cell(out, cells[x]);
    }
    *out++ = '\n';
    return out;
}

// The room of the text's whole memory, sized for it: always enough, so every check of it folds away.
struct WholeText {
    static constexpr std::size_t capacity() { return std::numeric_limits<std::size_t>::max(); }
    static char* make_room(char* out, std::size_t) { return out; }
};

// The room of a piece buffer, which hands its text to the sink whenever the next bytes might not fit.
class PieceBuffer {
public:
    PieceBuffer(std::span<char> buffer, const TextSink& sink)
        : begin_(buffer.data()), end_(buffer.data() + buffer.size() - cels_spill_bytes), sink_(sink) {}

    std::size_t capacity() const { return static_cast<std::size_t>(end_ - begin_); }
    // Where the next `bytes` (at most the capacity) go: out, or the buffer's start once its text was handed on;
    // nullptr once the sink failed.
    char* make_room(char* out, std::size_t bytes) {
        if (static_cast<std::size_t>(end_ - out) >= bytes) [[likely]]
            return out;
        return hand_on(out);
    }
    // The text from the buffer's start up to `end` to the sink; the buffer's start, or nullptr once it failed.
    char* hand_on(const char* end) {
        auto sent = sink_(std::string_view(begin_, end));
        if (!sent) {
            error_ = std::move(sent.error());
            return nullptr;
        }
        return begin_;
    }
    IoError error() && { return std::move(error_); }

private:
    char* begin_;
    char* end_;
    const TextSink& sink_;
    IoError error_;
};

// A row longer than the room's whole capacity, with room made for each cell.
template <class Room>
char* put_row_in_parts(char* out, const Cell* cells, std::uint32_t width, Room& room) {
    out = room.make_room(out, 1);
    if (!out) return nullptr;
    *out++ = ' ';
    for (std::uint32_t x = 0; x < width; ++x) {
        out = room.make_room(out, cell_bound);
        if (!out) return nullptr;
        *out++ = ' ';
        out = put_cell(out, cells[x]);
    }
    out = room.make_room(out, 1);
    if (!out) return nullptr;
    *out++ = '\n';
    return out;
}

// Every cel section, frame by frame and in each frame layer by layer, with room made for each cel line and each
// row; nullptr once the room could not be made.
template <class Room>
char* put_cel_sections(char* out, const Document& document, Room& room) {
    for (std::size_t f = 0; f < document.frames.size(); ++f) {
        for (std::size_t l = 0; l < document.layers.size(); ++l) {
            out = room.make_room(out, cel_line_bound);
            if (!out) return nullptr;
            out = fmt::format_to(out, "cel {} {}\n", l, f);
            const Grid& cel = document.cels[document.cel_index(l, f)];
            const Cell* cells = cel.cells->data();
            const std::size_t row_bound = 2 + std::size_t{cel.width} * cell_bound;
            for (std::uint32_t y = 0; y < cel.height; ++y, cells += cel.width) {
                if (row_bound <= room.capacity()) [[likely]] {
                    out = room.make_room(out, row_bound);
                    if (out) out = put_row(out, cells, cel.width);
                } else {
                    out = put_row_in_parts(out, cells, cel.width, room);
                }
                if (!out) return nullptr;
            }
        }
    }
    return out;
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
    WholeText room;
    return put_cel_sections(out, document, room);
}

std::expected<void, IoError> put_cels_in_pieces(const Document& document, std::span<char> buffer, std::size_t held,
                                                const TextSink& sink) {
    PieceBuffer room(buffer, sink);
    const char* const end = put_cel_sections(buffer.data() + held, document, room);
    if (!end || (end != buffer.data() && !room.hand_on(end))) return std::unexpected(std::move(room).error());
    return {};
}

}  // namespace vorlatine
