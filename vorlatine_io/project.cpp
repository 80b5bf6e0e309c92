/*
 * Writes a document as lines of project text and reads such text back, all at once or in resumable
 * calls. The reader is a state machine: the start lines and the font header, then the glyphs, then
 * the timeline and the cels, each stage handing on what the one before it gathered. Only the
 * glyphs and the cels can pause at a byte limit. Position in the text lives in the caller's
 * TextLines, so successive calls must pass the same one. ProjectLoad repeats those calls in steps
 * and can release text already read. The writer emits its lines in the very order the reader asks
 * for them.
 */
#include "vorlatine_io/project.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>

#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/excerpt.hpp"
#include "vorlatine_io/os_file.hpp"
#include "vorlatine_io/project_cels.hpp"

namespace vorlatine {

namespace {

using ReadResult = std::expected<std::optional<Document>, FormatError>;

// A layer or tag line cut at single spaces into at most four pieces; the last
// piece keeps the rest of the line, spaces included.
struct Pieces {
    std::array<std::string_view, 4> piece;
    // Between 1 and 4 once split_at_spaces has run, since even an empty line gives one piece.
    std::size_t count = 0;

    // A piece the line lacks reads as empty, so callers compare pieces without testing the count
    // first.
    std::string_view at(std::size_t i) const { return i < count ? piece[i] : std::string_view{}; }
};

// Cuts at the first three spaces only, so a name may hold spaces: "tag 0 3 walk left" gives "tag",
// "0", "3" and "walk left". Spaces are not merged: two in a row give an empty piece between them.
Pieces split_at_spaces(std::string_view line) {
    Pieces pieces;
    while (pieces.count < 3) {
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) break;
        pieces.piece[pieces.count++] = line.substr(0, space);
        line.remove_prefix(space + 1);
    }
    pieces.piece[pieces.count++] = line;
    return pieces;
}

// Borrows DocumentError's wording for faults found while reading. The value is the number the kind
// speaks of, such as a tag's position or an unknown colour's id.
std::string document_message(DocumentError::Kind kind, std::uint64_t value = 0) {
    return DocumentError{kind, value}.message();
}

}  // namespace

// What is known while the font is still being read. The font fills over as many calls as the byte
// limit asks for; read_timeline then moves the palette and the font out, so this state cannot be
// used again afterwards.
struct ProjectReader::Glyphs {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    CellShape cell_shape = CellShape::Native;
    Palette palette;
    PartialFont font;
};

// What is known while the cels are being read. Together, the number of finished cels, the presence
// of `filling` and next_row say exactly where reading resumes.
struct ProjectReader::Cels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    CellShape cell_shape = CellShape::Native;
    Palette palette;
    Shared<Font> font;
    std::vector<Layer> layers;
    std::vector<Frame> frames;
    std::vector<Tag> tags;
    // Set by read_timeline once the font is in place; has_glyph reads it without a check, so no
    // cell may be parsed before that.
    std::optional<GlyphIdSet> glyph_ids;  // the font's identifiers: a faster lookup than its map
    // Finished cels, the layers of frame 0 first, then those of frame 1. Its size is also the
    // index of the cel being read.
    std::vector<Grid> cels;
    // The cells of the cel being read, its rows appended as they are read, so
    // that its memory is touched step by step rather than all in one step.
    std::optional<std::vector<Cell>> filling;
    // Rows of `filling` already read; the cel is complete when this reaches the height.
    std::uint32_t next_row = 0;
    std::vector<std::string_view> tokens;  // the current row's tokens, kept to reuse its storage

    bool has_glyph(GlyphId id) const { return glyph_ids->contains(id); }
};

