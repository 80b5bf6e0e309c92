/*
 * Wraps Dear ImGui's drag and slider inputs so that the caller's value is within its range after
 * each call. Each field sets its width, draws the input, then outlines and reports it. The last
 * two steps read Dear ImGui's last item, so no other item may come between them and the input.
 */
#include "vorlatine_app/ui/value_fields.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "vorlatine_app/ui/drag_field.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

namespace {

// The suffix as a printf format's tail: a "%" in it is shown as it stands.
std::string format_with_suffix(std::string_view number, std::string_view suffix) {
    std::string format(number);
    for (const char c : suffix) {
        format += c;
        // Dear ImGui passes the text to printf, where "%%" prints one "%": "%g" with the suffix
        // "%" gives "%g%%", shown as "50%".
        if (c == '%') format += '%';
    }
    return format;
}

void report_last(UiContext& ui, std::string_view name) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ui.report_widget(name, {{min.x, min.y}, {max.x, max.y}}, true);
}

}  // namespace

void whole_number_drag(UiContext& ui, std::string_view name, std::uint32_t& value, std::uint32_t min, std::uint32_t max,
                       std::string_view suffix) {
    ImGui::SetNextItemWidth(ImGui::CalcTextSize(format_with_suffix("0000", suffix).c_str()).x +
                            ImGui::GetStyle().FramePadding.x * 2);
    // The "##" keeps the name as the field's identity without drawing it.
    drag_whole_number("##" + std::string(name), value, min, max, 0.25f, suffix);
    outline_hovered_item(ui);
    report_last(ui, name);
}

void number_drag(UiContext& ui, std::string_view name, float& value, float min, float max, std::string_view suffix) {
    const std::string id = "##" + std::string(name);
    const std::string format = format_with_suffix("%g", suffix);
    // std::clamp lets NaN through, since its comparisons are all false, so a value that is not
    // finite becomes min first; infinity also goes to min, not max.
    if (!std::isfinite(value)) value = min;
    value = std::clamp(value, min, max);
    ImGui::SetNextItemWidth(ImGui::CalcTextSize(format_with_suffix("000.0", suffix).c_str()).x +
                            ImGui::GetStyle().FramePadding.x * 2);
    ImGui::DragFloat(id.c_str(), &value, 0.1f, min, max, format.c_str(), ImGuiSliderFlags_AlwaysClamp);
    // The input wrote straight into the value, so both checks run again.
    if (!std::isfinite(value)) value = min;
    value = std::clamp(value, min, max);
    outline_hovered_item(ui);
    report_last(ui, name);
}

void byte_slider(UiContext& ui, std::string_view label, std::uint8_t& value, std::uint8_t min, std::uint8_t max) {
    const std::string text(label);
    // Brings a value from outside the range in before the slider shows it.
    value = std::clamp(value, min, max);
    ImGui::SetNextItemWidth(160);
    ImGui::SliderScalar(text.c_str(), ImGuiDataType_U8, &value, &min, &max, "%u", ImGuiSliderFlags_AlwaysClamp);
    value = std::clamp(value, min, max);
    outline_hovered_item(ui);
    report_last(ui, label);
}

}  // namespace vorlatine
