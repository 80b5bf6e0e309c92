#include "vorlatine_app/window/icon.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "vorlatine_app/ui/color.hpp"

namespace vorlatine {

namespace {

// Row 0 at the top; 'X' the letter, 'B' the accent crossbar, '.' the ground.
constexpr std::string_view icon_picture[10] = {
    ".XX....XX.", ".XX....XX.", ".XX....XX.", ".BBBBBBBB.", ".BBBBBBBB.",
    "..XX..XX..", "..XX..XX..", "...XXXX...", "...XXXX...", "....XX....",
};

Color32 icon_pixel(double x, double y) {
    const double dx = std::max({3.0 - x, x - 13.0, 0.0});
    const double dy = std::max({3.0 - y, y - 13.0, 0.0});
    const double r = dx * dx + dy * dy;
    if (r > 9.0) return colors::transparent;
    const bool inner = x >= 1.0 && x <= 15.0 && y >= 1.0 && y <= 15.0 && r <= 4.0;
    if (!inner) return colors::outline;
    const double column = std::floor(x - 3.0);
    const double row = std::floor(y - 3.0);
    if (column < 0 || column > 9 || row < 0 || row > 9) return colors::ink;
    switch (icon_picture[static_cast<int>(row)][static_cast<int>(column)]) {
        case 'X':
            return colors::text;
        case 'B':
            return colors::accent;
        default:
            return colors::ink;
    }
}

ImVec4 style_color(Color32 c) { return ImGui::ColorConvertU32ToFloat4(to_imgui_color(c)); }

}  // namespace

RenderedImage window_icon(std::uint32_t size) {
    RenderedImage image;
    image.width = size;
    image.height = size;
    image.rgba.reserve(std::size_t{size} * size * 4);
    for (std::uint32_t i = 0; i < size; ++i) {
        for (std::uint32_t j = 0; j < size; ++j) {
            const Color32 c = icon_pixel((j + 0.5) * 16.0 / size, (i + 0.5) * 16.0 / size);
            image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return image;
}

void apply_theme(ImGuiContext* gui) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui);
    ImGuiStyle style;
    // Dear ImGui's own dark colours and its corner radii, then the program's changes. The interface never
    // follows a light system theme.
    ImGui::StyleColorsDark(&style);
    style.ItemSpacing = ImVec2(12, 10);
    style.FramePadding = ImVec2(14, 9);
    style.FrameBorderSize = 1;
    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = style_color(colors::text);
    c[ImGuiCol_TextDisabled] = style_color(colors::weak_text);
    // Panels are Dear ImGui windows on the darkest ground; dialogs and popups stand out on the window colour.
    c[ImGuiCol_WindowBg] = style_color(colors::ink);
    c[ImGuiCol_ChildBg] = style_color(colors::transparent);
    c[ImGuiCol_PopupBg] = style_color(colors::dark_fill);
    c[ImGuiCol_MenuBarBg] = style_color(colors::dark_fill);
    c[ImGuiCol_Border] = style_color(colors::outline);
    c[ImGuiCol_BorderShadow] = style_color(colors::transparent);
    // Text fields and similar inputs.
    c[ImGuiCol_FrameBg] = style_color(colors::ink);
    c[ImGuiCol_FrameBgHovered] = style_color(colors::ink);
    c[ImGuiCol_FrameBgActive] = style_color(colors::ink);
    // Controls keep their background in every state; the hovered and pressed outline is the accent, drawn by
    // the toolkit layer's widgets, so nothing grows or changes fill on hover.
    for (ImGuiCol fill : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive, ImGuiCol_Header,
                          ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive, ImGuiCol_Tab, ImGuiCol_TabHovered,
                          ImGuiCol_TabActive, ImGuiCol_TabUnfocused, ImGuiCol_TabUnfocusedActive}) {
        c[fill] = style_color(colors::raised_fill);
    }
    c[ImGuiCol_TextSelectedBg] = style_color(colors::raised_fill);
    c[ImGuiCol_CheckMark] = style_color(colors::text);
    c[ImGuiCol_SliderGrab] = style_color(colors::text);
    c[ImGuiCol_SliderGrabActive] = style_color(colors::text);
    c[ImGuiCol_Separator] = style_color(colors::outline);
    c[ImGuiCol_SeparatorHovered] = style_color(colors::accent);
    c[ImGuiCol_SeparatorActive] = style_color(colors::accent);
    c[ImGuiCol_NavHighlight] = style_color(colors::accent);
    c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 100.0f / 255.0f);
    ImGui::GetStyle() = style;
    ImGui::SetCurrentContext(previous);
}

}  // namespace vorlatine
