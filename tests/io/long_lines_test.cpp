// Lines longer than any line a valid project or font text holds: refused with their number where the reader
// reaches that length, in a text in memory and in a file read in pieces.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "io/project_fixture.hpp"
#include "support/hostile_projects.hpp"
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

TEST(LongLines, TheIssuesTwoGibibyteFileIsRefusedOnTheLineTheZerosOpen) {
    // The reader's message in memory: the line the watch refuses when it reads the file in pieces.
    const std::string text = write_project(*Document::create(80, 25, builtin_fonts().front().font));
    std::string head = text.substr(0, testing::valid_head_bytes) + std::string(max_line_bytes + 1, '\0');
    EXPECT_EQ(read_project(head).error(), long_line_error(testing::sparse_project_open_line()));
}

}  // namespace
}  // namespace vorlatine
