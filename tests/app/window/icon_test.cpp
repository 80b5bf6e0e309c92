// The window icon's picture and the theme's look of a hovered button.

#include "vorlatine_app/window/icon.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "vorlatine_app/ui/headless.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

Rgba pixel(const RenderedImage& image, std::uint32_t x, std::uint32_t y) {
    const auto at = (std::size_t{y} * image.width + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

constexpr Rgba transparent{0, 0, 0, 0};
constexpr Rgba border{40, 48, 57, 255};
constexpr Rgba ink{13, 17, 23, 255};
constexpr Rgba text{230, 237, 243, 255};
constexpr Rgba accent{88, 166, 255, 255};

TEST(WindowIcon, PixelsOfThe256Picture) {
    const RenderedImage icon = window_icon(256);
    ASSERT_EQ(icon.width, 256u);
    ASSERT_EQ(icon.height, 256u);
    ASSERT_EQ(icon.rgba.size(), 256u * 256 * 4);
    struct Case {
        std::uint32_t x;
        std::uint32_t y;
        Rgba expected;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, transparent, "outside the rounded corner"},
        {128, 8, border, "the border ring"},
        {20, 128, ink, "the ground inside the ring"},
        {72, 56, text, "picture row 0, column 1"},
        {72, 104, accent, "picture row 3, column 1: the crossbar"},
        {104, 56, ink, "picture row 0, column 3"},
        {128, 200, text, "picture row 9, column 4: the tip of the V"},
        {255, 255, transparent, "the opposite corner"},
    };
    for (const Case& c : cases) EXPECT_EQ(pixel(icon, c.x, c.y), c.expected) << c.what;
}

TEST(WindowIcon, AtSixteenPixelsThePictureFillsPixels3To12) {
    const RenderedImage icon = window_icon(16);
    ASSERT_EQ(icon.width, 16u);
    // Row 0 of the picture is ".XX....XX.", so pixels 4, 5, 10 and 11 of pixel row 3 are the letter.
    for (std::uint32_t x = 3; x <= 12; ++x) {
        const bool letter = x == 4 || x == 5 || x == 10 || x == 11;
        EXPECT_EQ(pixel(icon, x, 3), letter ? text : ink) << x;
    }
    // Rows 6 and 7 are the accent crossbar from column 1 to 8: pixels 4 to 11.
    for (std::uint32_t x = 3; x <= 12; ++x) EXPECT_EQ(pixel(icon, x, 6), x >= 4 && x <= 11 ? accent : ink) << x;
    EXPECT_EQ(pixel(icon, 8, 13), ink);  // below the picture
    EXPECT_EQ(pixel(icon, 8, 0), border);
}

TEST(WindowIcon, SizeZeroIsEmpty) {
    const RenderedImage icon = window_icon(0);
    EXPECT_EQ(icon.width, 0u);
    EXPECT_TRUE(icon.rgba.empty());
}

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

}  // namespace
}  // namespace vorlatine
