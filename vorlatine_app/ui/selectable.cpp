#include "vorlatine_app/ui/selectable.hpp"

#include <imgui.h>

#include <string>

#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

bool selectable(UiContext& ui, std::string_view label, bool selected) {
    const std::string text(label);
    const ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, true);
    const bool clicked = ImGui::Selectable(text.c_str(), selected, ImGuiSelectableFlags_None, size);
    outline_hovered_item(ui);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ui.report_widget(label, {{min.x, min.y}, {max.x, max.y}}, true);
    return clicked;
}

}  // namespace vorlatine
