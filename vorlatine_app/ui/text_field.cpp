#include "vorlatine_app/ui/text_field.hpp"

#include <imgui.h>

#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

namespace {

int grow_string(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

}  // namespace

bool text_field(UiContext& ui, std::string_view name, std::string& text, float width) {
    const std::string id = "##" + std::string(name);
    ImGui::SetNextItemWidth(width);
    const bool changed = ImGui::InputText(id.c_str(), text.data(), text.capacity() + 1,
                                          ImGuiInputTextFlags_CallbackResize, grow_string, &text);
    outline_hovered_item(ui);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ui.report_widget(name, {{min.x, min.y}, {max.x, max.y}}, true);
    return changed;
}

}  // namespace vorlatine
