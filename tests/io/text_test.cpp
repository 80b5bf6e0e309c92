/*
 * Checks how text is cut into lines and tokens, how numbers and keyword lines are parsed, and how
 * failures are worded. Most tests run a table of cases, each through a fresh reader or call, and
 * print the failing input. A TextLines moves forward one line per read and its position ends up in
 * the FormatError, so the order of calls inside a test decides which line number is expected.
 * Tokens and the field parsers work without a reader.
 */
#include "vorlatine_io/text.hpp"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

#include "io/allocation_counter.hpp"

namespace vorlatine {
namespace {

// Copies the lines into strings for comparison with a table. The count includes the empty line
// after a final line feed, so "a\n" gives two reads. Results are dereferenced unchecked, so a
// count above the readable lines would dereference an error.
std::vector<std::string> all_lines(std::string_view text) {
    TextLines lines = TextLines::create(text);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.line_count(); ++i) out.emplace_back(*lines.next_line());
    return out;
}

TEST(TextLines, SplitsAtLineFeedsDroppingOneCarriageReturn) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // One carriage return is dropped, at the end of a line: "a\r\r\nb" is cut into "a\r\r" and
    // "b", and the first keeps one of its two. The last line is treated alike without a line feed.
    // The byte order mark goes only at the very start of the text.
    const Case cases[] = {
        {"", {""}},
        {"\xEF\xBB\xBF", {""}},
        {"a", {"a"}},
        {"a\n", {"a", ""}},
        {"vorlatine 1\r\n", {"vorlatine 1", ""}},
        {"a\r\r\nb", {"a\r", "b"}},
        {"\r\r", {"\r"}},
        {"a\rb\nc\r", {"a\rb", "c"}},
        {"\xEF\xBB\xBFx\n\xEF\xBB\xBFy", {"x", "\xEF\xBB\xBFy"}},
        {" \xEF\xBB\xBFx", {" \xEF\xBB\xBFx"}},
    };
    for (const Case& c : cases) EXPECT_EQ(all_lines(c.text), c.lines) << ::testing::PrintToString(c.text);
}

TEST(TextLines, ByteOrderMarkIsSkippedButOffsetsCountFromTheStart) {
    // The literal is split because a hex escape takes in the hex digits after it, here "ab".
    TextLines lines =
        TextLines::create(std::string_view("\xEF\xBB\xBF"
                                           "ab\ncd"));
    // Offsets are bytes of the whole text: 3 for the mark, 6 past "ab" and its line feed, then 8,
    // the end.
    EXPECT_EQ(lines.cursor_offset(), 3u);
    ASSERT_TRUE(lines.next_line());
    EXPECT_EQ(lines.cursor_offset(), 6u);
    ASSERT_TRUE(lines.next_line());
    EXPECT_EQ(lines.cursor_offset(), 8u);
}

TEST(TextLines, ReadingPastTheEndNamesTheLineAfterTheLast) {
    TextLines lines = TextLines::create(std::string_view("vorlatine 1\r\n"));
    EXPECT_EQ(lines.line_number(), 1u);
    ASSERT_TRUE(lines.next_line());
    ASSERT_TRUE(lines.next_line());
    const auto past = lines.next_line();
    ASSERT_FALSE(past);
    EXPECT_EQ(past.error(), (FormatError{3, "unexpected end of file"}));
    EXPECT_EQ(lines.next_line().error().line, 4u);
}

TEST(TextLines, SharedTextOutlivesItsCreator) {
    // The temporary pointer is gone after this statement, so the reader must share ownership for
    // later reads to find the text.
    TextLines lines = TextLines::create(std::make_shared<const std::string>("one\ntwo"));
    ASSERT_TRUE(lines.next_line());
    EXPECT_EQ(*lines.next_line(), "two");
}

TEST(Tokens, SplitAtEveryUnicodeWhiteSpaceCharacter) {
    const std::string separators[] = {
        "\t",           "\n",           "\v",           "\f",           "\r",           " ",
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x8A", "\xE2\x80\xA8",
        "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
    };
    for (const std::string& ws : separators) {
        // Leading, doubled and trailing separators must yield no empty token, since an empty
        // result is how next() reports the end.
        const std::string line = ws + "a" + ws + ws + "b" + ws;
        Tokens tokens(line);
        EXPECT_EQ(tokens.next(), "a") << ::testing::PrintToString(ws);
        EXPECT_EQ(tokens.next(), "b") << ::testing::PrintToString(ws);
        EXPECT_EQ(tokens.next(), "") << ::testing::PrintToString(ws);
        EXPECT_TRUE(is_blank(ws + ws));
        EXPECT_EQ(trim_whitespace(line), "a" + ws + ws + "b");
    }
}

