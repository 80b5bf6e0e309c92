/*
 * Two clickable buttons built on ImGui::Selectable, each of which hands its item to
 * outline_and_report_item. The sized form keeps the text out of the toolkit's identifier and
 * paints it itself; the other gives its label to the toolkit as both text and identifier.
 */
#include "vorlatine_app/ui/selectable.hpp"

#include <imgui.h>

#include <string>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

bool selectable(UiContext& ui, std::string_view text, bool selected, Vec2 size) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The button carries a fixed identifier; the text is only painted.
    const bool clicked = ImGui::Selectable("##selectable", selected, ImGuiSelectableFlags_None, ImVec2(size.x, size.y));
    const Rect item = outline_and_report_item(ui, text);
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const ImVec2 text_extent = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    // Centres the text vertically: in a button 30 high, text 14 high starts 8 below the top.
    const ImVec2 text_at(at.x + padding.x, at.y + (size.y - text_extent.y) / 2);
    const ImVec4 clip(item.min.x, item.min.y, item.max.x, item.max.y);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), text_at, to_imgui_color(colors::text),
                                        text.data(), text.data() + text.size(), 0.0f, &clip);
    return clicked;
}

bool selectable(UiContext& ui, std::string_view label, bool selected) {
    // A string_view need not end in a NUL, which c_str() supplies.
    const std::string text(label);
    const ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, true);
    const bool clicked = ImGui::Selectable(text.c_str(), selected, ImGuiSelectableFlags_None, size);
    outline_and_report_item(ui, label);
    return clicked;
}

}  // namespace vorlatine
