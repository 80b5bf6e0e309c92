#include "vorlatine_app/ui/text_field.hpp"

#include <imgui.h>

#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

namespace {

// Grows the string as Dear ImGui writes into its buffer.
int resize_string(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

bool enter_pressed_this_frame() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

}  // namespace

TextFieldResponse text_field(UiContext& ui, std::string_view label, std::string& text, float width, bool take_focus) {
    const std::string id = "##" + std::string(label);
    if (take_focus) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(width);
    ImGui::InputText(id.c_str(), text.data(), text.capacity() + 1,
                     ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_AutoSelectAll, resize_string, &text);
    TextFieldResponse response;
    response.lost_focus = ImGui::IsItemDeactivated();
    response.submitted = response.lost_focus && enter_pressed_this_frame();
    outline_and_report_item(ui, label);
    return response;
}

}  // namespace vorlatine
