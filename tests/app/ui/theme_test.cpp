// The theme's look of a hovered button.

#include "vorlatine_app/ui/theme.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// The vertices of the window's draw list in the accent colour, with the button hovered or not.
std::size_t accent_vertices(bool hovered) {
    HeadlessGui gui;
    apply_theme(gui.gui());
    std::size_t count = 0;
    const auto body = [&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 100));
        ImGui::Begin("bar", nullptr, ImGuiWindowFlags_NoDecoration);
        button(ui, "Save");
        // The body runs once per frame, so the count restarts here and the function returns that
        // of the last frame.
        count = 0;
        // The draw list is read after the button has added its shapes and before End, while the
        // window is still the current one. Each match adds 1.
        for (const ImDrawVert& v : ImGui::GetWindowDrawList()->VtxBuffer) {
            count += v.col == to_imgui_color(colors::accent);
        }
        ImGui::End();
    };
    gui.frame(body);
    // The button's place is known only after a frame has drawn it, hence the frame before the
    // pointer moves.
    const Vec2 at = gui.probe().find("Save")->rect.center();
    gui.frame({PointerMoved{hovered ? at.x : 250, hovered ? at.y : 90}}, body);
    gui.frame(body);
    return count;
}

TEST(Theme, AHoveredButtonGetsAnAccentOutlineAndKeepsItsFill) {
    EXPECT_EQ(accent_vertices(false), 0u);
    EXPECT_GT(accent_vertices(true), 0u);
    HeadlessGui gui;
    apply_theme(gui.gui());
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // GetStyle reads the current context, so this GUI's context is made current for the checks and
    // the previous one is put back at the end.
    ImGui::SetCurrentContext(gui.gui());
    const ImGuiStyle& style = ImGui::GetStyle();
    const auto same = [](const ImVec4& a, const ImVec4& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    };
    // Hovered and pressed buttons keep the resting fill, which leaves the outline counted above as
    // the mark of hovering.
    EXPECT_TRUE(same(style.Colors[ImGuiCol_ButtonHovered], style.Colors[ImGuiCol_Button]));
    EXPECT_TRUE(same(style.Colors[ImGuiCol_ButtonActive], style.Colors[ImGuiCol_Button]));
    EXPECT_EQ(style.ItemSpacing.x, 12);
    EXPECT_EQ(style.ItemSpacing.y, 10);
    EXPECT_EQ(style.FramePadding.x, 14);
    EXPECT_EQ(style.FramePadding.y, 9);
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_Text]), IM_COL32(230, 237, 243, 255));
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_TextDisabled]), IM_COL32(139, 152, 165, 255));
    ImGui::SetCurrentContext(previous);
}

}  // namespace
}  // namespace vorlatine
