#include "vorlatine_app/ui/drag_field.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

bool drag_whole_number(const std::string& id, std::uint32_t& value, std::uint32_t low, std::uint32_t high, float speed,
                       std::string_view suffix) {
    high = std::max(high, low);
    // The field edits a signed copy: read as an unsigned number, a typed "-1" would wrap to the largest value.
    const ImS64 min = low;
    const ImS64 max = high;
    ImS64 edited = std::clamp<ImS64>(value, min, max);
    // The suffix is printed through the format: a '%' in it must stand doubled.
    std::string format = "%lld";
    for (const char c : suffix) format += c == '%' ? std::string("%%") : std::string(1, c);
    const bool changed = ImGui::DragScalar(id.c_str(), ImGuiDataType_S64, &edited, speed, &min, &max, format.c_str(),
                                           ImGuiSliderFlags_AlwaysClamp);
    value = static_cast<std::uint32_t>(std::clamp(edited, min, max));
    return changed;
}

DragFieldResponse drag_field(UiContext& ui, std::string_view label, std::uint32_t& value, std::uint32_t low,
                             std::uint32_t high, float speed, std::string_view suffix, float width) {
    ImGui::SetNextItemWidth(width);
    DragFieldResponse response;
    response.changed = drag_whole_number("##" + std::string(label), value, low, high, speed, suffix);
    response.activated = ImGui::IsItemActivated();
    response.deactivated = ImGui::IsItemDeactivated();
    outline_and_report_item(ui, label);
    return response;
}

}  // namespace vorlatine