namespace {

constexpr std::string_view project_magic = "vorlatine";

// Shared by the reader and check_project_start, so that both judge the first line by the same
// rule.
std::expected<std::uint32_t, FormatError> read_project_header(TextLines& lines) {
    return lines.read_header(project_magic, "project", 2);
}

// Reads everything up to and including the font's header, without regard to a byte limit. The
// glyphs themselves are left for read_glyphs, which can stop and go on.
std::expected<std::unique_ptr<ProjectReader::Glyphs>, FormatError> read_start(TextLines& lines) {
    auto version = read_project_header(lines);
    if (!version) return std::unexpected(std::move(version.error()));
    auto state = std::make_unique<ProjectReader::Glyphs>();

    auto canvas = lines.expect_keyword("canvas", 2);
    if (!canvas) return std::unexpected(std::move(canvas.error()));
    auto width = parse_u32_field(lines.line_number(), (*canvas)[0]);
    if (!width) return std::unexpected(std::move(width.error()));
    auto height = parse_u32_field(lines.line_number(), (*canvas)[1]);
    if (!height) return std::unexpected(std::move(height.error()));
    // Zero has to be refused here: read_cels counts a row before it compares with the height, so a
    // cel of height 0 would not be finished by its first row.
    const auto fits = [](std::uint32_t side) { return side >= 1 && side <= max_canvas_size; };
    if (!fits(*width) || !fits(*height))
        return std::unexpected(lines.error(document_message(DocumentError::BadCanvasSize)));
    state->width = *width;
    state->height = *height;

    // A version 1 text has no "cells" line, so the shape stays Native; asking for the line there
    // would refuse the text.
    if (*version >= 2) {
        auto shape = lines.expect_keyword("cells", 1);
        if (!shape) return std::unexpected(std::move(shape.error()));
        const std::string_view value = (*shape)[0];
        if (value == "square")
            state->cell_shape = CellShape::Square;
        else if (value != "native")
            return std::unexpected(
                lines.error(fmt::format("unknown cell shape \"{}\": expected native or square", excerpt(value))));
    }

    auto colors = read_count_line(lines, "palette");
    if (!colors) return std::unexpected(std::move(colors.error()));
    // Colours are added as their lines are read and nothing is reserved from the declared count,
    // so a huge count costs no memory by itself.
    for (std::uint64_t i = 0; i < *colors; ++i) {
        auto line = lines.next_line();
        if (!line) return std::unexpected(std::move(line.error()));
        const std::string_view entry = trim_whitespace(*line);
        const std::optional<Rgb> color = parse_hex_color(entry);
        if (!color) return std::unexpected(lines.error(fmt::format("`{}` is not a color", excerpt(entry))));
        state->palette.push_back(*color);
    }

    auto font = read_font_header(lines);
    if (!font) return std::unexpected(std::move(font.error()));
    state->font = std::move(*font);
    return state;
}

std::expected<Layer, FormatError> read_layer_line(TextLines& lines) {
    auto line = lines.next_line();
    if (!line) return std::unexpected(std::move(line.error()));
    const Pieces p = split_at_spaces(*line);
    // False for "hidden" and for a misspelt word alike; well_formed below tells the two apart. The
    // same goes for `locked`.
    const bool visible = p.at(1) == "visible";
    const bool locked = p.at(2) == "locked";
    // Three pieces are enough: "layer hidden locked" is accepted here with an empty name.
    const bool well_formed =
        p.count >= 3 && p.at(0) == "layer" && (visible || p.at(1) == "hidden") && (locked || p.at(2) == "unlocked");
    if (!well_formed) return std::unexpected(lines.error("expected `layer <visible|hidden> <unlocked|locked> <name>`"));
    // A longer name fits a line only while its words are short: the writer could not give it back once the layer
    // is shown or unlocked.
    if (auto too_long = name_length_error(p.at(3))) return std::unexpected(lines.error(std::move(*too_long)));
    return Layer{single_line_name(p.at(3)), visible, locked};
}

// The frames must have been read before the tags, as their number bounds the range. The position
// serves only to name the tag in an error.
std::expected<Tag, FormatError> read_tag_line(TextLines& lines, std::size_t position, std::size_t frame_count) {
    auto line = lines.next_line();
    if (!line) return std::unexpected(std::move(line.error()));
    const Pieces p = split_at_spaces(*line);
    if (p.at(0) != "tag") return std::unexpected(tag_line_error(lines.line_number()));
    auto from = parse_count_field(lines.line_number(), p.at(1));
    if (!from) return std::unexpected(std::move(from.error()));
    auto to = parse_count_field(lines.line_number(), p.at(2));
    if (!to) return std::unexpected(std::move(to.error()));
    if (auto too_long = name_length_error(p.at(3))) return std::unexpected(lines.error(std::move(*too_long)));
    Tag tag{single_line_name(p.at(3)), static_cast<std::size_t>(*from), static_cast<std::size_t>(*to)};
    // Both ends are inclusive: with 4 frames, "tag 1 3" passes and "tag 1 4" does not. Checking
    // `to` against the count bounds `from` as well, since it is no larger. The comparison uses the
    // parsed numbers, not the values cast to size_t.
    if (*from > *to || *to >= frame_count)
        return std::unexpected(lines.error(document_message(DocumentError::BadTag, position)));
    return tag;
}

// Layers, frames and tags, read in one go once the font is complete.
std::expected<std::unique_ptr<ProjectReader::Cels>, FormatError> read_timeline(TextLines& lines,
                                                                               ProjectReader::Glyphs& glyphs) {
    auto state = std::make_unique<ProjectReader::Cels>();
    state->width = glyphs.width;
    state->height = glyphs.height;
    state->cell_shape = glyphs.cell_shape;
    state->palette = std::move(glyphs.palette);
    // The font has to be moved in before the next line, which builds the identifier set from the
    // state's own font.
    state->font = std::move(glyphs.font.font);
    state->glyph_ids.emplace(*state->font);

    auto layer_count = read_count_line(lines, "layers");
    if (!layer_count) return std::unexpected(std::move(layer_count.error()));
    // start_cel divides by the number of layers, so a project without any must stop here.
    if (*layer_count == 0) return std::unexpected(lines.error(document_message(DocumentError::NoLayer)));
    for (std::uint64_t i = 0; i < *layer_count; ++i) {
        auto layer = read_layer_line(lines);
        if (!layer) return std::unexpected(std::move(layer.error()));
        state->layers.push_back(std::move(*layer));
    }

    auto frame_count = read_count_line(lines, "frames");
    if (!frame_count) return std::unexpected(std::move(frame_count.error()));
    if (*frame_count == 0) return std::unexpected(lines.error(document_message(DocumentError::NoFrame)));
    for (std::uint64_t i = 0; i < *frame_count; ++i) {
        auto values = lines.expect_keyword("frame", 1);
        if (!values) return std::unexpected(std::move(values.error()));
        auto duration = parse_u32_field(lines.line_number(), (*values)[0]);
        if (!duration) return std::unexpected(std::move(duration.error()));
        state->frames.push_back(Frame{*duration});
    }

    auto tag_count = read_count_line(lines, "tags");
    if (!tag_count) return std::unexpected(std::move(tag_count.error()));
    for (std::uint64_t i = 0; i < *tag_count; ++i) {
        auto tag = read_tag_line(lines, state->tags.size(), state->frames.size());
        if (!tag) return std::unexpected(std::move(tag.error()));
        state->tags.push_back(std::move(*tag));
    }
    return state;
}

// The general reader of one token. "12:3:-" is glyph 12 in colour 3 with no background, "-:-:5" is
// background 5 alone, and "-:-:-" gives the same empty cell as ".".
std::expected<Cell, FormatError> parse_cell(const TextLines& lines, const ProjectReader::Cels& state,
                                            std::string_view token) {
    Cell cell;
    if (token == ".") return cell;
    const auto bad_cell = [&] { return std::unexpected(lines.error(fmt::format("bad cell `{}`", excerpt(token)))); };
    const std::size_t first = token.find(':');
    // When the first colon is missing this is npos too, so the one test below covers both and also
    // refuses a third colon.
    const std::size_t second = first == std::string_view::npos ? first : token.find(':', first + 1);
    if (second == std::string_view::npos || token.find(':', second + 1) != std::string_view::npos) return bad_cell();
    const std::string_view glyph = token.substr(0, first);
    // For "12:3:7" the colons stand at 2 and 4, so the colour is the one character from 3 and the
    // background starts at 5.
    const std::string_view color = token.substr(first + 1, second - first - 1);
    const std::string_view background = token.substr(second + 1);

    // Used for both colour fields, so that a glyph's colour and a background obey the same upper
    // limit and give the same message.
    const auto read_color = [&](std::string_view field) -> std::expected<ColorId, FormatError> {
        auto id = parse_u32_field(lines.line_number(), field);
        if (!id) return id;
        if (*id >= nameable_colors(state.palette))
            return std::unexpected(lines.error(document_message(DocumentError::UnknownColor, *id)));
        return id;
    };

    // A glyph and its colour come together or not at all: "-:3:5" and "12:-:5" are both bad cells.
    if (glyph == "-") {
        if (color != "-") return bad_cell();
    } else {
        if (color == "-") return bad_cell();
        auto id = parse_u32_field(lines.line_number(), glyph);
        if (!id) return std::unexpected(std::move(id.error()));
        if (!state.has_glyph(*id))
            return std::unexpected(lines.error(document_message(DocumentError::UnknownGlyph, *id)));
        auto glyph_color = read_color(color);
        if (!glyph_color) return std::unexpected(std::move(glyph_color.error()));
        cell.glyph = CellGlyph{*id, *glyph_color};
    }
    if (background != "-") {
        auto id = read_color(background);
        if (!id) return std::unexpected(std::move(id.error()));
        cell.background = *id;
    }
    return cell;
}

// Space and the characters from tab to carriage return. Any other byte between tokens makes
// read_plain_row give up and leaves the row to the general reader.
bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads the decimal digits at p (at least one, no sign) into a u32; null when
// there are none or the value does not fit.
const char* read_digits(const char* p, const char* end, std::uint32_t& value) {
    const char* const start = p;
    // At most 11 digits are taken, which 64 bits hold with ease, so the sum cannot wrap before the
    // range check. 4294967296 is refused there, while 00000000007 gives 7. A twelfth digit stays
    // unread, and the caller then finds a digit where it wants a colon or a space.
    std::uint64_t v = 0;
    while (p < end && *p >= '0' && *p <= '9' && p - start < 11) v = v * 10 + static_cast<std::uint64_t>(*p++ - '0');
    if (p == start || v > std::numeric_limits<std::uint32_t>::max()) return nullptr;
    value = static_cast<std::uint32_t>(v);
    return p;
}

// A row in the one form the writer gives and nearly every file has: cell
// tokens of ASCII digits, '-', ':' and '.' between ASCII whitespace, each of
// them valid. Appends the row's cells and answers true; answers false as soon
// as the row holds anything else, leaving what it appended for the caller to
// take back, and the general reader reads the row again (and reports its
// error, if it has one).
bool read_plain_row(std::string_view line, const ProjectReader::Cels& state, std::vector<Cell>& cells) {
    const char* p = line.data();
    const char* const end = p + line.size();
    const std::size_t colors = nameable_colors(state.palette);
    std::uint32_t count = 0;
    for (;;) {
        while (p < end && is_ascii_space(*p)) ++p;
        // A short row is also answered with false, so that the general reader can count its tokens
        // for the message.
        if (p == end) return count == state.width;
        // Tested before the next token is read, so no more than a row's width of cells is ever
        // appended.
        if (count == state.width) return false;
        Cell cell;
        if (*p == '.') {
            ++p;
        } else {
            if (*p == '-') {
                // The length is tested first, because the three characters after the dash are read
                // directly. "-:-:" is the only accepted start for a cell without a glyph.
                if (end - p < 4 || p[1] != ':' || p[2] != '-' || p[3] != ':') return false;
                p += 4;
            } else {
                std::uint32_t id = 0, color = 0;
                p = read_digits(p, end, id);
                // A null from read_digits must be caught before p is compared or read; the colon
                // is stepped over in the same test.
                if (!p || p == end || *p++ != ':') return false;
                p = read_digits(p, end, color);
                if (!p || p == end || *p++ != ':') return false;
                if (!state.has_glyph(id) || color >= colors) return false;
                cell.glyph = CellGlyph{id, color};
            }
            // At the end of the line this falls to read_digits, which finds no digit and answers
            // null, so "12:3:" is left to the general reader.
            if (p < end && *p == '-') {
                ++p;
            } else {
                std::uint32_t background = 0;
                p = read_digits(p, end, background);
                if (!p || background >= colors) return false;
                cell.background = background;
            }
        }
        // The token has to end here: "12:3:5x" would otherwise pass as a cell followed by another
        // token.
        if (p < end && !is_ascii_space(*p)) return false;
        cells.push_back(cell);
        ++count;
    }
}

// Takes one line and tries the quick reader first, then the general one on the same line. Success
// adds exactly one row's width of cells to `filling`, which has to be set beforehand.
std::expected<void, FormatError> read_row(TextLines& lines, ProjectReader::Cels& state) {
    auto line = lines.next_line();
    if (!line) return std::unexpected(std::move(line.error()));
    const std::size_t row_start = state.filling->size();
    if (read_plain_row(*line, state, *state.filling)) return {};
    // Drops the cells the quick reader appended before it gave up: if the third token of a row
    // stopped it, two cells are taken back. Without this the general reader would add them twice.
    state.filling->resize(row_start);
    // Only a row's worth of tokens is kept; the rest are only counted, for the
    // message, so an overlong line costs no memory.
    state.tokens.clear();
    std::uint64_t found = 0;
    Tokens tokens(*line);
    for (std::string_view token = tokens.next(); !token.empty(); token = tokens.next(), ++found)
        if (found < state.width) state.tokens.push_back(token);
    if (found != state.width)
        return std::unexpected(lines.error(fmt::format("expected {} cells, found {}", state.width, found)));
    for (const std::string_view token : state.tokens) {
        // An error here may leave part of the row in `filling`. That does no harm, as
        // ProjectReader::read then drops the whole state.
        auto cell = parse_cell(lines, state, token);
        if (!cell) return std::unexpected(std::move(cell.error()));
        state.filling->push_back(*cell);
    }
    return {};
}

// Reads the "cel" line, whose two numbers must be the ones that come next. With 3 layers, after 7
// finished cels, that is layer 7 % 3 = 1 and frame 7 / 3 = 2, so "cel 1 2" is expected.
std::expected<void, FormatError> start_cel(TextLines& lines, ProjectReader::Cels& state) {
    const std::size_t index = state.cels.size();
    const std::uint64_t layer = index % state.layers.size();
    const std::uint64_t frame = index / state.layers.size();
    const auto out_of_order = [&] {
        return std::unexpected(lines.error(fmt::format("expected `cel {} {}`", layer, frame)));
    };
    auto values = lines.expect_keyword("cel", 2);
    if (!values) return std::unexpected(std::move(values.error()));
    auto l = parse_count_field(lines.line_number(), (*values)[0]);
    if (!l) return std::unexpected(std::move(l.error()));
    if (*l != layer) return out_of_order();
    auto f = parse_count_field(lines.line_number(), (*values)[1]);
    if (!f) return std::unexpected(std::move(f.error()));
    if (*f != frame) return out_of_order();
    // Set only once the line is accepted: its presence tells read_cels that the next line is a row
    // and not a "cel" line.
    state.filling.emplace();
    // The width is widened before the product, so that it is not computed in 32 bits.
    state.filling->reserve(std::size_t{state.width} * state.height);
    state.next_row = 0;
    return {};
}

// Reads rows until the cels are complete or the limit is reached, then builds the document out of
// the state's parts, which are moved away.
ReadResult read_cels(TextLines& lines, ProjectReader::Cels& state, std::uint64_t byte_limit) {
    const std::size_t cel_count = state.frames.size() * state.layers.size();
    while (state.cels.size() < cel_count) {
        // Tested once per row, before its line is read, so a call may end past the limit by the
        // row it was reading. A "cel" line and its first row are read without a test between them.
        if (lines.cursor_offset() >= byte_limit) return std::optional<Document>{};
        if (!state.filling) {
            if (auto started = start_cel(lines, state); !started) return std::unexpected(std::move(started.error()));
        }
        if (auto row = read_row(lines, state); !row) return std::unexpected(std::move(row.error()));
        if (++state.next_row == state.height) {
            state.cels.push_back(Grid::from_cells(std::move(*state.filling), state.width, state.height));
            // Moving the cells out leaves the optional set, so it has to be emptied for the next
            // pass to read a "cel" line.
            state.filling.reset();
        }
    }
    if (auto end = lines.expect_end(); !end) return std::unexpected(std::move(end.error()));
    // Every cell was checked against the font and the palette as its row was read.
    auto document = Document::from_parts_with_checked_cells(
        state.width, state.height, state.cell_shape, std::move(state.palette), std::move(state.font),
        std::move(state.layers), std::move(state.frames), std::move(state.tags), std::move(state.cels));
    if (!document) return std::unexpected(lines.error(document.error().message()));
    return std::optional<Document>{std::move(*document)};
}

// The lines before the cels, at the end of `out`.
void write_project_head(const Document& document, std::string& out) {
    auto it = std::back_inserter(out);
    // The version and the "cells" line go together: read_start asks for that line from version 2
    // on, so writing one without the other would make the text unreadable.
    const bool square = document.cell_shape == CellShape::Square;
    out += square ? "vorlatine 2\n" : "vorlatine 1\n";
    fmt::format_to(it, "canvas {} {}\n", document.width, document.height);
    if (square) out += "cells square\n";
    fmt::format_to(it, "palette {}\n", document.palette.size());
    // The two leading spaces are trimmed off by read_start. Red 255, green 0 and blue 16 give "
    // ff0010".
    for (const Rgb& c : document.palette) fmt::format_to(it, "  {:02x}{:02x}{:02x}\n", c.r, c.g, c.b);
    write_font_block(out, *document.font);

    fmt::format_to(it, "layers {}\n", document.layers.size());
    // The name comes last because it may hold spaces; a line break in it would split the layer
    // over two lines, so single_line_name replaces it.
    for (const Layer& layer : document.layers)
        fmt::format_to(it, "layer {} {} {}\n", layer.visible ? "visible" : "hidden",
                       layer.locked ? "locked" : "unlocked", single_line_name(layer.name));
    fmt::format_to(it, "frames {}\n", document.frames.size());
    for (const Frame& frame : document.frames) fmt::format_to(it, "frame {}\n", frame.duration_ms);
    fmt::format_to(it, "tags {}\n", document.tags.size());
    for (const Tag& tag : document.tags)
        fmt::format_to(it, "tag {} {} {}\n", tag.from, tag.to, single_line_name(tag.name));
}

}  // namespace

