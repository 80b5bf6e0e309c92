#include "vorlatine_app/ui/drag_field.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

DragFieldResponse drag_field(UiContext& ui, std::string_view label, std::uint32_t& value, std::uint32_t low,
                             std::uint32_t high, float speed, std::string_view suffix, float width) {
    high = std::max(high, low);
    value = std::clamp(value, low, high);
    const std::string id = "##" + std::string(label);
    // The suffix is printed through the format: a '%' in it must stand doubled.
    std::string format = "%u";
    for (const char c : suffix) format += c == '%' ? std::string("%%") : std::string(1, c);
    ImGui::SetNextItemWidth(width);
    DragFieldResponse response;
    response.changed = ImGui::DragScalar(id.c_str(), ImGuiDataType_U32, &value, speed, &low, &high, format.c_str(),
                                         ImGuiSliderFlags_AlwaysClamp);
    value = std::clamp(value, low, high);
    response.activated = ImGui::IsItemActivated();
    response.deactivated = ImGui::IsItemDeactivated();
    outline_and_report_item(ui, label);
    return response;
}

}  // namespace vorlatine
