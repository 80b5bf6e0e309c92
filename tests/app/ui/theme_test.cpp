// The theme's look of a hovered button, and of a slider's value over its grab.

#include "vorlatine_app/ui/theme.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "support/draw_raster.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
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
        count = 0;
        for (const ImDrawVert& v : ImGui::GetWindowDrawList()->VtxBuffer) {
            count += v.col == to_imgui_color(colors::accent);
        }
        ImGui::End();
    };
    gui.frame(body);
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
    ImGui::SetCurrentContext(gui.gui());
    const ImGuiStyle& style = ImGui::GetStyle();
    const auto same = [](const ImVec4& a, const ImVec4& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    };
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

// Relative luminance of an sRGB colour, as contrast ratios are counted.
double luminance(const std::uint8_t* rgb) {
    double sum = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int k = 0; k < 3; ++k) {
        const double c = rgb[k] / 255.0;
        sum += weights[k] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// A slider at the middle of its range has its grab under the middle digit of its value. The digit must stand
// out from the grab: a grab in the text's own colour leaves the pixels there all one colour ("1▌8").
TEST(Theme, ASlidersValueShowsOverItsGrab) {
    HeadlessGui gui;
    apply_theme(gui.gui());
    std::uint8_t value = 128;
    const auto body = [&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 100));
        ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoDecoration);
        byte_slider(ui, "Ink threshold", value, 1, 255);
        ImGui::End();
    };
    gui.frame(body);
    gui.frame(body);
    ASSERT_EQ(value, 128);
    const ProbedWidget* slider = gui.probe().find("Ink threshold");
    ASSERT_NE(slider, nullptr);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui.gui());
    const RenderedImage image = testing::rasterize_draw_data(400, 100);
    const float grab_inset = ImGui::GetStyle().GrabRounding + 2;
    ImGui::SetCurrentContext(previous);
    const auto at = [&](int x, int y) { return image.rgba.data() + (std::size_t(y) * image.width + x) * 4; };

    // The slider's frame is its first 160 points; the grab sits in its middle, clear of the text at its top.
    const int top = int(slider->rect.min.y + grab_inset);
    const int middle = int(slider->rect.min.y + slider->rect.height() / 2);
    const int centre = int(slider->rect.min.x + 80);
    const std::uint8_t* grab = at(centre, top);
    int left = centre, right = centre;
    while (left > slider->rect.min.x && std::equal(grab, grab + 3, at(left - 1, top))) --left;
    while (right < slider->rect.min.x + 160 && std::equal(grab, grab + 3, at(right + 1, top))) ++right;
    ASSERT_GE(right - left, 3) << "no grab at the slider's middle";

    double brightest = 0, darkest = 1;
    for (int y = middle - 5; y <= middle + 5; ++y) {
        for (int x = left; x <= right; ++x) {
            brightest = std::max(brightest, luminance(at(x, y)));
            darkest = std::min(darkest, luminance(at(x, y)));
        }
    }
    const double ground = luminance(grab);
    const double contrast = std::max((brightest + 0.05) / (ground + 0.05), (ground + 0.05) / (darkest + 0.05));
    EXPECT_GE(contrast, 2.0) << "the digit over the grab does not stand out from it";
}

}  // namespace
}  // namespace vorlatine
