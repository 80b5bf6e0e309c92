// The main window: the timeline's height limits, the panel rectangles, the command slot and the edit
// permission.
#include "vorlatine_app/window/layout.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "support/main_window.hpp"
#include "vorlatine_app/window/tools_panel.hpp"

namespace vorlatine {
namespace {

// Checks the main window's geometry and the rules that hang on its state. The pure functions for
// heights, rectangles and edit permission are called with plain numbers or a bare workspace; the
// other tests mostly run whole frames of a headless main window, then read the probe, the
// workspace or the returned command. A frame must come before a widget is looked up, and the
// timeline height is written back to the workspace during the frame.
TEST(TimelineHeight, HeldBetween150AndTheShareOfTheHeightLeft) {
    const struct {
        float stored, left, shown;
    } cases[] = {
        {210, 333.0f, 150}, {100, 333.0f, 150}, {210, 333.4f, 150.03f}, {210, 600, 210},
        {400, 600, 270},    {100, 600, 150},    {210, 0, 150},
    };
    // The share is 45 percent: 600 left allows 270, and 333.4 allows 150.03. At 333 it would be
    // 149.85, so the minimum of 150 wins, as it does even with nothing left.
    for (const auto& c : cases) EXPECT_NEAR(timeline_panel_height(c.stored, c.left), c.shown, 0.01f) << c.left;
}

TEST(MainLayout, PanelsTakeTheirSizesAroundTheCentralArea) {
    // The bars and the timeline are taken off first: 820 - 32 = 788, then 788 - 210 = 578. The
    // side panels share what lies between 44 and 578, and the central area gets the width from 212
    // to 960.
    const MainLayoutRects r = main_layout_rects({{0, 0}, {1240, 820}}, 44, 32, 210);
    EXPECT_EQ(r.top_bar, (Rect{{0, 0}, {1240, 44}}));
    EXPECT_EQ(r.status_bar, (Rect{{0, 788}, {1240, 820}}));
    EXPECT_EQ(r.timeline, (Rect{{0, 578}, {1240, 788}}));
    EXPECT_EQ(r.tools, (Rect{{0, 44}, {48, 578}}));
    EXPECT_EQ(r.colors, (Rect{{48, 44}, {212, 578}}));
    EXPECT_EQ(r.glyphs, (Rect{{960, 44}, {1240, 578}}));
    EXPECT_EQ(r.central, (Rect{{212, 44}, {960, 578}}));
}

TEST(MainLayout, ASavedHeightAboveTheLimitIsShownAtItAndStoredBack) {
    testing::MainWindow window;
    window.editor().workspace.timeline_height = 600;
    window.frame();
    const float stored = window.editor().workspace.timeline_height;
    EXPECT_LT(stored, 600);
    EXPECT_GE(stored, 150);
    // A second frame must leave the stored height alone, or it would creep while the window stands
    // still.
    window.frame();
    EXPECT_EQ(window.editor().workspace.timeline_height, stored);
}

TEST(MainLayout, ASmallWindowGivesTheTimelineExactly150) {
    testing::MainWindow window;
    // With 44 points for each bar, 292 are left, and 45 percent of that is 131.4, below the
    // minimum.
    window.gui.state().window.inner_height = 380;
    window.frame();
    EXPECT_EQ(window.editor().workspace.timeline_height, 150);
}

TEST(MainLayout, DraggingTheTimelinesEdgeKeepsTheNewHeight) {
    testing::MainWindow window;
    window.frame();
    const ProbedWidget* edge = window.gui.probe().find("Timeline height");
    ASSERT_NE(edge, nullptr);
    const Vec2 at = edge->rect.center();
    // Move, press, drag and release each get a frame of their own, so the edge is under the
    // pointer before the button goes down.
    window.frame({PointerMoved{at.x, at.y}});
    window.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}});
    window.frame({PointerMoved{at.x, at.y - 50}});
    window.frame({PointerButtonEvent{at.x, at.y - 50, MouseButton::Primary, false, {}}});
    // The edge is the timeline's top and y grows downwards, so dragging up by 50 adds 50.
    EXPECT_EQ(window.editor().workspace.timeline_height, default_timeline_height + 50);
    // Past the limit the height stops at it (the top and status bars are 44 points high).
    window.frame({PointerMoved{at.x, at.y - 50}});
    window.frame({PointerButtonEvent{at.x, at.y - 50, MouseButton::Primary, true, {}}});
    // Nearly up to the top bar, far more than the limit of the 732 points left.
    window.frame({PointerMoved{at.x, 60}});
    window.frame({PointerButtonEvent{at.x, 60, MouseButton::Primary, false, {}}});
    const float limit = window.editor().workspace.timeline_height;
    EXPECT_NEAR(limit, timeline_height_limit(820 - 44 - 44), 0.01f);
}

