// The buttons: a row of dialog buttons tells which one was clicked.
#include "vorlatine_app/ui/buttons.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <optional>
#include <string>

#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// The body keeps a reference, so the optional must outlive it. It is overwritten in every frame
// and holds the last frame's answer.
HeadlessGui::Body button_row_body(std::optional<std::string>& clicked) {
    return [&clicked](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 300));
        ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoDecoration);
        clicked = button_row(ui, {"Create", "Cancel"});
        ImGui::End();
    };
}

TEST(ButtonRow, ReturnsTheClickedLabelOnceAndNoneWithoutAClick) {
    HeadlessGui gui;
    std::optional<std::string> clicked;
    gui.frame(button_row_body(clicked));
    EXPECT_EQ(clicked, std::nullopt);
    ASSERT_TRUE(gui.click("Cancel", button_row_body(clicked)));
    // The click's last frame is the one that reports the label, so no frame may run before this
    // check.
    EXPECT_EQ(clicked, "Cancel");
    // A frame without input clears the answer.
    gui.frame(button_row_body(clicked));
    EXPECT_EQ(clicked, std::nullopt);
}

}  // namespace
}  // namespace vorlatine