TEST(Tokens, OtherCharactersStayInsideTokens) {
    // U+200B (zero width space) and U+2060 are not White_Space; nor are the
    // continuation bytes 0x85 and 0xA0 of other characters (U+0105, U+00E0 is C3 A0).
    const std::string line =
        "a\xE2\x80\x8B"
        "b \xC4\x85\xC3\xA0 \xE2\x81\xA0";
    Tokens tokens(line);
    EXPECT_EQ(tokens.next(),
              "a\xE2\x80\x8B"
              "b");
    EXPECT_EQ(tokens.next(), "\xC4\x85\xC3\xA0");
    EXPECT_EQ(tokens.next(), "\xE2\x81\xA0");
    EXPECT_EQ(tokens.next(), "");
}

TEST(Tokens, BytesThatAreNoCharacterNeverSeparate) {
    // E2 80 then a byte below 0x80 is not U+2000..U+200A; a lead byte cut off
    // at the end of the line is no character either.
    struct Case {
        std::string line;
        std::vector<std::string> tokens;
    };
    // In E2 80 41 the "A" does not complete a separator, so the bytes stay one token, while in E2
    // 80 20 the space still separates. A decoder that skipped three bytes on seeing E2 would lose
    // that space.
    const Case cases[] = {
        {"a\xE2\x80"
         "Ab",
         {"a\xE2\x80"
          "Ab"}},
        {"a\xE2\x80\x20"
         "b",
         {"a\xE2\x80", "b"}},
        {"x \xE2\x80", {"x", "\xE2\x80"}},
        {"x \xC2", {"x", "\xC2"}},
        {"\xC2\x20"
         "y",
         {"\xC2", "y"}},
    };
    for (const Case& c : cases) {
        Tokens tokens(c.line);
        std::vector<std::string> found;
        for (std::string_view t = tokens.next(); !t.empty(); t = tokens.next()) found.emplace_back(t);
        EXPECT_EQ(found, c.tokens) << ::testing::PrintToString(c.line);
    }
}

TEST(TextLines, ManyShortLinesCostNoMemoryBeyondTheText) {
    constexpr std::size_t breaks = 4'000'000;
    const std::string text(breaks, '\n');
    // Measured while the reader lives, after it has counted and read every line.
    const std::optional<std::size_t> before = testing::new_bytes_in_use();
    TextLines lines = TextLines::create(std::string_view(text));
    // Four million line feeds make 4,000,001 lines; even one stored byte per line would far exceed
    // the 4096 bytes allowed below.
    EXPECT_EQ(lines.line_count(), breaks + 1);
    EXPECT_TRUE(lines.expect_end());
    // expect_end() has consumed the blank lines, so this read is the one after the last.
    EXPECT_EQ(lines.next_line().error(), (FormatError{breaks + 2, "unexpected end of file"}));
    const std::optional<std::size_t> after = testing::new_bytes_in_use();
    // Skipping this late lets the checks above run even where no counts are available.
    if (!before || !after) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    // Signed: the reading may also fall.
    const long long growth = static_cast<long long>(*after) - static_cast<long long>(*before);
    EXPECT_LT(growth, 4096) << "grew by " << growth << " bytes";
}

