/*
 * Pins down the text form of a project from both sides: the exact bytes the writer gives, and what
 * the reader accepts or rejects. The writer tests build a document in memory and compare the whole
 * text, its tail, its buffer or the calls to a sink. The reader tests start from one small valid
 * text, change single lines of it through `edited`, and check the document or the line number and
 * message that come back. Round trips join the two halves, and the last tests decide from a path
 * alone, or from the destination of a link, whether it names a project.
 */
#include "vorlatine_io/project.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "io/project_fixture.hpp"

namespace vorlatine {
namespace {

using testing::documents_equal;
using testing::format_document;

// The four cells cover the four written forms: `65:1:0` with glyph, colour and background,
// `65:0:-` without a background, `-:-:1` with a background alone, and `.` for the cell left unset.
// The two break characters in `Ink\r\nlayer` become two spaces, and the one ending `loop\n` stays
// as a trailing space.
TEST(ProjectWriter, WritesEverySectionLineByLineWithLineBreaksInNamesAsSpaces) {
    Shared<Font> font = *Font::create(1, 1);
    ASSERT_TRUE(Font::insert_glyph(font, 65, U'A', {1}));
    Grid cel = Grid::create(4, 1);
    cel.set(0, 0, testing::full_cell(65, 1, 0));
    cel.set(1, 0, testing::glyph_cell(65, 0));
    cel.set(2, 0, testing::background_cell(1));
    // The square shape is what brings in version 2 and the `cells` line; a native document is
    // written as version 1 without it. The layer's flags false and true come out as `hidden
    // locked`.
    const Document doc =
        *Document::from_parts(4, 1, CellShape::Square, {Rgb{0, 0x0A, 0xFF}, Rgb{0xAB, 0xCD, 0xEF}}, font,
                              {Layer{"Ink\r\nlayer", false, true}}, {Frame{120}}, {Tag{"loop\n", 0, 0}}, {cel});
    EXPECT_EQ(write_project(doc),
              "vorlatine 2\n"
              "canvas 4 1\n"
              "cells square\n"
              "palette 2\n"
              "  000aff\n"
              "  abcdef\n"
              "font 1 1 1\n"
              "glyph 65 U+0041\n"
              "  #\n"
              "layers 1\n"
              "layer hidden locked Ink  layer\n"
              "frames 1\n"
              "frame 120\n"
              "tags 1\n"
              "tag 0 0 loop \n"
              "cel 0 0\n"
              "  65:1:0 65:0:- -:-:1 .\n");
}

// Every length a cell's number can have, at both ends of it: glyph identifiers of one to ten digits, colours and
// backgrounds of one to six (the palette holds 100001 colours), each written as plain decimal writing gives it.
TEST(ProjectWriter, CellNumbersOfEveryLengthAreWrittenWhole) {
    // Holds 0, then the last number of one length and the first of the next (9 and 10, 99 and 100,
    // up to 999999999 and 1000000000), then the largest 32-bit value: 1 + 18 + 1 = 20 identifiers,
    // which also sets the width of the grid.
    std::vector<GlyphId> ids = {0};
    // The step after 1000000000 gives 10000000000, which needs more than 32 bits, so the counter
    // has 64.
    for (std::uint64_t power = 10; power <= 1'000'000'000; power *= 10) {
        ids.push_back(static_cast<GlyphId>(power - 1));
        ids.push_back(static_cast<GlyphId>(power));
    }
    ids.push_back(4294967295u);
    // 100000 is the last valid index of the palette of 100001 colours made below, and the first
    // number with six digits.
    const std::vector<ColorId> colors = {0, 9, 10, 99, 100, 999, 1000, 9999, 10000, 99999, 100000};
    Shared<Font> font = *Font::create(1, 1);
    for (const GlyphId id : ids) ASSERT_TRUE(Font::insert_glyph(font, id, std::nullopt, {1}));
    const std::uint32_t width = static_cast<std::uint32_t>(ids.size());
    Grid cel = Grid::create(width, 2);
    // The line break is followed by one space and each cell adds another in front of itself, which
    // together make the two-space indent of a row.
    std::string expected = "cel 0 0\n ";
    for (std::uint32_t x = 0; x < width; ++x) {
        const GlyphId id = ids[x];
        const ColorId color = colors[x % colors.size()];
        // The shift by 4 pairs colours and backgrounds of different lengths: the first cell is
        // `0:0:100`, and at x = 7 the colour is 9999 while the index wraps to background 0.
        const ColorId background = colors[(x + 4) % colors.size()];
        cel.set(std::int32_t(x), 0, testing::full_cell(id, color, background));
        expected += fmt::format(" {}:{}:{}", id, color, background);
    }
    expected += "\n ";
    // The second row mixes the two partial forms. Even columns take the identifiers from the far
    // end with no background, odd ones a background alone, so it begins `4294967295:9999:-` and
    // then `-:-:10000`.
    for (std::uint32_t x = 0; x < width; ++x) {
        const ColorId color = colors[(x + 7) % colors.size()];
        cel.set(std::int32_t(x), 1,
                x % 2 == 0 ? testing::glyph_cell(ids[width - 1 - x], color) : testing::background_cell(color));
        expected += x % 2 == 0 ? fmt::format(" {}:{}:-", ids[width - 1 - x], color) : fmt::format(" -:-:{}", color);
    }
    expected += "\n";
    const Document doc = *Document::from_parts(width, 2, CellShape::Native, Palette(100001, Rgb{1, 2, 3}), font,
                                               {Layer{"ink", true, false}}, {Frame{100}}, {}, {cel});
    const std::string text = write_project(doc);
    // Only the end of the text is compared, as 100001 palette lines stand before it. Stopping here
    // when the text is too short keeps the unsigned subtraction below from wrapping round.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
}

// A text kept from one write of the project to the next is written in the memory it has, which holds its pages
// already, unless that memory is over twice what the text needs.
TEST(ProjectWriter, AKeptTextIsWrittenInItsOwnMemoryUnlessThatIsOverTwiceTheNeed) {
    const Document large = testing::large_document(300, 200, 2, 2);
    const Document small = testing::sample_document(8, 6, 1, 1);
    std::string text;
    write_project(large, text);
    // Kept only to compare addresses: the same address after the next write means that the string
    // was not given new memory.
    const char* const memory = text.data();
    write_project(large, text);
    EXPECT_EQ(text.data(), memory);
    // The old content must be replaced and not added to, so the reused string has to equal a text
    // written from nothing.
    EXPECT_EQ(text, write_project(large));
    write_project(small, text);
    EXPECT_EQ(text, write_project(small));
    // After the small project the capacity is below the length of the large text, which shows that
    // the big block was let go and not just filled with less.
    EXPECT_LT(text.capacity(), write_project(large).size());
}

// The sink fails at its first piece (the lines before the cels alone, in pieces shorter than they are), at its
// second and at a later one: that error comes back, and no piece follows it.
TEST(ProjectWriterInPieces, TheSinksFirstErrorStopsTheWritingAndIsReturned) {
    // Has to be large enough for at least 21 pieces even at 4096 bytes. With fewer, the sink would
    // not reach its failing call for 20, and the writing would succeed.
    const Document doc = testing::large_document(300, 200, 2, 2);
    std::string buffer;
    for (const std::size_t piece_bytes : {64, 4096}) {
        for (const int failing : {0, 1, 20}) {
            int pieces = 0;
            const auto written = write_project_in_pieces(
                doc,
                [&](std::string_view) -> std::expected<void, IoError> {
                    // The count goes up on the failing call too, so a failure at 20 leaves 21 in
                    // `pieces`. One more call after the error would make it 22 and break the check
                    // below.
                    if (pieces++ == failing) return std::unexpected(IoError::from_errno(ENOSPC));
                    return {};
                },
                buffer, piece_bytes);
            ASSERT_FALSE(written) << piece_bytes << ", failing at " << failing;
            EXPECT_EQ(written.error().code, std::errc::no_space_on_device);
            EXPECT_EQ(pieces, failing + 1) << piece_bytes;
        }
    }
}

// Runs once for each shape, since the shape picks the version: square cells give version 2 with a
// `cells` line, native ones version 1 with `palette` straight after `canvas`.
TEST(ProjectFormat, RoundTripGivesAnEqualDocument) {
    for (const CellShape shape : {CellShape::Native, CellShape::Square}) {
        const Document doc = format_document(shape);
        const std::string text = write_project(doc);
        EXPECT_TRUE(text.starts_with(shape == CellShape::Square ? "vorlatine 2\ncanvas 4 3\ncells square\n"
                                                                : "vorlatine 1\ncanvas 4 3\npalette"));
        const auto read = read_project(text);
        ASSERT_TRUE(read) << read.error().display();
        EXPECT_TRUE(documents_equal(*read, doc));
        // Compares the identifiers by position, so the glyphs must come back in the same order as
        // well as with the same numbers.
        for (std::size_t i = 0; i < doc.font->glyphs.size(); ++i)
            EXPECT_EQ(read->font->glyphs[i].id, doc.font->glyphs[i].id);
        // Writing what was read must give the same bytes again, so opening and saving a project
        // without a change leaves its text as it was.
        EXPECT_EQ(write_project(*read), text);
    }
}

// Each break character is replaced by a space of its own, so a CR LF pair gives two and the name
// keeps its length: `a\rb\nc\r\n` becomes `a b c` and two spaces. The reader must keep trailing
// spaces for this to hold, even for a tag whose whole name is one space.
TEST(ProjectFormat, LineBreaksInNamesBecomeSpaces) {
    Document doc = format_document(CellShape::Native);
    doc.layers[0].name = "a\rb\nc\r\n";
    doc.tags[0].name = "\n";
    const auto read = read_project(write_project(doc));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->layers[0].name, "a b c  ");
    EXPECT_EQ(read->tags[0].name, " ");
    EXPECT_EQ(single_line_name("x\r\ny"), "x  y");
}

// A small valid project, one line per entry, so that the cases below can
// change a single line and name the line they expect the error on.
const std::vector<std::string> base_lines = {
    "vorlatine 1",                // 1
    "canvas 2 1",                 // 2
    "palette 2",                  // 3
    "  000000",                   // 4
    "  FFFFFF",                   // 5
    "font 1 1 1",                 // 6
    "glyph 65 U+0041",            // 7
    "  #",                        // 8
    "layers 1",                   // 9
    "layer visible unlocked bg",  // 10
    "frames 2",                   // 11
    "frame 100",                  // 12
    "frame 100",                  // 13
    "tags 1",                     // 14
    "tag 0 1 all",                // 15
    "cel 0 0",                    // 16
    "  65:1:0 .",                 // 17
    "cel 0 1",                    // 18
    "  -:-:1 -:-:-",              // 19
};

// One change to `base_lines`. Replace and Remove act on the given line and Insert puts its text
// before it, so an Insert at 20, one past the 19 base lines, adds to the end.
struct Edit {
    std::size_t line;  // 1-based
    enum { Replace, Insert, Remove } kind;
    // Not used by Remove, which still has to be given some value, such as an empty string.
    std::string text;
};

// Gives the base project with the edits made, each line followed by `end`, the last one included.
// The edits must be listed in rising line order, and their numbers mean lines of the unedited
// base.
std::string edited(const std::vector<Edit>& edits, std::string_view end = "\n") {
    std::vector<std::string> lines = base_lines;
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
        if (e->kind == Edit::Replace)
            lines[e->line - 1] = e->text;
        else if (e->kind == Edit::Insert)
            lines.insert(lines.begin() + static_cast<long>(e->line - 1), e->text);
        else
            lines.erase(lines.begin() + static_cast<long>(e->line - 1));
    }
    std::string text;
    for (const std::string& line : lines) text += line + std::string(end);
    return text;
}

