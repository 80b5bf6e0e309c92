// The status bar's items: what the tools write, the fill text, the crop notice, the hovered cell and the erase
// warning.
#include "vorlatine_app/window/status_bar.hpp"

#include <gtest/gtest.h>

#include "support/editor_fixture.hpp"
#include "support/main_window.hpp"

namespace vorlatine {
namespace {

// Keeps the text alone and drops each item's error flag, so a check of that flag has to compare
// the StatusItem values themselves.
std::vector<std::string> texts(const std::vector<StatusItem>& items) {
    std::vector<std::string> out;
    for (const StatusItem& item : items) out.push_back(item.text);
    return out;
}

// The session is a reference into the scripted editor, so the editor has to stay declared before
// it. Untouched, it has an 80 × 25 document and every write on, which leaves the size as the bar's
// one item.
struct StatusFixture : ::testing::Test {
    testing::ScriptedEditor scripted;
    Session& session = scripted.editor.document.session;

    // Reads the session anew at each call, so a test changes a field and calls again. It leaves
    // out the message and asks for the Ctrl wording.
    std::vector<std::string> items(std::optional<std::uint64_t> crop = std::nullopt,
                                   std::optional<HoveredCell> hovered = std::nullopt) {
        return texts(status_items(session, crop, hovered, false, std::nullopt));
    }
};

TEST(StatusBarWrites, EachCombinationHasItsText) {
    const struct {
        // The flags stand for glyph, color and background in that order: {true, false, true} reads
        // "Glyph and Background". With all three on there is no text at all, not an empty one.
        Writes writes;
        std::optional<std::string_view> text;
    } cases[] = {
        {{true, true, true}, std::nullopt},
        {{true, true, false}, "Writes: Glyph and Color"},
        {{true, false, true}, "Writes: Glyph and Background"},
        {{true, false, false}, "Writes: Glyph only"},
        {{false, true, true}, "Writes: Color and Background"},
        {{false, true, false}, "Writes: Color only"},
        {{false, false, true}, "Writes: Background only"},
    };
    for (const auto& c : cases) EXPECT_EQ(writes_text(c.writes), c.text);
}

TEST_F(StatusFixture, AllWritesOnLeavesTheSizeFollowedByTheFillText) {
    session.fill_scope = {true, false};
    // One button holding Fill is enough; the next test puts it on the left button instead.
    session.right_tool = Tool::Fill;
    EXPECT_EQ(items(), (std::vector<std::string>{"80 \u00d7 25 cells", "Fill: everywhere in this frame"}));
    session.fill_scope.all_frames = true;
    EXPECT_EQ(items()[1], "Fill: everywhere in every frame");
}

// Each half lacks one condition: first the scope is wide but neither button fills, then the left
// button fills but the scope is off. A count of one means that only the size is left.
TEST_F(StatusFixture, FillTextNeedsEverywhereAndAFillButton) {
    session.fill_scope = {true, true};
    session.left_tool = Tool::Pencil;
    session.right_tool = Tool::Eraser;
    EXPECT_EQ(items().size(), 1u);
    session.left_tool = Tool::Fill;
    session.fill_scope = {false, false};
    EXPECT_EQ(items().size(), 1u);
}

TEST_F(StatusFixture, CropNoticeShowsUntilTheCounterMoves) {
    // The crop argument is matched against the session's counter: 7 against 7 shows the notice, 7
    // against 8 hides it.
    session.change_counter = 7;
    EXPECT_EQ(items(7).back(), "Cropped \u00b7 Ctrl+Z restores");
    EXPECT_EQ(texts(status_items(session, 7, std::nullopt, true, std::nullopt)).back(),
              "Cropped \u00b7 Cmd+Z restores");
    session.change_counter = 8;
    EXPECT_EQ(items(7).size(), 1u);
}

TEST_F(StatusFixture, HoveredCellHasAnItemOnlyWhilePresent) {
    // A negative column still gets its item, with its sign kept.
    EXPECT_EQ(items(std::nullopt, HoveredCell{-3, 12}), (std::vector<std::string>{"80 \u00d7 25 cells", "-3, 12"}));
    EXPECT_EQ(items(), (std::vector<std::string>{"80 \u00d7 25 cells"}));
}

TEST_F(StatusFixture, EraseWarningReplacesColorOnlyWhileItsRecordMatches) {
    session.writes = {false, true, false};
    // The record copies the session's present values, so it is made after the writes are set.
    session.erase_hint = EraseHint{session.change_counter, session.current_layer, session.current_frame,
                                   session.left_tool,      session.right_tool,    session.writes};
    EXPECT_EQ(items(), (std::vector<std::string>{"80 \u00d7 25 cells",
                                                 "Color alone erases nothing: turn on Glyph or Background"}));
    const std::vector<std::string> without = {"80 \u00d7 25 cells", "Writes: Color only"};
    // A copy to restore the tool from: each change is undone before the next, so every check has
    // just one field that differs from the record.
    Session before = session;
    session.left_tool = Tool::Line;
    EXPECT_EQ(items(), without);
    session.left_tool = before.left_tool;
    session.change_counter += 1;
    EXPECT_EQ(items(), without);
    session.change_counter -= 1;
    session.current_frame = 1;
    EXPECT_EQ(items(), without);
}

TEST_F(StatusFixture, MessageComesLastInTheErrorColour) {
    const auto all = status_items(session, std::nullopt, std::nullopt, false, "backup failed");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.back(), (StatusItem{"backup failed", true}));
    EXPECT_FALSE(all.front().error);
}

// The items stand in the window's bottom row, the 44 points below the timeline, one after the other from the left.
TEST(StatusBarInTheWindow, ItsItemsStandLeftToRightInTheBottomRow) {
    testing::MainWindow window;
    window.session().writes = {false, true, false};
    window.message = "backup failed";
    window.frame();
    window.frame();
    // The row runs from y = 776 to 820, across the default window's full width.
    const Rect row{{0, 820 - 44}, {1240, 820}};
    std::optional<Rect> before;
    for (const char* text : {"80 \u00d7 25 cells", "Writes: Color only", "backup failed"}) {
        const ProbedWidget* item = window.gui.probe().find(text);
        ASSERT_NE(item, nullptr) << text;
        // Cutting a rectangle to the row leaves it unchanged only when it lies wholly inside.
        EXPECT_EQ(item->rect.intersect(row), item->rect) << text << " lies outside the bottom row";
        if (before) {
            // Strictly greater, so items that touch or overlap fail too.
            EXPECT_GT(item->rect.min.x, before->max.x) << text << " does not follow the item before it";
            EXPECT_EQ(item->rect.center().y, before->center().y) << text << " is not on the row of the item before it";
        }
        before = item->rect;
    }
}

}  // namespace
}  // namespace vorlatine
