// The project writer against a plain writer that formats every line and every cell field by field: the text's bytes
// are fixed, as saved files rely on them, however the writer gets them out.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "io/project_fixture.hpp"
#include "vorlatine_io/fontblock.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_io/project_cels.hpp"

namespace vorlatine {
namespace {

using testing::background_cell;
using testing::full_cell;
using testing::glyph_cell;

std::string reference_cell(const Cell& cell) {
    if (cell.is_empty()) return ".";
    const std::string glyph = cell.glyph ? fmt::format("{}:{}", cell.glyph->id, cell.glyph->color) : "-:-";
    const std::string background = cell.background ? fmt::format("{}", *cell.background) : "-";
    return fmt::format("{}:{}", glyph, background);
}

std::string reference_text(const Document& doc) {
    const bool square = doc.cell_shape == CellShape::Square;
    std::string out = fmt::format("vorlatine {}\n", square ? 2 : 1);
    out += fmt::format("canvas {} {}\n", doc.width, doc.height);
    if (square) out += "cells square\n";
    out += fmt::format("palette {}\n", doc.palette.size());
    for (const Rgb& c : doc.palette) out += fmt::format("  {:02x}{:02x}{:02x}\n", c.r, c.g, c.b);
    write_font_block(out, *doc.font);
    out += fmt::format("layers {}\n", doc.layers.size());
    for (const Layer& layer : doc.layers)
        out += fmt::format("layer {} {} {}\n", layer.visible ? "visible" : "hidden",
                           layer.locked ? "locked" : "unlocked", single_line_name(layer.name));
    out += fmt::format("frames {}\n", doc.frames.size());
    for (const Frame& frame : doc.frames) out += fmt::format("frame {}\n", frame.duration_ms);
    out += fmt::format("tags {}\n", doc.tags.size());
    for (const Tag& tag : doc.tags) out += fmt::format("tag {} {} {}\n", tag.from, tag.to, single_line_name(tag.name));
    for (std::size_t f = 0; f < doc.frames.size(); ++f) {
        for (std::size_t l = 0; l < doc.layers.size(); ++l) {
            out += fmt::format("cel {} {}\n", l, f);
            const Grid& cel = doc.cels[doc.cel_index(l, f)];
            for (std::uint32_t y = 0; y < cel.height; ++y) {
                out += ' ';
                for (std::uint32_t x = 0; x < cel.width; ++x) {
                    out += ' ';
                    out += reference_cell(cel.at(x, y));
                }
                out += '\n';
            }
        }
    }
    return out;
}

// A font of 1 x 1 cells holding the identifiers.
Shared<Font> font_of(const std::vector<GlyphId>& ids) {
    Shared<Font> font = *Font::create(1, 1);
    for (const GlyphId id : ids) (void)Font::insert_glyph(font, id, std::nullopt, {1});
    return font;
}

Document one_cel(std::uint32_t width, std::uint32_t height, Palette palette, Shared<Font> font, Grid cel) {
    return *Document::from_parts(width, height, CellShape::Native, std::move(palette), std::move(font),
                                 {Layer{"ink", true, false}}, {Frame{100}}, {}, {std::move(cel)});
}

Document single_cell(Cell cell) {
    Grid cel = Grid::create(1, 1);
    cel.set(0, 0, cell);
    return one_cel(1, 1, Palette(3, Rgb{1, 2, 3}), font_of({5}), cel);
}

// Values around each power of ten up to the type's end, below `end`.
std::vector<std::uint32_t> edge_values(std::uint64_t end) {
    std::vector<std::uint32_t> values = {0};
    if (end > 1) values.push_back(1);
    for (std::uint64_t power = 10; power <= 1'000'000'000; power *= 10)
        for (const std::uint64_t v : {power - 1, power, power + 1})
            if (v < end) values.push_back(static_cast<std::uint32_t>(v));
    if (end > 1) values.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(end - 1, 4294967295u)));
    return values;
}

// Cells of every kind and every field width in no order, from the font's identifiers and the palette's colours,
// with runs of one cell repeated along some rows.
Grid mixed_cel(std::uint32_t width, std::uint32_t height, const std::vector<GlyphId>& ids,
               const std::vector<ColorId>& colors, std::uint32_t seed) {
    std::mt19937 random(seed);
    Grid cel = Grid::create(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const bool run = y % 3 == 1;
        Cell cell;
        for (std::uint32_t x = 0; x < width; ++x) {
            if (!run || x % 16 == 0) {
                cell = Cell{};
                if (random() % 3 != 0)
                    cell.glyph = CellGlyph{ids[random() % ids.size()], colors[random() % colors.size()]};
                if (random() % 2 == 0) cell.background = colors[random() % colors.size()];
            }
            cel.set(int(x), int(y), cell);
        }
    }
    return cel;
}

Document mixed_document(std::uint32_t width, std::uint32_t height, std::size_t palette_size,
                        const std::vector<GlyphId>& ids) {
    const std::vector<ColorId> colors = edge_values(palette_size);
    return one_cel(width, height, Palette(palette_size, Rgb{9, 8, 7}), font_of(ids),
                   mixed_cel(width, height, ids, colors, width * 31 + height));
}

// Layers and frames past ten, so cel lines carry numbers of two digits, with tags and both cell shapes.
Document timeline_document(CellShape shape) {
    Document doc = testing::sample_document(5, 3, 11, 12);
    doc.cell_shape = shape;
    doc.layers[3].name = "two\nlines\r";
    doc.layers[4].visible = false;
    doc.layers[4].locked = true;
    doc.tags.push_back(Tag{"last\r\n", 11, 11});
    for (std::size_t i = 0; i < doc.cels.size(); i += 7)
        doc.cels[i] = mixed_cel(5, 3, {0, 1, 2, 3}, {0, 5, 9, 10}, static_cast<std::uint32_t>(i));
    return doc;
}

// Every number up to 1000 in every field: glyph and colour, glyph alone, background alone.
Document every_short_number() {
    constexpr std::uint32_t count = 1001;
    std::vector<GlyphId> ids(count);
    for (std::uint32_t v = 0; v < count; ++v) ids[v] = v;
    Grid cel = Grid::create(count, 3);
    for (std::uint32_t v = 0; v < count; ++v) {
        cel.set(int(v), 0, full_cell(v, v, count - 1 - v));
        cel.set(int(v), 1, glyph_cell(v, (v * 7) % count));
        cel.set(int(v), 2, background_cell(v));
    }
    return one_cel(count, 3, Palette(count, Rgb{4, 5, 6}), font_of(ids), cel);
}

struct Case {
    const char* what;
    Document doc;
};

std::vector<Case> cases() {
    const std::vector<GlyphId> all_ids = edge_values(std::uint64_t{1} << 32);
    std::vector<Case> table;
    table.push_back({"one empty cell", single_cell(Cell{})});
    table.push_back({"one glyph without background", single_cell(glyph_cell(5, 2))});
    table.push_back({"one background without glyph", single_cell(background_cell(0))});
    table.push_back({"one glyph on a background", single_cell(full_cell(5, 0, 2))});
    table.push_back({"an empty canvas of the largest size",
                     *Document::create(max_canvas_size, max_canvas_size, testing::small_font())});
    table.push_back({"the largest canvas, every kind of cell",
                     mixed_document(max_canvas_size, max_canvas_size, 1001, {0, 9, 10, 99, 100, 999, 1000, 1001})});
    table.push_back({"every number up to 1000 in every field", every_short_number()});
    table.push_back({"a single colour", mixed_document(7, 5, 1, {0})});
    table.push_back({"colours of up to two digits", mixed_document(33, 9, 100, {0, 7, 99})});
    table.push_back({"colours of up to three digits", mixed_document(33, 9, 1000, {0, 7, 999})});
    table.push_back({"colours of up to six digits", mixed_document(41, 9, 100001, all_ids)});
    table.push_back({"glyph identifiers of every length", mixed_document(64, 16, 256, all_ids)});
    table.push_back({"a wide row and a single column", mixed_document(max_canvas_size, 1, 12, all_ids)});
    table.push_back({"a single column", mixed_document(1, max_canvas_size, 12, all_ids)});
    table.push_back({"many layers and frames, native cells", timeline_document(CellShape::Native)});
    table.push_back({"many layers and frames, square cells", timeline_document(CellShape::Square)});
    table.push_back({"every field the format carries", testing::format_document(CellShape::Square)});
    return table;
}

// Where two texts first differ, with the bytes around it.
std::string first_difference(const std::string& text, const std::string& expected) {
    const auto [at, _] = std::mismatch(text.begin(), text.end(), expected.begin(), expected.end());
    const std::size_t offset = static_cast<std::size_t>(at - text.begin());
    const std::size_t from = offset < 40 ? 0 : offset - 40;
    return fmt::format("sizes {} and {}, first difference at byte {}:\n{}\nexpected:\n{}", text.size(), expected.size(),
                       offset, text.substr(from, 80), expected.substr(from, 80));
}

// Written new, and into a text kept from the case before, whose memory still holds that text's bytes.
TEST(ProjectWriter, GivesTheBytesOfAWriterThatFormatsFieldByField) {
    std::string kept;
    for (const Case& c : cases()) {
        const std::string expected = reference_text(c.doc);
        const std::string text = write_project(c.doc);
        EXPECT_TRUE(text == expected) << c.what << ": " << first_difference(text, expected);
        write_project(c.doc, kept);
        EXPECT_TRUE(kept == expected) << c.what << ", kept text: " << first_difference(kept, expected);
    }
}

// Pieces of the usual size, of sizes about that of the widest rows here (1024 and 1001 cells), and down to the
// least a piece may be, where every row of these documents is longer than the buffer and goes in parts.
TEST(ProjectWriterInPieces, TogetherGiveTheWholeTextAndEachButTheLastFillsTheBuffer) {
    std::string buffer;  // kept from one write to the next, as a caller may
    for (const Case& c : cases()) {
        const std::string expected = write_project(c.doc);
        for (const std::size_t asked : {project_piece_bytes, std::size_t{40000}, std::size_t{2000}, std::size_t{1000},
                                        std::size_t{64}, std::size_t{1}}) {
            const std::size_t piece_bytes = std::max(asked, cel_line_bound);
            const std::size_t row_bound = 2 + std::size_t{c.doc.width} * 33;
            // The most room a piece may be handed on short of: a row's or, in a row that goes in parts, a cell's;
            // or a cel line's.
            const std::size_t shortfall = std::max(row_bound <= piece_bytes ? row_bound : 33, cel_line_bound);
            std::string text;
            std::vector<std::size_t> sizes;
            const auto written = write_project_in_pieces(
                c.doc,
                [&](std::string_view piece) -> std::expected<void, IoError> {
                    text += piece;
                    sizes.push_back(piece.size());
                    return {};
                },
                buffer, asked);
            const std::string what = fmt::format("{}, pieces of {}", c.what, asked);
            ASSERT_TRUE(written) << what;
            EXPECT_TRUE(text == expected) << what << ": " << first_difference(text, expected);
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                if (i > 0) {
                    EXPECT_LE(sizes[i], piece_bytes) << what << ", piece " << i;
                }
                if (i + 1 < sizes.size()) {
                    EXPECT_GT(sizes[i] + shortfall, piece_bytes) << what << ", piece " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vorlatine