// Other spellings of the base project that must be read without an error and give the same cells.
// The checks after the loop look at the values themselves, since a mistake shared by the base and
// its variants would not show in a comparison.
TEST(ProjectFormat, AcceptedVariants) {
    struct Case {
        std::string name;
        std::string text;
    };
    // Where a case changes something besides cells, such as the colour `abcDEF` or the missing
    // layer name, the loop shows just that the line is accepted and the cells after it are
    // unharmed. The cells set apart by other white space use a vertical tab, U+00A0, U+3000 and a
    // form feed.
    const Case cases[] = {
        {"base", edited({})},
        {"CR LF line ends", edited({}, "\r\n")},
        {"byte-order mark", "\xEF\xBB\xBF" + edited({})},
        {"blank lines after the data", edited({}) + "\n  \t\n\r\n"},
        {"no final line break", edited({}).substr(0, edited({}).size() - 1)},
        {"version 2 with native cells", edited({{1, Edit::Replace, "vorlatine 2"}, {3, Edit::Insert, "cells native"}})},
        {"lower- and upper-case colours", edited({{4, Edit::Replace, "\tabcDEF  "}})},
        {"layer without name", edited({{10, Edit::Replace, "layer visible unlocked"}})},
        {"whitespace around cells", edited({{17, Edit::Replace, "\t65:1:0   .  "}})},
        {"numbers with plus and zeros", edited({{17, Edit::Replace, "  +065:01:+0 ."}})},
        {"more zeros than a number has digits", edited({{17, Edit::Replace, "  00000000000065:1:0 ."}})},
        {"cells apart by other White_Space", edited({{17, Edit::Replace, "\v65:1:0\xC2\xA0\xE3\x80\x80.\f"}})},
        {"three dashes for an empty cell", edited({{17, Edit::Replace, "  65:1:0 -:-:-"}})},
        {"header words after the version", edited({{1, Edit::Replace, "vorlatine 1 written by hand"}})},
    };
    // Read and checked before the loop, so that a fault in the base itself is reported as such and
    // not as one of the first variant.
    const auto base = read_project(edited({}));
    ASSERT_TRUE(base) << base.error().display();
    for (const Case& c : cases) {
        const auto read = read_project(c.text);
        ASSERT_TRUE(read) << c.name << ": " << read.error().display();
        // Compares the cels and not the whole documents, because some variants differ from the
        // base in a colour or a name on purpose.
        EXPECT_TRUE(cels_equal(read->cels, base->cels)) << c.name;
    }
    const Document doc = *read_project(edited({}));
    EXPECT_EQ(doc.palette[1], (Rgb{255, 255, 255}));
    EXPECT_EQ(*doc.cel(0, 0)->get(0, 0), testing::full_cell(65, 1, 0));
    // The two arguments of `cel` follow the order of the numbers on a `cel` line, so this is the
    // one written under `cel 0 1`. Its second cell, `-:-:-`, has none of the three parts and must
    // equal an empty cell.
    EXPECT_EQ(*doc.cel(0, 1)->get(0, 0), testing::background_cell(1));
    EXPECT_TRUE(doc.cel(0, 1)->get(1, 0)->is_empty());
    // One space ends the word `locked` and everything after it is the name, so of the two spaces
    // there the second belongs to the name, as does the one at the end of the line.
    EXPECT_EQ(read_project(edited({{10, Edit::Replace, "layer hidden locked  two  spaces "}}))->layers[0],
              (Layer{" two  spaces ", false, true}));
    EXPECT_EQ(read_project(edited({{10, Edit::Replace, "layer visible unlocked"}}))->layers[0].name, "");
}

