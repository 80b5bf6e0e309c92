/*
 * Draws a toolkit selectable and reports its rectangle under the full label.
 */
#include "vorlatine_app/ui/selectable_button.hpp"

#include <imgui.h>

#include <string>

namespace vorlatine {

bool selectable_button(UiContext& ui, std::string_view label, bool selected) {
    const std::string text(label);
    // The last argument leaves out what follows "##", so "Log##2" is as wide as "Log" yet keeps
    // its own identifier.
    const ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, true);
    const bool clicked = ImGui::Selectable(text.c_str(), selected, ImGuiSelectableFlags_None, size);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ui.report_widget(label, {{min.x, min.y}, {max.x, max.y}}, true);
    return clicked;
}

}  // namespace vorlatine