std::string write_project(const Document& document) {
    std::string text;
    write_project(document, text);
    return text;
}

void write_project(const Document& document, std::string& out) {
    out.clear();
    write_project_head(document, out);
    // The cels, almost all of a large text, go straight into memory sized for them once, which is not cleared first:
    // only the lines above are ever copied. Memory of over twice the text goes, so that a small project's text keeps
    // no large one's; memory short of it grows to twice its size, so that a text kept for the next write has room
    // for a project that grows a little.
    const std::size_t head = out.size();
    // The cels' length is counted exactly; the spill bytes are added because writing a cell may
    // touch bytes past its own end.
    const std::size_t size = head + cels_text_length(document) + cels_spill_bytes;
    // The copy is made from the head alone, so it allocates little, and the old large memory is
    // freed with the temporary. The reserve below then starts from that small capacity.
    if (out.capacity() > 2 * size) std::string(out).swap(out);
    if (out.capacity() < size) out.reserve(std::max(size, 2 * out.capacity()));
    // The string keeps the head's bytes and takes the returned length as its size, which cuts the
    // spill bytes off again.
    out.resize_and_overwrite(size, [&](char* text, std::size_t) {
        return static_cast<std::size_t>(put_cels(text + head, document) - text);
    });
}

std::expected<void, IoError> write_project_in_pieces(const Document& document, const TextSink& sink,
                                                     std::string& buffer, std::size_t piece_bytes) {
    // A "cel" line is written only once its full bound fits in the room, so a piece must be at
    // least that large.
    piece_bytes = std::max(piece_bytes, cel_line_bound);
    buffer.clear();
    write_project_head(document, buffer);
    // A head longer than a piece goes out whole as the first one. A shorter one stays in the
    // buffer and shares its first piece with the cels.
    if (buffer.size() > piece_bytes) {
        if (auto sent = sink(buffer); !sent) return sent;
        buffer.clear();
    }
    const std::size_t held = buffer.size();
    // Keeps the held bytes at the front. The part past piece_bytes is not counted as room; it only
    // takes what a cell writes beyond its end.
    buffer.resize(piece_bytes + cels_spill_bytes);
    return put_cels_in_pieces(document, buffer, held, sink);
}

