// The headless driver: scripted frames reach Dear ImGui's widgets, and the probe finds them by label.

#include "vorlatine_app/ui/testing/headless.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "vorlatine_app/ui/buttons.hpp"

namespace vorlatine {
namespace {

// Counts rather than flags for the buttons, so that a click delivered twice is noticed too.
struct Clicks {
    int save = 0;
    int undo = 0;
    bool grid = false;
};

// Clicks is held by reference, so that results add up over the separate bodies built from it, and
// it must outlive them; undo_enabled is copied into each body.
HeadlessGui::Body panel(Clicks& clicks, bool undo_enabled) {
    return [&clicks, undo_enabled](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
        if (button(ui, "Save")) ++clicks.save;
        ImGui::SameLine();
        if (button(ui, "Undo", undo_enabled)) ++clicks.undo;
        checkbox(ui, "Grid", clicks.grid);
        ImGui::End();
    };
}

TEST(HeadlessGui, ClickingByLabelReachesExactlyThatWidget) {
    HeadlessGui gui;
    Clicks clicks;
    // A first frame has to run before the probe can be asked for a widget, as the body submits
    // them only while a frame is drawn.
    gui.frame(panel(clicks, true));
    ASSERT_NE(gui.probe().find("Save"), nullptr);
    EXPECT_TRUE(gui.click("Save", panel(clicks, true)));
    EXPECT_EQ(clicks.save, 1);
    EXPECT_EQ(clicks.undo, 0);
    EXPECT_TRUE(gui.click("Grid", panel(clicks, true)));
    EXPECT_TRUE(clicks.grid);
    // No widget carries this label, which is what a false result reports.
    EXPECT_FALSE(gui.click("Redo", panel(clicks, true)));
}

TEST(HeadlessGui, ADisabledWidgetIsProbedAsDisabledAndIgnoresClicks) {
    HeadlessGui gui;
    Clicks clicks;
    gui.frame(panel(clicks, false));
    // Points into the probe, so it is read before click runs further frames.
    const ProbedWidget* undo = gui.probe().find("Undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->enabled);
    EXPECT_TRUE(gui.probe().find("Save")->enabled);
    EXPECT_GT(undo->rect.width(), 0);
    // True although the button is disabled: the result tells that the label was found, not that
    // the widget reacted, which is why the count is checked as well.
    EXPECT_TRUE(gui.click("Undo", panel(clicks, false)));
    EXPECT_EQ(clicks.undo, 0);
}

TEST(HeadlessGui, APressAndReleaseWithinOneFrameStillClicks) {
    HeadlessGui gui;
    Clicks clicks;
    gui.frame(panel(clicks, true));
    const Vec2 at = gui.probe().find("Save")->rect.center();
    // The pointer arrives a frame ahead, so the button is already hovered when the press comes.
    gui.frame({PointerMoved{at.x, at.y}}, panel(clicks, true));
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}},
               PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}},
              panel(clicks, true));
    // Gives the click a further frame to take effect before the count, which must then be exactly
    // one.
    gui.frame(panel(clicks, true));
    EXPECT_EQ(clicks.save, 1);
}

// A busy program can draw both presses of a double click in one frame, or in frames further apart than Dear
// ImGui's double-click time: the system's count of the presses still makes it a double click.
TEST(HeadlessGui, TheSystemsClickCountMakesADoubleClickWhateverTheFrameTimes) {
    HeadlessGui gui;
    bool double_clicked = false;
    const auto area = [&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
        // Keeps a double click seen in any frame. Once it is true the short circuit no longer
        // submits the area.
        double_clicked = double_clicked || sense_area(ui, "Swatch", {40, 40}).double_clicked;
        ImGui::End();
    };
    gui.frame(area);
    const Vec2 at = gui.probe().find("Swatch")->rect.center();
    gui.frame({PointerMoved{at.x, at.y}}, area);
    const PointerButtonEvent press{at.x, at.y, MouseButton::Primary, true, {}};
    const PointerButtonEvent release{at.x, at.y, MouseButton::Primary, false, {}};

    // The count stands in the driver's state before the frame that brings the press. With 1, a
    // lone press and release must not count as a double click.
    gui.state().primary_clicks = 1;
    gui.frame({press, release}, area);
    gui.frame(area);
    EXPECT_FALSE(double_clicked);

    gui.state().primary_clicks = 2;
    // Both presses share one frame, so no time passes between them that could tell a double click;
    // the count of 2 decides.
    gui.frame({press, release, press, release}, area);
    gui.frame(area);
    EXPECT_TRUE(double_clicked);
}

TEST(HeadlessGui, FramesCountAndTimeMovesOn) {
    HeadlessGui gui;
    std::vector<std::pair<std::uint64_t, double>> seen;
    for (int i = 0; i < 3; ++i) {
        gui.frame([&](UiContext& ui) { seen.emplace_back(ui.frame_number(), ui.time()); });
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, 0u);
    EXPECT_EQ(seen[2].first, 2u);
    // Frames are a sixtieth of a second apart, and from the first to the third there are two
    // steps.
    EXPECT_NEAR(seen[2].second - seen[0].second, 2.0 / 60.0, 1e-9);
}

TEST(HeadlessGui, PointerShapeAndRepaintRequestsComeBackFromTheFrame) {
    HeadlessGui gui;
    const FrameRequests requests = gui.frame([](UiContext& ui) {
        ui.set_pointer_shape(PointerShape::Crosshair);
        // Two delays asked for in one frame come back as a single value, 0.04 here and not 0.5.
        ui.request_repaint_after(0.5);
        ui.request_repaint_after(0.04);
    });
    EXPECT_EQ(requests.pointer_shape, PointerShape::Crosshair);
    ASSERT_TRUE(requests.repaint_after.has_value());
    EXPECT_DOUBLE_EQ(*requests.repaint_after, 0.04);
    // Requests belong to their frame: the next one sets no shape, so none comes back.
    EXPECT_FALSE(gui.frame([](UiContext&) {}).pointer_shape.has_value());
}

}  // namespace
}  // namespace vorlatine
