#include "vorlatine_app/ui/form.hpp"

#include <imgui.h>

#include <algorithm>

#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

namespace {

void number_field_row(UiContext& ui, std::string_view label_text, std::uint32_t& value, std::uint32_t max) {
    ImGui::AlignTextToFramePadding();
    // The field, not the text, carries the label as its name.
    ImGui::TextUnformatted(label_text.data(), label_text.data() + label_text.size());
    ImGui::SameLine();
    const std::uint32_t low = 1;
    const std::uint32_t high = std::max<std::uint32_t>(max, 1);
    value = std::clamp(value, low, high);
    const std::string id = "##" + std::string(label_text);
    ImGui::SetNextItemWidth(ImGui::CalcTextSize("00000").x + ImGui::GetStyle().FramePadding.x * 2);
    ImGui::DragScalar(id.c_str(), ImGuiDataType_U32, &value, 0.25f, &low, &high, "%u", ImGuiSliderFlags_AlwaysClamp);
    value = std::clamp(value, low, high);
    outline_hovered_item(ui);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max_corner = ImGui::GetItemRectMax();
    ui.report_widget(label_text, {{min.x, min.y}, {max_corner.x, max_corner.y}}, true);
}

std::optional<std::string> button_row_body(UiContext& ui, std::initializer_list<std::string_view> labels) {
    std::optional<std::string> clicked;
    bool first = true;
    for (const std::string_view text : labels) {
        if (!first) ImGui::SameLine();
        first = false;
        if (button(ui, text)) clicked = std::string(text);
    }
    return clicked;
}

}  // namespace

void number_field(UiContext& ui, std::string_view label, std::uint32_t& value, std::uint32_t max) {
    ImGui::PushID(label.data(), label.data() + label.size());
    number_field_row(ui, label, value, max);
    ImGui::PopID();
}

std::optional<std::string> button_row(UiContext& ui, std::initializer_list<std::string_view> labels) {
    ImGui::BeginGroup();
    std::optional<std::string> clicked = button_row_body(ui, labels);
    ImGui::EndGroup();
    return clicked;
}

}  // namespace vorlatine
