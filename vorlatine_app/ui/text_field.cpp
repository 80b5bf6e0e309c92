#include "vorlatine_app/ui/text_field.hpp"

#include <imgui.h>

namespace vorlatine {

namespace {

// Grows the string as Dear ImGui asks, so the text has no length limit.
int resize_callback(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

}  // namespace

bool text_field(UiContext& ui, std::string_view label, std::string& text, float width, std::optional<Color32> color) {
    const std::string id = "##" + std::string(label);
    if (color) ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(*color));
    ImGui::SetNextItemWidth(width);
    const bool changed = ImGui::InputText(id.c_str(), text.data(), text.capacity() + 1,
                                          ImGuiInputTextFlags_CallbackResize, resize_callback, &text);
    if (color) ImGui::PopStyleColor();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ui.report_widget(label, {{min.x, min.y}, {max.x, max.y}}, true);
    return changed;
}

}  // namespace vorlatine
