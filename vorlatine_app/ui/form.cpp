#include "vorlatine_app/ui/form.hpp"

#include <imgui.h>

#include <algorithm>

#include "vorlatine_app/ui/drag_field.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

namespace {

void number_field_row(UiContext& ui, std::string_view label_text, std::uint32_t& value, std::uint32_t max) {
    ImGui::AlignTextToFramePadding();
    // The field, not the text, carries the label as its name.
    ImGui::TextUnformatted(label_text.data(), label_text.data() + label_text.size());
    ImGui::SameLine();
    const float width = ImGui::CalcTextSize("00000").x + ImGui::GetStyle().FramePadding.x * 2;
    drag_field(ui, label_text, value, 1, max, 0.25f, "", width);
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
