// Hover texts: shown while the widget they follow is hovered, disabled or not, and told to the widget probe.
#include "vorlatine_app/ui/labels.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// The hover texts of the last frame, with the pointer over the button or away from it.
std::vector<std::string> hover_texts_over_button(bool enabled, bool over) {
    HeadlessGui gui;
    const auto body = [&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 100));
        ImGui::Begin("bar", nullptr, ImGuiWindowFlags_NoDecoration);
        button(ui, "Save", enabled);
        hover_text(ui, "Save the project");
        ImGui::End();
    };
    gui.frame(body);
    const Vec2 at = gui.probe().find("Save")->rect.center();
    gui.frame({PointerMoved{over ? at.x : 250, over ? at.y : 90}}, body);
    gui.frame(body);
    return gui.probe().hover_texts();
}

TEST(HoverText, ReachesTheProbeWhileItsWidgetIsHoveredEnabledOrNot) {
    const std::vector<std::string> shown{"Save the project"};
    EXPECT_EQ(hover_texts_over_button(true, true), shown);
    EXPECT_EQ(hover_texts_over_button(false, true), shown);
    EXPECT_TRUE(hover_texts_over_button(true, false).empty());
}

}  // namespace
}  // namespace vorlatine
