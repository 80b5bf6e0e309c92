/*
 * Wraps a toolkit item in an identifier scope made from an index, so that items with equal labels
 * stay distinct within their parent.
 */
#include "vorlatine_app/ui/selectable_row.hpp"

#include <imgui.h>

#include "vorlatine_app/ui/color.hpp"

namespace vorlatine {

bool selectable_row(UiContext& ui, std::size_t index, std::string_view text, bool selected) {
    ImGui::PushID(static_cast<int>(index));
    // The row's own label is empty; the text goes on top of it unformatted and unparsed.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Width 0 stretches the row over the available width.
    const bool clicked =
        ImGui::Selectable("##row", selected, ImGuiSelectableFlags_None, ImVec2(0, ImGui::GetTextLineHeight()));
    ImGui::PopID();
    ImGui::GetWindowDrawList()->AddText(at, to_imgui_color(colors::text), text.data(), text.data() + text.size());
    // Painting text adds no item, so the last item is still the row and this is its rectangle.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ui.report_widget(text, {{min.x, min.y}, {max.x, max.y}}, true);
    return clicked;
}

Response indexed_sense_area(UiContext& ui, std::size_t index, std::string_view label, Vec2 size) {
    ImGui::PushID(static_cast<int>(index));
    const Response response = sense_area(ui, label, size);
    ImGui::PopID();
    return response;
}

}  // namespace vorlatine
