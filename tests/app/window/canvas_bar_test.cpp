// The canvas bar: view toggles, and Apply or Cancel of a floating selection.
#include "vorlatine_app/window/canvas_bar.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "support/editor_fixture.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// Builds the canvas bar in a headless ImGui window and checks both what the probe saw and what
// changed in the session. A frame or click runs the same body, which draws the bar from the
// session and the view state. A frame has to run before the probe is read, since the probe reports
// widgets that were drawn.
struct CanvasBar : ::testing::Test {
    HeadlessGui gui;
    testing::ScriptedEditor scripted;
    // A reference into the scripted editor, so it must stay declared after it.
    Session& session = scripted.editor.document.session;
    CanvasViewState state;
    float width = 600;

    // The lambda reads the width when it runs, so a changed width counts from the next frame on.
    HeadlessGui::Body body() {
        return [this](UiContext& ui) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(width, 300));
            ImGui::Begin("central", nullptr, ImGuiWindowFlags_NoDecoration);
            show_canvas_bar(ui, session, state.show_grid, state.show_transparency);
            ImGui::End();
        };
    }
    void frame() { gui.frame(body()); }
    bool click(std::string_view label) { return gui.click(label, body()); }

    void float_a_cell() {
        session.floating = FloatingSelection{};
        session.floating->clip.width = 1;
        session.floating->clip.height = 1;
        // A background without a glyph: enough to tell a stamped cell from an empty one.
        session.floating->clip.cells = {Cell{std::nullopt, ColorId{2}}};
        session.floating->clip.font = session.document.font;
    }
};

TEST_F(CanvasBar, TogglesFlipTheViewOnly) {
    frame();
    EXPECT_NE(gui.probe().find("Pencil"), nullptr);
    const auto revision = session.history.revision;
    ASSERT_TRUE(click("Grid"));
    EXPECT_TRUE(state.show_grid);
    ASSERT_TRUE(click("Transparency"));
    EXPECT_TRUE(state.show_transparency);
    ASSERT_TRUE(click("Grid"));
    EXPECT_FALSE(state.show_grid);
    EXPECT_EQ(session.history.revision, revision);
    EXPECT_TRUE(session.history.undo_steps.empty());
}

TEST_F(CanvasBar, ApplyStampsTheFloatingSelectionAndTheRowGoes) {
    frame();
    EXPECT_EQ(gui.probe().find("Floating selection"), nullptr);
    float_a_cell();
    frame();
    ASSERT_NE(gui.probe().find("Floating selection"), nullptr);
    ASSERT_TRUE(click("Apply \u00b7 Enter"));
    EXPECT_FALSE(session.floating);
    // The clip's only cell lands at the origin of the first cel, carrying background 2.
    EXPECT_EQ(session.document.cels[0].at(0, 0).background, ColorId{2});
    frame();
    EXPECT_EQ(gui.probe().find("Floating selection"), nullptr);
}

TEST_F(CanvasBar, CancelDropsTheFloatingSelectionUnwritten) {
    float_a_cell();
    frame();
    ASSERT_TRUE(click("Cancel \u00b7 Esc"));
    EXPECT_FALSE(session.floating);
    EXPECT_TRUE(session.document.cels[0].at(0, 0).is_empty());
}

TEST_F(CanvasBar, ANarrowBarMovesTheTogglesToAnotherLine) {
    frame();
    const float one_line = gui.probe().find("Transparency")->rect.min.y;
    EXPECT_EQ(gui.probe().find("Grid")->rect.min.y, one_line);
    width = 150;
    frame();
    frame();
    // A larger y means Transparency moved down; its right edge must also fit the 150 points.
    EXPECT_GT(gui.probe().find("Transparency")->rect.min.y, one_line);
    EXPECT_LE(gui.probe().find("Transparency")->rect.max.x, 150);
}

}  // namespace
}  // namespace vorlatine