// Defined here and not in the header, since destroying or moving the unique_ptrs may need the
// complete Glyphs and Cels.
ProjectReader::ProjectReader() = default;
ProjectReader::~ProjectReader() = default;
ProjectReader::ProjectReader(ProjectReader&&) noexcept = default;
ProjectReader& ProjectReader::operator=(ProjectReader&&) noexcept = default;

ReadResult ProjectReader::read(TextLines& lines, std::uint64_t byte_limit) {
    if (std::holds_alternative<Finished>(state_)) return std::unexpected(lines.error("the project was already read"));
    ReadResult result = read_state(lines, byte_limit);
    // An error or a document ends the reader; only an early stop keeps the state. It could not go
    // on after an error, as read_timeline and read_cels may by then have moved parts of the state
    // away.
    if (!result || *result) state_ = Finished{};
    return result;
}

// The stages follow one another without returning, so a single call with enough limit runs from
// the first line to the last.
ReadResult ProjectReader::read_state(TextLines& lines, std::uint64_t byte_limit) {
    if (std::holds_alternative<Start>(state_)) {
        auto glyphs = read_start(lines);
        if (!glyphs) return std::unexpected(std::move(glyphs.error()));
        state_ = std::move(*glyphs);
    }
    if (auto* glyphs = std::get_if<std::unique_ptr<Glyphs>>(&state_)) {
        auto done = read_glyphs((*glyphs)->font, lines, byte_limit);
        if (!done) return std::unexpected(std::move(done.error()));
        if (!*done) return std::optional<Document>{};
        auto cels = read_timeline(lines, **glyphs);
        if (!cels) return std::unexpected(std::move(cels.error()));
        // Frees the Glyphs state, so `glyphs` must not be used past this line.
        state_ = std::move(*cels);
    }
    return read_cels(lines, *std::get<std::unique_ptr<Cels>>(state_), byte_limit);
}