// Each case breaks the base in one place and expects the first error the reader meets. The line
// number counts lines of the edited text, so with lines inserted it can lie past the 19 of the
// base.
TEST(ProjectFormat, FormatErrorsNameTheLine) {
    struct Case {
        std::vector<Edit> edits;
        std::uint64_t line;
        std::string message;
    };
    using E = Edit;
    const Case cases[] = {
        {{{1, E::Replace, "vorlatine 3"}}, 1, "this project file needs a newer version of Vorlatine (format 3)"},
        {{{1, E::Replace, "vorlafont 1"}}, 1, "not a Vorlatine project file"},
        {{{1, E::Replace, "vorlatine 0"}}, 1, "not a Vorlatine project file"},
        {{{2, E::Replace, "canvas 0 1"}}, 2, "canvas must be 1 to 1024 cells per side"},
        {{{2, E::Replace, "canvas 2 1025"}}, 2, "canvas must be 1 to 1024 cells per side"},
        {{{2, E::Replace, "canvas 0 x"}}, 2, "`x` is not a valid number"},
        {{{2, E::Replace, "canvas 2"}}, 2, "`canvas` takes 2 value(s)"},
        {{{2, E::Replace, ""}}, 2, "expected `canvas`"},
        {{{3, E::Insert, "cells square"}}, 3, "expected `palette`"},
        {{{1, E::Replace, "vorlatine 2"}}, 3, "expected `cells`"},
        {{{1, E::Replace, "vorlatine 2"}, {3, E::Insert, "cells round"}},
         3,
         "unknown cell shape \"round\": expected native or square"},
        {{{1, E::Replace, "vorlatine 2"}, {3, E::Insert, "cells Square"}},
         3,
         "unknown cell shape \"Square\": expected native or square"},
        {{{3, E::Replace, "palette -2"}}, 3, "`-2` is not a valid number"},
        {{{4, E::Replace, "  fffff"}}, 4, "`fffff` is not a color"},
        {{{5, E::Replace, "  #ffffff"}}, 5, "`#ffffff` is not a color"},
        {{{5, E::Replace, "  ff ff ff"}}, 5, "`ff ff ff` is not a color"},
        {{{3, E::Replace, "palette 3"}}, 6, "`font 1 1 1` is not a color"},
        {{{6, E::Replace, "font 1 1 65537"}}, 6, "a font holds at most 65536 glyphs"},
        {{{7, E::Replace, "glyph 65 U+D800"}}, 7, "`U+D800` is not a valid character"},
        {{{8, E::Replace, "  ##"}}, 8, "a glyph row must be 1 characters of `.` or `#`"},
        {{{9, E::Replace, "layers 0"}}, 9, "a document needs at least one layer"},
        {{{10, E::Replace, "layer  visible unlocked bg"}},
         10,
         "expected `layer <visible|hidden> <unlocked|locked> <name>`"},
        {{{10, E::Replace, "layer\tvisible unlocked bg"}},
         10,
         "expected `layer <visible|hidden> <unlocked|locked> <name>`"},
        {{{10, E::Replace, "layer shown unlocked bg"}},
         10,
         "expected `layer <visible|hidden> <unlocked|locked> <name>`"},
        {{{10, E::Replace, "layer visible"}}, 10, "expected `layer <visible|hidden> <unlocked|locked> <name>`"},
        {{{10, E::Replace, "Layer visible unlocked"}},
         10,
         "expected `layer <visible|hidden> <unlocked|locked> <name>`"},
        {{{11, E::Replace, "frames 0"}}, 11, "a document needs at least one frame"},
        {{{12, E::Replace, "frame -5"}}, 12, "`-5` is not a valid number"},
        {{{12, E::Replace, "frame 4294967296"}}, 12, "`4294967296` is not a valid number"},
        {{{13, E::Replace, "frames 100"}}, 13, "expected `frame`"},
        {{{15, E::Replace, "tag"}}, 15, "`` is not a valid number"},
        {{{15, E::Replace, "tag 0"}}, 15, "`` is not a valid number"},
        {{{15, E::Replace, "tag 0 x all"}}, 15, "`x` is not a valid number"},
        {{{15, E::Replace, "tag  0 1 all"}}, 15, "`` is not a valid number"},
        {{{15, E::Replace, "tag 1 0 all"}}, 15, "tag 0 does not fit the frames"},
        {{{15, E::Replace, "tag 0 2 all"}}, 15, "tag 0 does not fit the frames"},
        {{{14, E::Replace, "tags 2"}, {16, E::Insert, "tag 2 1 late"}}, 16, "tag 1 does not fit the frames"},
        {{{15, E::Replace, "tags 0 1 all"}}, 15, "expected `tag <from> <to> <name>`"},
        {{{15, E::Replace, ""}}, 15, "expected `tag <from> <to> <name>`"},
        {{{15, E::Replace, "\ttag 0 1 all"}}, 15, "expected `tag <from> <to> <name>`"},
        {{{16, E::Replace, "cel 0 1"}}, 16, "expected `cel 0 0`"},
        {{{16, E::Replace, "cel 1 0"}}, 16, "expected `cel 0 0`"},
        {{{16, E::Replace, "cel 1 x"}}, 16, "expected `cel 0 0`"},
        {{{16, E::Replace, "cel x 0"}}, 16, "`x` is not a valid number"},
        {{{18, E::Replace, "cel 0 0"}}, 18, "expected `cel 0 1`"},
        {{{16, E::Replace, "cel 0 0 0"}}, 16, "`cel` takes 2 value(s)"},
        {{{17, E::Replace, "  65:1:0"}}, 17, "expected 2 cells, found 1"},
        {{{17, E::Replace, "  65:1:0 . ."}}, 17, "expected 2 cells, found 3"},
        {{{17, E::Replace, ""}}, 17, "expected 2 cells, found 0"},
        {{{17, E::Replace,
           [] {
               // Builds a row of 16000 empty cells where two belong. The message must give the
               // full count, so the reader has to go on counting after the row is already too
               // long.
               std::string row;
               for (int i = 0; i < 16000; ++i) row += " .";
               return row;
           }()}},
         17,
         "expected 2 cells, found 16000"},
        {{{17, E::Replace, std::string(max_line_bytes + 1, ' ')}}, 17, long_line_error(17).message},
        {{{17, E::Replace, "  65:1 ."}}, 17, "bad cell `65:1`"},
        {{{17, E::Replace, "  65:1:0:0 ."}}, 17, "bad cell `65:1:0:0`"},
        {{{17, E::Replace, "  65:-:0 ."}}, 17, "bad cell `65:-:0`"},
        {{{17, E::Replace, "  -:1:0 ."}}, 17, "bad cell `-:1:0`"},
        {{{17, E::Replace, "  65:1:0 .."}}, 17, "bad cell `..`"},
        {{{17, E::Replace, "  65:1:0 -"}}, 17, "bad cell `-`"},
        {{{17, E::Replace, "  66:1:0 ."}}, 17, "unknown glyph 66"},
        {{{17, E::Replace, "  65:2:0 ."}}, 17, "unknown color 2"},
        {{{17, E::Replace, "  65:1:2 ."}}, 17, "unknown color 2"},
        {{{17, E::Replace, "  -:-:4294967295 ."}}, 17, "unknown color 4294967295"},
        {{{17, E::Replace, "  65:4294967295:- ."}}, 17, "unknown color 4294967295"},
        {{{17, E::Replace, "  65:4294967295:-  \t."}}, 17, "unknown color 4294967295"},
        {{{17, E::Replace, "  x:1:0 ."}}, 17, "`x` is not a valid number"},
        {{{17, E::Replace, "  4294967296:1:0 ."}}, 17, "`4294967296` is not a valid number"},
        {{{17, E::Replace, "  65:1:0 .\xC2\xA0."}}, 17, "expected 2 cells, found 3"},
        {{{17, E::Replace, "  65:1:0 .\xC2\xA1"}}, 17, "bad cell `.\xC2\xA1`"},
        {{{17, E::Replace, "  65::0 ."}}, 17, "`` is not a valid number"},
        {{{17, E::Replace, "  65:1: ."}}, 17, "`` is not a valid number"},
        {{{20, E::Insert, "extra"}}, 20, "unexpected content at the end of the file"},
        {{{20, E::Insert, ""}, {20, E::Insert, "cel 0 2"}}, 21, "unexpected content at the end of the file"},
        {{{19, E::Remove, ""}}, 19, "unexpected end of file"},
    };
    for (const Case& c : cases) {
        std::string text = edited(c.edits);
        if (c.edits.back().kind == Edit::Remove) text.pop_back();  // end right after the last line
        const auto read = read_project(text);
        ASSERT_FALSE(read) << text.substr(0, 400);
        // Compares line and message together. The printed text is cut to 400 characters because
        // some cases hold a line of many thousands.
        EXPECT_EQ(read.error(), (FormatError{c.line, c.message})) << text.substr(0, 400);
    }
}