TEST(TextLines, ExpectKeyword) {
    struct Case {
        std::string line;
        std::size_t n;
        std::string error;  // empty: accepted
    };
    // Two padded cases sit around max_line_bytes: 6 + (max_line_bytes - 12) + 5 is one byte under
    // it and passes, 6 + max_line_bytes + 5 is eleven over and gets the long-line error.
    const Case cases[] = {
        {"canvas 80 25", 2, ""},
        {" \tcanvas \t 80\t\t25 \t", 2, ""},
        {"canvas 80", 2, "`canvas` takes 2 value(s)"},
        {"canvas 80 25 1", 2, "`canvas` takes 2 value(s)"},
        {"canvas", 1, "`canvas` takes 1 value(s)"},
        {"", 2, "expected `canvas`"},
        {"   ", 2, "expected `canvas`"},
        {"Canvas 80 25", 2, "expected `canvas`"},
        {"canvases 80 25", 2, "expected `canvas`"},
        {"canvas" + std::string(max_line_bytes - 12, ' ') + "80 25", 2, ""},
        {[] {
             // Stops before the limit is exceeded, so the expected error is about the number of
             // values, not the length.
             std::string line = "canvas";
             while (line.size() + 2 <= max_line_bytes) line += " 1";
             return line;
         }(),
         2, "`canvas` takes 2 value(s)"},
        {"canvas" + std::string(max_line_bytes, ' ') + "80 25", 2, long_line_error(2).message},
    };
    for (const Case& c : cases) {
        const std::string text = "x\n" + c.line;
        TextLines lines = TextLines::create(std::string_view(text));
        ASSERT_TRUE(lines.next_line());
        const auto values = lines.expect_keyword("canvas", c.n);
        if (c.error.empty()) {
            ASSERT_TRUE(values) << c.line.substr(0, 40);
            EXPECT_EQ(*values, (std::vector<std::string_view>{"80", "25"}));
        } else {
            ASSERT_FALSE(values) << c.line.substr(0, 40);
            EXPECT_EQ(values.error(), (FormatError{2, c.error})) << c.line.substr(0, 40);
        }
    }
}

TEST(TextLines, ReadHeader) {
    struct Case {
        std::string text;
        std::uint32_t version;  // 0: the error below
        std::string error;
    };
    // The version must fit 32 bits: 4294967295 still parses and is called too new, 4294967296
    // makes the header unrecognised. Zero is refused too, which leaves 0 free to mark failing
    // cases. Words after the version are ignored, unlike in expect_keyword().
    const Case cases[] = {
        {"vorlatine 1", 1, ""},
        {"vorlatine 2\r\n", 2, ""},
        {"vorlatine +1", 1, ""},
        {"vorlatine 01", 1, ""},
        {"  vorlatine\t1 extra words", 1, ""},
        {"\xEF\xBB\xBFvorlatine 1", 1, ""},
        {"vorlatine 0", 0, "not a Vorlatine project file"},
        {"vorlatine -1", 0, "not a Vorlatine project file"},
        {"vorlatine", 0, "not a Vorlatine project file"},
        {"vorlatine x", 0, "not a Vorlatine project file"},
        {"vorlatine 4294967296", 0, "not a Vorlatine project file"},
        {"Vorlatine 1", 0, "not a Vorlatine project file"},
        {"VORLATINE 1", 0, "not a Vorlatine project file"},
        {"vorlafont 1", 0, "not a Vorlatine project file"},
        {"\xEF\xBB\xBF", 0, "not a Vorlatine project file"},
        {"", 0, "not a Vorlatine project file"},
        {"vorlatine 3", 0, "this project file needs a newer version of Vorlatine (format 3)"},
        {"vorlatine 4294967295", 0, "this project file needs a newer version of Vorlatine (format 4294967295)"},
    };
    for (const Case& c : cases) {
        TextLines lines = TextLines::create(std::string_view(c.text));
        // The last argument is the newest accepted version: 2 passes, 3 does not.
        const auto version = lines.read_header("vorlatine", "project", 2);
        if (c.version != 0) {
            ASSERT_TRUE(version) << c.text;
            EXPECT_EQ(*version, c.version) << c.text;
        } else {
            ASSERT_FALSE(version) << c.text;
            EXPECT_EQ(version.error(), (FormatError{1, c.error})) << c.text;
        }
    }
}

TEST(TextLines, ExpectEndAcceptsOnlyBlankLines) {
    // Seven lines, the last empty. "\r\r\n" leaves one carriage return after splitting, which
    // still counts as blank, as does U+3000.
    TextLines blank = TextLines::create(std::string_view("data\n\n   \n\t\r\n\r\r\n\xE3\x80\x80\n"));
    ASSERT_TRUE(blank.next_line());
    EXPECT_TRUE(blank.expect_end());
    EXPECT_EQ(blank.cursor(), blank.line_count());

    TextLines extra = TextLines::create(std::string_view("data\n\n  x\n\n"));
    ASSERT_TRUE(extra.next_line());
    const auto end = extra.expect_end();
    ASSERT_FALSE(end);
    // The error names the first line with content, not the line where the check began.
    EXPECT_EQ(end.error(), (FormatError{3, "unexpected content at the end of the file"}));
}

