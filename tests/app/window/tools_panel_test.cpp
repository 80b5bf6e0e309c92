// The tools panel: primary clicks return the tool's command, secondary clicks set the right-click tool.
#include "vorlatine_app/window/tools_panel.hpp"

#include <gtest/gtest.h>

#include "support/main_window.hpp"

namespace vorlatine {
namespace {

// `session` refers into `window` and must stay declared after it, since members are initialised in
// declaration order. Tests write to it directly to set up a state.
struct ToolsPanel : ::testing::Test {
    testing::MainWindow window;
    Session& session = window.session();

    // One frame has to run before a test starts, so that the probe already knows the buttons.
    void SetUp() override { window.frame(); }
    // ASSERT_TRUE needs a function returning void and leaves only this helper. After a failed
    // click the calling test is marked failed but goes on.
    void right_click(std::string_view tool) { ASSERT_TRUE(window.click(tool, MouseButton::Secondary)); }
};

TEST_F(ToolsPanel, ASecondaryClickSetsTheRightClickToolAndClearsTheEraseRecord) {
    for (const Tool tool : all_tools) {
        if (!can_be_right_tool(tool)) continue;
        const std::string_view label = tool_name(tool);
        // The hint is set again in each round, so each tool has to clear it by itself.
        session.erase_hint = EraseHint{};
        right_click(label);
        EXPECT_EQ(session.right_tool, tool) << label;
        EXPECT_EQ(session.erase_hint, std::nullopt) << label;
        EXPECT_EQ(window.command, std::nullopt) << label;
        EXPECT_EQ(session.left_tool, Tool::Pencil);
    }
}

TEST_F(ToolsPanel, ASecondaryClickOnSelectionOrTextChangesNothing) {
    // Fill is set first so that a click wrongly taking effect would show as another tool. The hint
    // must survive too, unlike after a click on a permitted tool.
    session.right_tool = Tool::Fill;
    for (const std::string_view label : {"Selection", "Text"}) {
        session.erase_hint = EraseHint{};
        right_click(label);
        EXPECT_EQ(session.right_tool, Tool::Fill);
        EXPECT_NE(session.erase_hint, std::nullopt);
    }
}

TEST_F(ToolsPanel, RightClickingTheRightClickToolStillClearsTheEraseRecord) {
    // The clicked tool is already the right-click tool, so clearing the hint is the only change
    // the click can show.
    session.right_tool = Tool::Eraser;
    session.erase_hint = EraseHint{};
    right_click("Eraser");
    EXPECT_EQ(session.right_tool, Tool::Eraser);
    EXPECT_EQ(session.erase_hint, std::nullopt);
}

TEST_F(ToolsPanel, TheBadgeSitsOnTheRightClickToolsButton) {
    session.right_tool = Tool::Line;
    // The probe still describes the frame from SetUp, so another frame is needed before the badge
    // can be found at its new place.
    window.frame();
    const ProbedWidget* badge = window.gui.probe().find("Right-click tool");
    const ProbedWidget* line = window.gui.probe().find("Line");
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(line, nullptr);
    // The badge is a 12 by 12 square, one unit in from the button's bottom right corner. With that
    // corner at (40, 100) it spans (27, 87) to (39, 99).
    EXPECT_EQ(badge->rect,
              (Rect{{line->rect.max.x - 13, line->rect.max.y - 13}, {line->rect.max.x - 1, line->rect.max.y - 1}}));
}

TEST_F(ToolsPanel, EveryToolHasItsButtonInTableOrder) {
    // Starting below zero lets a first button at y = 0 pass. The strict comparison then requires
    // each button to start lower than the one before it in `all_tools`.
    float last_y = -1;
    for (const Tool tool : all_tools) {
        const ProbedWidget* button = window.gui.probe().find(tool_name(tool));
        ASSERT_NE(button, nullptr) << tool_name(tool);
        EXPECT_EQ(button->rect.width(), 32);
        EXPECT_GT(button->rect.min.y, last_y);
        last_y = button->rect.min.y;
    }
}

TEST(RightClickHint, ByTheToolAndTheRightClickTool) {
    EXPECT_EQ(right_click_hint(Tool::Eraser, Tool::Eraser), "This is the right-click tool");
    EXPECT_EQ(right_click_hint(Tool::Pencil, Tool::Eraser), "Right-click: set as right-click tool");
    EXPECT_EQ(right_click_hint(Tool::Select, Tool::Eraser), "Select and Text cannot be the right-click tool");
    EXPECT_EQ(right_click_hint(Tool::Text, Tool::Eraser), "Select and Text cannot be the right-click tool");
}

}  // namespace
}  // namespace vorlatine