// A reader serves for one project, whether that ended in a document or in an error, so both
// endings are tried. The refusal carries the line at which `lines` stands by then.
TEST(ProjectReader, ASecondCallAfterTheResultFails) {
    for (const std::string& text : {edited({}), edited({{2, Edit::Replace, "canvas 0 1"}})}) {
        TextLines lines = TextLines::create(std::string_view(text));
        ProjectReader reader;
        const auto first = reader.read(lines, no_byte_limit);
        // With no byte limit the first call has to finish: either it fails, or its result holds
        // something. A success that holds nothing would stop the test here.
        ASSERT_TRUE(!first || *first);
        const auto again = reader.read(lines, no_byte_limit);
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error().message, "the project was already read");
        EXPECT_EQ(again.error().line, lines.line_number());
    }
}

// The check goes by the text of the path alone; none of these files has to exist.
TEST(ProjectPaths, ExtensionTest) {
    struct Case {
        std::string path;
        bool project;
    };
    // Letter case, dots and spaces at the end and a closing slash make no difference, but
    // something must stand before the extension, so `.vorlatine` alone is no project. Case is
    // ignored for ASCII letters only: the name with U+0130 in place of the `i` does not match. The
    // byte FF cannot occur in UTF-8, and a name holding it is refused despite its ending.
    const Case cases[] = {
        {"art.vorlatine", true},
        {"dir/art.VorLatine", true},
        {"/abs/dir/art.VORLATINE. ", true},
        {"art.vorlatine...", true},
        {"a.b.vorlatine", true},
        {"art.vorlatine/", true},
        {".vorlatine", false},
        {".VORLATINE. ", false},
        {"art.vorlatine.bak", false},
        {"art.vorlatin", false},
        {"art.vorlatinex", false},
        {"art", false},
        {"vorlatine", false},
        {"", false},
        {"/", false},
        {"..", false},
        {"dir/..", false},
        {"art.vorlat\xC4\xB0ne", false},
        {"art\xFF.vorlatine", false},
    };
    for (const Case& c : cases) EXPECT_EQ(has_project_extension(c.path), c.project) << c.path;
}

TEST(ProjectPaths, LinksCountByTheirDestination) {
    // The random number keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vorlatine-project-paths-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before anything links to it.
    std::ofstream(dir / "real.vorlatine") << "vorlatine 1\n";
    std::ofstream(dir / "picture.png") << "png";
    // The link's own name has no extension, so it can count as a project only through the file it
    // leads to. `chain` needs two such steps.
    std::filesystem::create_symlink(dir / "real.vorlatine", dir / "shortcut");
    std::filesystem::create_symlink(dir / "picture.png", dir / "other");
    std::filesystem::create_symlink(dir / "shortcut", dir / "chain");

    EXPECT_TRUE(is_project_path(dir / "real.vorlatine"));
    EXPECT_TRUE(is_project_path(dir / "shortcut"));
    EXPECT_TRUE(is_project_path(dir / "chain"));
    EXPECT_FALSE(is_project_path(dir / "other"));
    EXPECT_FALSE(is_project_path(dir / "picture.png"));
    EXPECT_FALSE(is_project_path(dir / "missing"));
    EXPECT_TRUE(is_project_path(dir / "missing.vorlatine"));  // the name alone decides for a new file
    // Reached after a failed check too, as the ones above are EXPECT, which does not leave the
    // test.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vorlatine
