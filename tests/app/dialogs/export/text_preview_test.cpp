// The text export preview's line spans and widest line.
#include "vorlatine_app/dialogs/export/text_preview.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/export_dialog.hpp"

namespace vorlatine {
namespace {

TEST(TextPreview, LinesEndAtLineFeedsAndTheLastWidestLineWins) {
    // A span holds the byte offsets of a line's start and of the end just after its last
    // character, without the line feed. In "ab\n\nc\n" the feed at 2 ends {0, 2}, the empty line
    // is {3, 3} and "c" is {4, 5}. A final line feed adds no further empty line.
    struct Case {
        const char* what;
        std::string text;
        std::vector<LineSpan> lines;
        LineSpan widest;
    };
    const std::string accented = "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9";  // 20 bytes
    // Width is counted in characters: ten accented letters take 20 bytes but lose to 15 plain
    // ones, and win over nine. On a tie the later line is kept.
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
        // A new preview asks for the top; the flag is cleared once the dialog has shown it.
        EXPECT_TRUE(preview.scroll_to_start);
    }
}

using testing::blank_document;
using testing::ShownExportDialog;

// Shows a given text without exporting a document. The holding spawner only stores job bodies, so
// no job can deliver a preview in place of the one set here.
struct ShownText : ShownExportDialog {
    explicit ShownText(std::string text = "", std::uint64_t unmapped = 0)
        : ShownExportDialog(blank_document(4, 4), {1, ExportFormat::Txt, true}, spawner) {
        dialog().text_preview = TextPreview::create(TextExport{std::move(text), unmapped});
        // A new dialog takes its size over its first frames.
        frame();
        frame();
    }
    // The rows built in the last frame: labels in the preview's scroll area.
    std::vector<std::string> rows(std::string_view prefix) const {
        // The labels are copied, so a result stays usable after further frames.
        std::vector<std::string> found;
        for (const ProbedWidget& widget : gui.probe().widgets())
            if (widget.label.starts_with(prefix)) found.push_back(widget.label);
        return found;
    }
    testing::HoldingSpawner spawner;
};

TEST(TextExportPreview, WhatTheFileLosesAndItsSize) {
    {
        ShownText shown("ab\n", 3);
        EXPECT_TRUE(shown.shows("Characters only: colors and glyph drawings are not exported."));
        EXPECT_TRUE(shown.shows("Readers see it in their own font."));
        // The count is the unmapped number passed in, not derived from the text, which has no
        // question mark.
        EXPECT_TRUE(shown.shows("Glyphs without a character: 3 cell(s), written as ?"));
        EXPECT_TRUE(shown.shows("ab"));
        EXPECT_TRUE(shown.shows("3 bytes"));
        EXPECT_FALSE(shown.shows("No characters: the file will be empty."));
        EXPECT_TRUE(shown.find("Export")->enabled);
    }
    {
        // An empty text is only pointed out: Export stays enabled, unlike after the error below.
        ShownText shown;
        EXPECT_FALSE(shown.shows("Glyphs without a character: 0 cell(s), written as ?"));
        EXPECT_TRUE(shown.shows("No characters: the file will be empty."));
        EXPECT_TRUE(shown.shows("0 bytes"));
        EXPECT_TRUE(shown.find("Export")->enabled);
    }
    {
        ShownText shown;
        // A failed export is stored in place of the preview. It takes a frame for the dialog to
        // show it.
        shown.dialog().text_preview = std::unexpected(std::string("PNG: no such frame"));
        shown.frame();
        EXPECT_TRUE(shown.shows("PNG: no such frame"));
        EXPECT_FALSE(shown.shows("Characters only: colors and glyph drawings are not exported."));
        EXPECT_FALSE(shown.find("Export")->enabled);
    }
}

// The row's label is a single space rather than an empty string, which gives the row a height and
// lets find() reach it.
TEST(TextExportPreview, AnEmptyLineShowsAsOneSpace) {
    ShownText shown("top\n\nbottom\n");
    EXPECT_TRUE(shown.shows("top"));
    EXPECT_TRUE(shown.shows(" "));
    EXPECT_TRUE(shown.shows("bottom"));
    // The empty row is as high as the others.
    const float top = shown.find("top")->rect.min.y;
    const float space = shown.find(" ")->rect.min.y;
    const float bottom = shown.find("bottom")->rect.min.y;
    EXPECT_FLOAT_EQ(space - top, bottom - space);
}

// Equal gaps above the first row and below the last show that no row is cut off and no spare
// height is left, for one, four and eight lines.
TEST(TextExportPreview, RowsThatFitStandWholeInsideTheirArea) {
    // The area lies between the explanation above it and the byte count below it, an item's spacing from each.
    for (const std::string text : {"one\n", "\n    #\n\n Frame 1!\n", "a\nb\nc\nd\ne\nf\ng\nlast\n"}) {
        SCOPED_TRACE(text);
        ShownText shown(text);
        // Drops the final line feed, then takes what follows the one before it. For "one\n" there
        // is none left: rfind gives npos, adding 1 wraps it to 0, and the whole "one" is the last
        // line.
        const std::string_view last_line = std::string_view(text).substr(0, text.size() - 1);
        const std::string last(last_line.substr(last_line.rfind('\n') + 1));
        const Rect above = shown.find("Readers see it in their own font.")->rect;
        // A text that starts with a line feed has an empty first line, which is shown as a space.
        const Rect first = shown.find(text.starts_with("\n") ? " " : text.substr(0, text.find('\n')))->rect;
        const Rect bottom = shown.find(last)->rect;
        const Rect below = shown.find(fmt::format("{} bytes", text.size()))->rect;
        EXPECT_FLOAT_EQ(first.min.y - above.max.y, below.min.y - bottom.max.y);
    }
}

// Ends with a line feed after the last number, so count is exactly the number of lines.
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += fmt::format("line {}\n", i);
    return text;
}

// Of 10,000 lines fewer than 30 may become widgets, so the cost of a frame does not grow with the
// text.
TEST(TextExportPreview, OnlyTheVisibleRowsAreBuiltAndOpeningShowsTheTop) {
    ShownText shown(numbered_lines(10'000));
    shown.frame();
    const auto rows = shown.rows("line ");
    EXPECT_GT(rows.size(), 3u);
    EXPECT_LT(rows.size(), 30u);
    EXPECT_EQ(rows.front(), "line 0");
    // Cleared after use; if it stayed set, the view would be pulled back to the top and the
    // scrolling below would have no effect.
    EXPECT_FALSE(shown.dialog().text_preview->scroll_to_start);

    // Scrolled down in this dialog...
    const Vec2 at = shown.find("line 1")->rect.center();
    for (int i = 0; i < 5; ++i) shown.frame({PointerMoved{at.x, at.y}, WheelEvent{0, -10, {}}});
    shown.frame();
    ASSERT_FALSE(shown.rows("line ").empty());
    EXPECT_NE(shown.rows("line ").front(), "line 0");

    // ...the next dialog opens at the top again.
    shown.dialog().release_textures(shown.gui.textures());
    shown.modal = ExportDialog::create(blank_document(4, 4), 0, {1, ExportFormat::Txt, true});
    shown.dialog().text_preview = TextPreview::create(TextExport{numbered_lines(10'000), 0});
    // Two frames again, as in the constructor, for the new dialog to settle its size.
    shown.frame();
    shown.frame();
    ASSERT_FALSE(shown.rows("line ").empty());
    EXPECT_EQ(shown.rows("line ").front(), "line 0");
}

}  // namespace
}  // namespace vorlatine
