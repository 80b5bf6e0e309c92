// Text from outside in the readers' messages: a message quotes a bounded part of a token, cut on a character
// boundary with an ellipsis, however long the token.
#include "vorlatine_io/excerpt.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/hostile_projects.hpp"
#include "vorlatine_io/fontblock.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {
namespace {

// Added on top of the limit: a cut text may hold 64 bytes of its own and then the three bytes of
// this character.
const std::string ellipsis = "\u2026";

TEST(Excerpt, ALongTextIsCutOnACharacterBoundaryWithAnEllipsis) {
    // Leaves one byte free below the limit of 64, too few for the two-byte or four-byte character
    // that follows. With 60 letters a four-byte character ends exactly at 64 and is kept, while
    // with 62 it would reach 66 and is dropped.
    const std::string a63(63, 'a');
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {std::string(64, 'a'), std::string(64, 'a')},
        {std::string(65, 'a'), std::string(64, 'a') + ellipsis},
        // A character across the limit is left out whole.
        {a63 + "\xC3\xA9" + "b", a63 + ellipsis},
        {a63 + "\xF0\x9F\x98\x80", a63 + ellipsis},
        {std::string(62, 'a') + "\xF0\x9F\x98\x80", std::string(62, 'a') + ellipsis},
        {std::string(60, 'a') + "\xF0\x9F\x98\x80" + "bc", std::string(60, 'a') + "\xF0\x9F\x98\x80" + ellipsis},
        // Bytes that are no UTF-8 are cut at the limit itself.
        {std::string(60, 'a') + std::string(8, '\x80'), std::string(60, 'a') + std::string(4, '\x80') + ellipsis},
    };
    for (const Case& c : cases) EXPECT_EQ(excerpt(c.text), c.shown) << ::testing::PrintToString(c.text);
    // The limit can be given by the caller; without one it is 64 bytes.
    EXPECT_EQ(excerpt("abcdef", 3), "abc" + ellipsis);
}

TEST(OutsideText, EachMessageThatQuotesATokenQuotesABoundedPartOfIt) {
    const std::string long_token = testing::bad_cell_token(18000);
    const std::string digits(18000, '7');
    const std::string project = testing::project_with_token("1");
    const std::uint64_t row = testing::first_row_line(project);
    struct Case {
        std::string text;
        std::uint64_t line;
        std::string message;
    };
    const auto replaced = [&](std::string_view from, const std::string& to) {
        std::string text = project;
        // If the searched text were missing, find would give npos and replace would throw, so a
        // changed project layout cannot leave the text unaltered unnoticed.
        return text.replace(text.find(from), from.size(), to);
    };
    // The cut applies to the quoted part alone. In the second case that part is the digits before
    // the first colon, so `:1:0` does not appear; in the third the digits are joined to the front
    // of the first palette entry.
    const Case cases[] = {
        {testing::project_with_token(long_token), row, "bad cell `" + long_token.substr(0, 64) + ellipsis + "`"},
        {testing::project_with_token(digits + ":1:0"), row,
         std::string("`") + digits.substr(0, 64) + ellipsis + "` is not a valid number"},
        {replaced("\npalette 64\n  ", "\npalette 64\n  " + digits), 4,
         std::string("`") + digits.substr(0, 64) + ellipsis + "` is not a color"},
    };
    for (const Case& c : cases) {
        const auto read = read_project(c.text);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), (FormatError{c.line, c.message}));
    }
    const std::string font = "vorlafont 1\nfont 1 1 1\nglyph 65 U+" + std::string(18000, 'F') + "\n  #\n";
    // The prefix counts towards the limit: `U+` and 62 letters make 64 bytes.
    EXPECT_EQ(read_font_file(font).error(),
              (FormatError{3, "`U+" + std::string(62, 'F') + ellipsis + "` is not a valid character"}));
    const std::string shape = "vorlatine 2\ncanvas 1 1\ncells " + std::string(18000, 'x') + "\n";
    EXPECT_EQ(read_project(shape).error(), (FormatError{3, "unknown cell shape \"" + std::string(64, 'x') + ellipsis +
                                                               "\": expected native or square"}));
}

}  // namespace
}  // namespace vorlatine
