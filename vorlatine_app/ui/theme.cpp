#include "vorlatine_app/ui/theme.hpp"

#include <imgui.h>

#include <initializer_list>

#include "vorlatine_app/ui/color.hpp"

namespace vorlatine {

namespace {

ImVec4 style_color(Color32 c) { return ImGui::ColorConvertU32ToFloat4(to_imgui_color(c)); }

}  // namespace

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
    // A slider's grab stands out from its frame in the accent.
    c[ImGuiCol_SliderGrab] = style_color(colors::accent);
    c[ImGuiCol_SliderGrabActive] = style_color(colors::accent);
    c[ImGuiCol_Separator] = style_color(colors::outline);
    c[ImGuiCol_SeparatorHovered] = style_color(colors::accent);
    c[ImGuiCol_SeparatorActive] = style_color(colors::accent);
    c[ImGuiCol_NavHighlight] = style_color(colors::accent);
    c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 100.0f / 255.0f);
    ImGui::GetStyle() = style;
    ImGui::SetCurrentContext(previous);
}

}  // namespace vorlatine