TEST(MainLayout, TheCanvasBarSpansTheCentralArea) {
    testing::MainWindow window;
    window.frame();
    const ProbedWidget* grid = window.gui.probe().find("Grid");
    const ProbedWidget* transparency = window.gui.probe().find("Transparency");
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(transparency, nullptr);
    EXPECT_GE(grid->rect.min.x, tools_panel_width + colors_panel_width);
    EXPECT_LE(transparency->rect.max.x, 1240 - glyphs_panel_width);
}

TEST(MainLayout, AToolClickReturnsItsCommandEvenForTheCurrentTool) {
    testing::MainWindow window;
    window.frame();
    // Pencil must already be the current tool, or the first click would not test a repeated
    // choice.
    ASSERT_EQ(window.session().left_tool, Tool::Pencil);
    ASSERT_TRUE(window.click("Pencil"));
    EXPECT_EQ(window.command, Command::Pencil);
    ASSERT_TRUE(window.click("Line"));
    EXPECT_EQ(window.command, Command::Line);
    // A frame without a click leaves no command behind, so a choice is not carried out twice.
    window.frame();
    EXPECT_EQ(window.command, std::nullopt);
}

TEST(MainLayout, ATopBarClickReturnsItsCommand) {
    testing::MainWindow window;
    window.frame();
    ASSERT_TRUE(window.click("Zoom in"));
    EXPECT_EQ(window.command, Command::ZoomIn);
}

// One pointer cannot click two widgets in one frame, so the top bar's choice stands in the slot before the tool
// is clicked, as it does in the layout's frame.
TEST(MainLayout, TheTopBarsCommandWinsOverAToolClickInTheSameFrame) {
    HeadlessGui gui;
    testing::ScriptedEditor scripted;
    CommandSlot slot;
    const auto body = [&](UiContext& ui) {
        // The body runs on every frame, so the slot starts empty each time and Save is offered
        // before the tools panel can offer its own command.
        slot = CommandSlot{};
        slot.offer(Command::Save);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(48, 500));
        ImGui::Begin("tools");
        show_tools_panel(ui, {}, scripted.editor.document.session, slot);
        ImGui::End();
    };
    gui.frame(body);
    ASSERT_TRUE(gui.click("Eraser", body));
    // The first offer stays: Eraser was clicked, yet Save is still in the slot.
    EXPECT_EQ(slot.command, Command::Save);
}

TEST(MainLayout, EditsAreBarredWhileTheMenuIsOpenOrPlaybackRuns) {
    Workspace workspace;
    EXPECT_TRUE(canvas_editable(workspace));
    workspace.canvas_size_form.open = true;
    EXPECT_FALSE(canvas_editable(workspace));
    // Closed again so that playback alone bars the edit in the last check.
    workspace.canvas_size_form.open = false;
    workspace.timeline.playback.playing = true;
    EXPECT_FALSE(canvas_editable(workspace));
}

TEST(MainLayout, TheOnionSkinHidesWhilePlaying) {
    testing::MainWindow window;
    Workspace& workspace = window.editor().workspace;
    workspace.timeline.onion_skin = true;
    window.frame();
    EXPECT_TRUE(workspace.canvas_view_state.onion_skin_visible);
    // The onion skin setting stays on; only the visibility worked out in the next frame changes.
    workspace.timeline.playback.playing = true;
    window.frame();
    EXPECT_FALSE(workspace.canvas_view_state.onion_skin_visible);
}

}  // namespace
}  // namespace vorlatine
