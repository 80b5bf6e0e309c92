// The text export preview's line spans and widest line.
#include "vorlatine_app/dialogs/export/text_preview.hpp"

#include <gtest/gtest.h>

namespace vorlatine {
namespace {

TEST(TextPreview, LinesEndAtLineFeedsAndTheLastWidestLineWins) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<LineSpan> lines;
        LineSpan widest;
    };
    const std::string accented = "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9";  // 20 bytes
    const Case cases[] = {
        {"empty", "", {}, {0, 0}},
        {"one line", "abc\n", {{0, 3}}, {0, 3}},
        {"no final line feed", "ab\ncd", {{0, 2}, {3, 5}}, {3, 5}},
        {"an empty line inside", "ab\n\nc\n", {{0, 2}, {3, 3}, {4, 5}}, {0, 2}},
        {"equal counts: the later", "abc\nxyz\n", {{0, 3}, {4, 7}}, {4, 7}},
        {"characters, not bytes", accented + "\n" + std::string(15, 'a') + "\n", {{0, 20}, {21, 36}}, {21, 36}},
        {"characters win over fewer bytes", std::string(9, 'a') + "\n" + accented + "\n", {{0, 9}, {10, 30}}, {10, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextPreview preview = TextPreview::create(TextExport{c.text, 3});
        EXPECT_EQ(*preview.text, c.text);
        EXPECT_EQ(preview.lines, c.lines);
        EXPECT_EQ(preview.widest_line, c.widest);
        EXPECT_EQ(preview.unmapped, 3u);
        EXPECT_TRUE(preview.scroll_to_start);
    }
}

}  // namespace
}  // namespace vorlatine