TEST(NumberRule, CountsAndU32Values) {
    struct Case {
        std::string field;
        std::optional<std::uint64_t> count;
        std::optional<std::uint32_t> u32;
    };
    // One leading plus and leading zeros are accepted, a minus is not, even before 0. The largest
    // values are 2^64 - 1 for counts and 2^32 - 1 for u32; one more is rejected, not wrapped.
    const Case cases[] = {
        {"0", 0, 0},
        {"+0007", 7, 7},
        {"007", 7, 7},
        {"4294967295", 4294967295u, 4294967295u},
        {"4294967296", 4294967296u, std::nullopt},
        {"18446744073709551615", 18446744073709551615u, std::nullopt},
        {"18446744073709551616", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"++1", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"-0", std::nullopt, std::nullopt},
        {"1a", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"\xD9\xA3", std::nullopt, std::nullopt},  // Arabic-Indic digit three
    };
    for (const Case& c : cases) {
        const auto count = parse_count_field(5, c.field);
        const auto u32 = parse_u32_field(5, c.field);
        const FormatError rejected{5, "`" + c.field + "` is not a valid number"};
        // No case holds 1234, so an unexpected error shows up as a mismatch instead of an
        // unchecked dereference.
        if (c.count)
            EXPECT_EQ(count.value_or(1234), *c.count) << c.field;
        else
            EXPECT_EQ(count.error(), rejected) << c.field;
        if (c.u32)
            EXPECT_EQ(u32.value_or(1234), *c.u32) << c.field;
        else
            EXPECT_EQ(u32.error(), rejected) << c.field;
    }
    // Line numbers start at 1, so a 0 passed in is raised to 1.
    EXPECT_EQ(parse_u32_field(0, "x").error().line, 1u);
}

TEST(NumberRule, CountLineUsesTheKeywordLine) {
    TextLines lines = TextLines::create(std::string_view("layers 3\nlayers three\nlayers"));
    EXPECT_EQ(read_count_line(lines, "layers").value_or(0), 3u);
    EXPECT_EQ(read_count_line(lines, "layers").error(), (FormatError{2, "`three` is not a valid number"}));
    EXPECT_EQ(read_count_line(lines, "layers").error(), (FormatError{3, "`layers` takes 1 value(s)"}));
}

TEST(FormatError, DisplayAndDebugForms) {
    const FormatError error{12, "bad cell `\"x\"`"};
    EXPECT_EQ(error.display(), "line 12: bad cell `\"x\"`");
    EXPECT_EQ(error.debug(), "FormatError { line: 12, message: \"bad cell `\\\"x\\\"`\" }");
    EXPECT_EQ(tag_line_error(0), (FormatError{1, "expected `tag <from> <to> <name>`"}));
}

TEST(FormatError, DebugFormEscapesWhatWouldNotShow) {
    struct Case {
        std::string message;
        std::string quoted;
    };
    // Printable characters stay, non-ASCII ones included. Tab, line ends and NUL get short
    // escapes, other unseen characters lowercase hex without padding. A combining accent is
    // escaped because it would merge with the character before it. The NUL case passes its length,
    // as a plain literal would end at the NUL.
    const Case cases[] = {
        {"plain `x` é ∑ 😀", "\"plain `x` é ∑ 😀\""},
        {"a\\b", "\"a\\\\b\""},
        {"tab\there\r\n", "\"tab\\there\\r\\n\""},
        {std::string("nul\0byte", 8), "\"nul\\0byte\""},
        {"\x01\x1F\x7F", "\"\\u{1}\\u{1f}\\u{7f}\""},
        {"\xC2\x85\xC2\xA0\xE3\x80\x80", "\"\\u{85}\\u{a0}\\u{3000}\""},
        {"\xEF\xBB\xBFx\xE2\x80\x8B", "\"\\u{feff}x\\u{200b}\""},
        {"e\xCC\x81", "\"e\\u{301}\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ((FormatError{3, c.message}).debug(), "FormatError { line: 3, message: " + c.quoted + " }")
            << ::testing::PrintToString(c.message);
}

}  // namespace
}  // namespace vorlatine