std::expected<Document, FormatError> read_project(std::string_view text) {
    TextLines lines = TextLines::create(text);
    ProjectReader reader;
    auto result = reader.read(lines, no_byte_limit);
    if (!result) return std::unexpected(std::move(result.error()));
    // Relies on no_byte_limit not stopping the reader: a result without an error then holds a
    // document.
    return std::move(**result);
}

std::expected<void, FormatError> check_project_start(std::string_view start, bool whole_file) {
    const std::size_t lf = start.find('\n');
    // Without a line feed lf is npos, and the substr below takes all the bytes.
    if (lf != std::string_view::npos || whole_file) {
        TextLines lines = TextLines::create(start.substr(0, lf));
        auto header = read_project_header(lines);
        if (!header) return std::unexpected(std::move(header.error()));
        return {};
    }
    // Tokens works on the bare bytes here, so the mark has to be skipped for the first word to
    // match.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    std::string_view rest = start;
    if (rest.starts_with(byte_order_mark)) rest.remove_prefix(byte_order_mark.size());
    // A token that reaches the end of the bytes may go on in the file.
    const auto whole = [&](std::string_view token) {
        // A token is known to be complete only when at least one byte follows it.
        return !token.empty() && token.data() + token.size() < rest.data() + rest.size();
    };
    Tokens tokens(rest);
    const std::string_view word = tokens.next();
    // "vorla" at the end of the bytes may still become the full word, so it is accepted; so is a
    // start with no word yet.
    if (!whole(word) && project_magic.starts_with(word)) return {};
    const std::string_view version = word == project_magic ? tokens.next() : std::string_view{};
    // An empty version and a lone "+" count as digits so far. "vorlatine 1" is accepted because
    // more digits may follow, while "vorlatine 1 " has a complete version and goes on to the
    // header check.
    const bool digits_so_far = std::ranges::all_of(version.substr(version.starts_with('+') ? 1 : 0),
                                                   [](char c) { return c >= '0' && c <= '9'; });
    if (word == project_magic && !whole(version) && digits_so_far) return {};
    // Whatever follows in the file, its header reads as these bytes do.
    TextLines lines = TextLines::create(start);
    auto header = read_project_header(lines);
    if (!header) return std::unexpected(std::move(header.error()));
    return {};
}

