#include "vorlatine_app/ui/text_field.hpp"

#include <imgui.h>

#include "vorlatine_app/ui/widgets.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

// Dear ImGui edits in place and asks for room as the text grows.
int grow_string(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

bool enter_pressed_this_frame() {
#if IMGUI_VERSION_NUM >= 18700
    return ImGui::IsKeyPressed(ImGuiKey_Enter, false) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, false);
#else
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
#endif
}

}  // namespace

TextFieldResponse text_field(UiContext& ui, std::string_view label, std::string& text, float width,
                             const TextFieldOptions& options) {
    const std::string id = "##" + std::string(label);
    if (options.take_focus) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(width);
    const ImGuiInputTextFlags flags =
        ImGuiInputTextFlags_CallbackResize | (options.select_on_focus ? ImGuiInputTextFlags_AutoSelectAll : 0);
    if (options.color) ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(*options.color));
    TextFieldResponse response;
    // Dear ImGui reads past the end of a NUL-terminated text that ends inside a sequence; a text that is not
    // UTF-8 is edited with its ill-formed bytes replaced.
    if (!is_valid_utf8(text)) {
        text = to_utf8_lossy(text);
        response.changed = true;
    }
    response.changed |= ImGui::InputText(id.c_str(), text.data(), text.capacity() + 1, flags, grow_string, &text);
    if (options.color) ImGui::PopStyleColor();
    response.lost_focus = ImGui::IsItemDeactivated();
    response.submitted = response.lost_focus && enter_pressed_this_frame();
    outline_and_report_item(ui, label);
    return response;
}

}  // namespace vorlatine
