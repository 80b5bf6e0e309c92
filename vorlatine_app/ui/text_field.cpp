#include "vorlatine_app/ui/text_field.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <variant>

#include "vorlatine_app/ui/field_characters.hpp"
#include "vorlatine_app/ui/widgets.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

constexpr const char* refused_text = "The text was not added: the field cannot hold so many different rare characters.";

struct FieldEdit {
    std::string* buffer;
    // What the keyboard gave this frame that Dear ImGui's own input would have changed, with its stand-ins.
    std::string typed;
};

int edit_field(ImGuiInputTextCallbackData* data) {
    auto* edit = static_cast<FieldEdit*>(data->UserData);
    // Dear ImGui edits in place and asks for room as the text grows.
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        edit->buffer->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = edit->buffer->data();
    } else if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways && !edit->typed.empty()) {
        // Typed text replaces the selection, as Dear ImGui's own input does.
        if (data->HasSelection()) {
            const int from = std::min(data->SelectionStart, data->SelectionEnd);
            data->DeleteChars(from, std::abs(data->SelectionEnd - data->SelectionStart));
            data->CursorPos = from;
        }
        data->InsertChars(data->CursorPos, edit->typed.data(), edit->typed.data() + edit->typed.size());
        data->SelectionStart = data->SelectionEnd = data->CursorPos;
        edit->typed.clear();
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

// The frame's typed and pasted text that the GUI input left to the field (gui_input).
std::string text_left_to_fields(const UiContext& ui) {
    std::string left;
    for (const InputEvent& event : ui.input().events) {
        const std::string* text = nullptr;
        if (const auto* typed = std::get_if<TextEvent>(&event)) text = &typed->text;
        if (const auto* pasted = std::get_if<PasteEvent>(&event)) text = &pasted->text;
        if (text == nullptr) continue;
        if (const std::string given = to_utf8_lossy(*text); !toolkit_takes(given)) left += given;
    }
    return left;
}

}  // namespace

TextFieldResponse text_field(UiContext& ui, std::string_view label, std::string& text, float width,
                             const TextFieldOptions& options) {
    const std::string id = "##" + std::string(label);
    if (options.take_focus) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(width);
    if (options.color) ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(*options.color));
    TextFieldResponse response;
    // Dear ImGui reads past the end of a NUL-terminated text that ends inside a sequence; a text that is not
    // UTF-8 is edited with its ill-formed bytes replaced.
    if (!is_valid_utf8(text)) {
        text = to_utf8_lossy(text);
        response.changed = true;
    }
    std::optional<std::string> field = to_field_text(text);
    std::optional<std::string> typed = to_field_text(text_left_to_fields(ui));
    bool& refused = ui.memory().get_or_insert("text-field-refused:" + id, false);
    refused = refused || !typed;
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackAlways |
                                (options.select_on_focus ? ImGuiInputTextFlags_AutoSelectAll : 0);
    // A text whose characters the field could not all hold is shown, never changed.
    if (!field) {
        field = to_utf8_lossy(text);
        flags |= ImGuiInputTextFlags_ReadOnly;
    }
    FieldEdit edit{&*field, typed.value_or(std::string())};
    if (ImGui::InputText(id.c_str(), field->data(), field->capacity() + 1, flags, edit_field, &edit) &&
        !(flags & ImGuiInputTextFlags_ReadOnly)) {
        text = from_field_text(*field);
        response.changed = true;
    }
    if (options.color) ImGui::PopStyleColor();
    const bool active = ImGui::IsItemActive();
    response.lost_focus = ImGui::IsItemDeactivated();
    response.submitted = response.lost_focus && enter_pressed_this_frame();
    outline_and_report_item(ui, label);
    if (refused && active) ImGui::SetTooltip("%s", refused_text);
    refused = refused && active;
    return response;
}

}  // namespace vorlatine