// The text is moved only into lines_, which is declared after the members that look at it;
// declaring it earlier would leave them an empty pointer. A use count of 1 means the parameter is
// the sole holder, as create moves its own pointer in.
ProjectLoad::ProjectLoad(std::shared_ptr<const std::string> text, std::uint64_t step_bytes)
    : steps_total(estimated_load_steps(text->size(), step_bytes)),
      step_bytes_(step_bytes),
      discards_read_text_(text.use_count() == 1),
      lines_(TextLines::create(std::move(text))) {}

// A step of 0 bytes is raised to 1, so that neither the estimate nor a step's limit is worked out
// from zero.
ProjectLoad ProjectLoad::create(std::shared_ptr<const std::string> text, std::uint64_t step_bytes) {
    return ProjectLoad(std::move(text), std::max<std::uint64_t>(step_bytes, 1));
}

// Runs the reader once, up to a limit counted from where the cursor stands. The work reported is
// measured by how far the cursor moved, which can be past that limit.
ProjectLoad::Step ProjectLoad::step() {
    const std::uint64_t start = lines_.cursor_offset();
    auto result = reader_.read(lines_, step_byte_limit(start, step_bytes_));
    if (!result) return Step::failed(std::move(result.error()));
    const std::uint64_t work = load_step_work(start, lines_.cursor_offset());
    // Comes after the read, when everything before the cursor has been parsed into the reader's
    // own state.
    if (discards_read_text_) discard_read_text();
    if (!*result) {
        count_load_step(steps_done, steps_total, false);
        return Step::working(work);
    }
    count_load_step(steps_done, steps_total, true);
    return Step::done(std::move(**result), work);
}

