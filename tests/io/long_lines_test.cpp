// Lines longer than any line a valid project or font text holds: refused with their number where the reader
// reaches that length, in a text in memory and in a file read in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "io/project_fixture.hpp"
#include "support/hostile_projects.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_io/text.hpp"

namespace vorlatine {
namespace {

std::string line_of(std::size_t length) { return std::string(length, 'x'); }

TEST(LongLines, ALineLongerThanAnyValidLineIsRefusedWithItsNumber) {
    struct Case {
        std::string text;
        std::optional<std::uint64_t> refused;  // the line, none when every line reads
    };
    const Case cases[] = {
        {"a\n" + line_of(max_line_bytes) + "\nb", std::nullopt},
        {"a\n" + line_of(max_line_bytes - 1) + "\r\nb", std::nullopt},
        {"\xEF\xBB\xBF" + line_of(max_line_bytes), std::nullopt},
        {"a\n" + line_of(max_line_bytes + 1) + "\nb", 2},
        {"a\n" + line_of(max_line_bytes) + "\r\nb", 2},
        {"a\nb\n" + line_of(max_line_bytes + 1), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 8));
        TextLines lines = TextLines::create(c.text);
        std::optional<FormatError> error;
        for (std::size_t i = 0, n = lines.line_count(); i < n && !error; ++i)
            if (auto line = lines.next_line(); !line) error = line.error();
        if (!c.refused) {
            EXPECT_FALSE(error) << error->display();
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, long_line_error(*c.refused));
        // The refused line ends the text.
        EXPECT_EQ(lines.next_line().error().message, "unexpected end of file");
    }
    const std::string trailing_text = "a\n\n" + line_of(max_line_bytes + 1);
    TextLines trailing = TextLines::create(trailing_text);
    (void)trailing.next_line();
    EXPECT_EQ(trailing.expect_end().error(), long_line_error(3));
}

TEST(LongLines, TheWidestRowTheWriterGivesIsNoLongerThanTheLimit) {
    // The longest tokens a document can have: the highest glyph identifier over the highest colours.
    Document document = testing::format_document(CellShape::Native);
    Shared<Font> font = document.font;
    document = *Document::create(max_canvas_size, 1, font);
    document.palette.resize(300, Rgb{1, 2, 3});
    Grid& cel = document.cels.front();
    for (std::uint32_t x = 0; x < max_canvas_size; ++x)
        cel.set(std::int32_t(x), 0, testing::full_cell(4294967295u, 299, 299));
    const std::string text = write_project(document);
    const auto read = read_project(text);
    ASSERT_TRUE(read) << read.error().display();
    EXPECT_TRUE(testing::documents_equal(*read, document));
}

// The 1-based number of the first line that starts so.
std::uint64_t line_starting(const std::string& text, std::string_view start) {
    const std::size_t at = text.find("\n" + std::string(start)) + 1;
    return 1 +
           static_cast<std::uint64_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The project text with every line feed a CR LF, as a file edited elsewhere may hold it.
std::string with_crlf(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// A small document whose first layer and first tag have these names and flags.
Document named_document(const std::string& layer_name, const std::string& tag_name, bool visible, bool locked) {
    Document document = testing::format_document(CellShape::Native);
    document.layers[0] = Layer{layer_name, visible, locked};
    document.tags[0].name = tag_name;
    return document;
}

TEST(LongLines, EveryNameTheSessionTakesIsWrittenAsALineThatReadsAgain) {
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"a pasted 40,000 characters", std::string(40'000, 'n')},
        {"the longest name", std::string(max_name_bytes, 'n')},
        {"the longest name in characters of four bytes",
         [] {
             std::string name;
             while (name.size() + 4 <= max_name_bytes) name += "\U0001F600";
             return name;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(name_length_error(c.name), std::nullopt);
        // The longest words before a layer's name.
        const Document document = named_document(c.name, c.name, true, false);
        const std::string text = write_project(document);
        for (const std::string& form : {text, with_crlf(text)}) {
            const auto read = read_project(form);
            ASSERT_TRUE(read) << read.error().display();
            EXPECT_TRUE(testing::documents_equal(*read, document));
        }
    }
}

TEST(LongLines, ATagLineWithFrameNumbersAtTheirLongestIsNoLongerThanTheLimit) {
    Document document = named_document("n", std::string(max_name_bytes, 'n'), true, false);
    document.tags[0].from = document.tags[0].to = std::numeric_limits<std::size_t>::max();
    const std::string text = with_crlf(write_project(document));
    TextLines lines = TextLines::create(text);
    for (std::size_t i = 0, n = lines.line_count(); i < n; ++i) {
        auto line = lines.next_line();
        ASSERT_TRUE(line) << line.error().display();
    }
}

TEST(LongLines, ANameLongerThanTheSessionTakesIsRefusedOnItsLine) {
    const std::string longest(max_name_bytes, 'n');
    const std::string text = write_project(named_document(longest, longest, false, true));
    const std::uint64_t layer_line = line_starting(text, "layer hidden locked ");
    const std::uint64_t tag_line = line_starting(text, "tag 0 1 ");
    const struct {
        const char* what;
        std::string from, to;
        std::uint64_t line;
    } cases[] = {
        {"a layer name", "layer hidden locked " + longest, "layer hidden locked " + longest + "n", layer_line},
        {"a tag name", "tag 0 1 " + longest, "tag 0 1 " + longest + "n", tag_line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string longer = text;
        longer.replace(longer.find(c.from), c.from.size(), c.to);
        const auto read = read_project(longer);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), (FormatError{c.line, "a name holds at most 65536 bytes"}));
    }
}

TEST(LongLines, TheLongestNamesAFileHeldBeforeStillRead) {
    // Lines as long as the widest cel row, with the shortest words before the name.
    const std::size_t row = max_row_bytes + 1;
    const Document document = named_document(std::string(row - std::string("layer hidden locked ").size(), 'n'),
                                             std::string(row - std::string("tag 0 1 ").size(), 'n'), false, true);
    const auto read = read_project(write_project(document));
    ASSERT_TRUE(read) << read.error().display();
    EXPECT_TRUE(testing::documents_equal(*read, document));
}

TEST(LongLines, ADocumentReadWithTheLongestNamesIsWrittenAgainAsAFileThatReads) {
    const std::string longest(max_name_bytes, 'n');
    // Words that grow once the document is edited: a hidden, locked layer, a tag on one-digit frames.
    Document document = named_document(longest, longest, false, true);
    document.tags[0] = Tag{longest, 2, 2};
    auto read = read_project(write_project(document));
    ASSERT_TRUE(read) << read.error().display();
    Session session = Session::create(std::move(*read));
    ASSERT_TRUE(session.set_layer_properties(Layer{longest, true, false}));
    session.current_frame = 0;
    for (int i = 0; i < 10; ++i) session.insert_frame(false);
    ASSERT_EQ(session.document.tags[0].from, 12u);
    const auto again = read_project(write_project(session.document));
    ASSERT_TRUE(again) << again.error().display();
    EXPECT_TRUE(testing::documents_equal(*again, session.document));
}

TEST(LongLines, AFileReadInPiecesIsRefusedOnceTheOpenLinePassesTheLimit) {
    struct Case {
        std::vector<std::string> pieces;
        std::optional<std::uint64_t> refused_at;  // the piece and
        std::uint64_t line = 0;                   // the line it refuses
    };
    const std::string full = line_of(max_line_bytes);
    const Case cases[] = {
        {{"a\n", full.substr(0, 100), full.substr(100), "\nb"}, std::nullopt},
        {{"\xEF\xBB\xBF" + full.substr(0, 10), full.substr(10)}, std::nullopt},
        {{"a\n", full.substr(0, 100), full.substr(100), "x"}, 3, 2},
        {{"a\nb\nc\n" + full + "x\n"}, 0, 4},
        {{"a\r\n", full, "\r"}, 2, 2},
        {{"a\n", full, "\nb\n", full + "yz"}, 3, 4},
    };
    for (const Case& c : cases) {
        LineLengthWatch watch;
        std::string text;
        std::optional<std::size_t> refused;
        for (std::size_t i = 0; i < c.pieces.size() && !refused; ++i) {
            text += c.pieces[i];
            if (auto checked = watch.check(text); !checked) {
                refused = i;
                EXPECT_EQ(checked.error(), long_line_error(c.line));
            }
        }
        EXPECT_EQ(refused, c.refused_at) << ::testing::PrintToString(text.substr(0, 12));
    }
}

TEST(LongLines, ZerosAfterASoundHeadAreRefusedInMemoryOnTheLineTheyOpen) {
    // The sparse project's text read whole: the reader refuses the line that the watch refuses when the file is
    // read in pieces.
    const std::string text = write_project(*Document::create(80, 25, builtin_fonts().front().font));
    std::string head = text.substr(0, testing::valid_head_bytes) + std::string(max_line_bytes + 1, '\0');
    EXPECT_EQ(read_project(head).error(), long_line_error(testing::sparse_project_open_line()));
}

}  // namespace
}  // namespace vorlatine