void ProjectLoad::discard_read_text() {
    constexpr std::uint64_t piece = std::uint64_t{1} << 20;
    const std::uint64_t read = lines_.cursor_offset();
    if (read - discarded_ < piece) return;
    // Advances by what discard_pages returns and not by what was asked, so any bytes it leaves are
    // offered again next time.
    discarded_ += discard_pages(lines_.text().data() + discarded_, read - discarded_);
}

// Each character is replaced by itself, so the length stays the same: "a\r\nb" becomes "a", two
// spaces and "b".
std::string single_line_name(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

bool has_project_extension(const std::filesystem::path& path) {
    // The last component that names something: trailing separators and "." are passed over.
    std::optional<std::filesystem::path> last;
    for (const std::filesystem::path& part : path) {
        if (part.empty() || part == ".") continue;
        last = part;
    }
    // A path made only of a root, and one that ends in "..", name no file whose extension could
    // count.
    if (!last || last->has_root_directory() || last->has_root_name() || *last == "..") return false;
    // Must outlive `name`, which is a view into it.
    const std::u8string bytes = last->u8string();
    std::string_view name(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!is_valid_utf8(name)) return false;
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
    // Sought after the trailing dots and spaces are gone, so "a.vorlatine. " still counts. A dot
    // at 0 begins a bare name, so ".vorlatine" has no extension.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view extension = name.substr(dot + 1);
    constexpr std::string_view wanted = "vorlatine";
    if (extension.size() != wanted.size()) return false;
    // Folds only A to Z, by hand, so the answer does not depend on the locale.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const char c = extension[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != wanted[i]) return false;
    }
    return true;
}

// The path's own name is tried first, which needs no file access. Otherwise links are followed, so
// a link "current" to "a.vorlatine" counts; a path that cannot be resolved, such as one that does
// not exist, gives false.
bool is_project_path(const std::filesystem::path& path) {
    if (has_project_extension(path)) return true;
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return !error && has_project_extension(resolved);
}

}  // namespace vorlatine
