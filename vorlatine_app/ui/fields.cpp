#include "vorlatine_app/ui/fields.hpp"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <variant>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/field_characters.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

constexpr float slider_width = 160;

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

// The number's printf format followed by the suffix, a '%' in which is doubled so that it shows as it stands.
std::string format_with_suffix(std::string_view number, std::string_view suffix) {
    std::string format(number);
    for (const char c : suffix) {
        format += c;
        if (c == '%') format += '%';
    }
    return format;
}

// The widest label of the number fields of one window, this frame and the last one.
struct FieldLabels {
    std::uint64_t frame = 0;
    float widest = 0;
    float last_widest = 0;
};

float field_offset(UiContext& ui, std::string_view label_text) {
    const float width = layout_text_size(label_text).x;
    const std::string key = fmt::format("number-field-labels:{}", ImGui::GetID("##number-fields"));
    FieldLabels& labels = ui.memory().get_or_insert(key, FieldLabels{ui.frame_number(), 0, 0});
    if (labels.frame != ui.frame_number()) {
        // Only the last frame counts, so a form that lost a field does not keep its width.
        labels.last_widest = labels.frame + 1 == ui.frame_number() ? labels.widest : 0;
        labels.widest = 0;
        labels.frame = ui.frame_number();
    }
    labels.widest = std::max(labels.widest, width);
    return std::max(width, labels.last_widest);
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
    if (refused && active) tooltip(ui, refused_text);
    refused = refused && active;
    return response;
}

DragFieldResponse drag_field(UiContext& ui, std::string_view label, std::uint32_t& value, std::uint32_t low,
                             std::uint32_t high, float speed, std::string_view suffix, float width) {
    const std::string id = "##" + std::string(label);
    ImGui::SetNextItemWidth(width);
    high = std::max(high, low);
    // The field edits a signed copy: read as an unsigned number, a typed "-1" would wrap to the largest value.
    const ImS64 min = low;
    const ImS64 max = high;
    ImS64 edited = std::clamp<ImS64>(value, min, max);
    const std::string format = format_with_suffix("%lld", suffix);
    DragFieldResponse response;
    response.changed = ImGui::DragScalar(id.c_str(), ImGuiDataType_S64, &edited, speed, &min, &max, format.c_str(),
                                         ImGuiSliderFlags_AlwaysClamp);
    value = static_cast<std::uint32_t>(std::clamp(edited, min, max));
    response.activated = ImGui::IsItemActivated();
    response.deactivated = ImGui::IsItemDeactivated();
    outline_and_report_item(ui, label);
    return response;
}

void number_drag(UiContext& ui, std::string_view name, float& value, float min, float max, std::string_view suffix) {
    const std::string id = "##" + std::string(name);
    const std::string format = format_with_suffix("%g", suffix);
    if (!std::isfinite(value)) value = min;
    value = std::clamp(value, min, max);
    ImGui::SetNextItemWidth(number_field_width("000.0", suffix));
    ImGui::DragFloat(id.c_str(), &value, 0.1f, min, max, format.c_str(), ImGuiSliderFlags_AlwaysClamp);
    if (!std::isfinite(value)) value = min;
    value = std::clamp(value, min, max);
    outline_and_report_item(ui, name);
}

void byte_slider(UiContext& ui, std::string_view name, std::uint8_t& value, std::uint8_t min, std::uint8_t max) {
    const std::string id = "##" + std::string(name);
    value = std::clamp(value, min, max);
    // The grab passes under every place of the frame, so the value is written beside the frame, not in it; only
    // while a Ctrl+click has the frame typed into does the frame show the number.
    const bool typing = ImGui::TempInputIsActive(ImGui::GetID(id.c_str()));
    if (!typing) ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(colors::transparent));
    ImGui::SetNextItemWidth(slider_width);
    ImGui::SliderScalar(id.c_str(), ImGuiDataType_U8, &value, &min, &max, "%u", ImGuiSliderFlags_AlwaysClamp);
    if (!typing) ImGui::PopStyleColor();
    value = std::clamp(value, min, max);
    outline_and_report_item(ui, name);
    // The value stands right-aligned in the room of the widest, so that the name keeps its place.
    const std::string shown = fmt::format("{}", value);
    same_line(ImGui::GetStyle().ItemInnerSpacing.x);
    set_cursor_x(cursor_x() + layout_text_size(fmt::format("{}", max)).x - layout_text_size(shown).x);
    label(ui, shown);
    same_line();
    plain_text(name);
}

float number_field_width(std::string_view digits, std::string_view suffix) {
    return layout_text_size(format_with_suffix(digits, suffix)).x + frame_padding().x * 2;
}

void number_field(UiContext& ui, std::string_view label, std::uint32_t& value, std::uint32_t max) {
    // Measured in the window's own identifier scope, before the field's.
    const float offset = field_offset(ui, label);
    const IdScope scope(label);
    const float row_start = cursor_x();
    align_text_to_frame();
    // The field, not the text, carries the label as its name.
    plain_text(label);
    same_line();
    set_cursor_x(row_start + offset + item_spacing().x);
    drag_field(ui, label, value, 1, max, 0.25f, "", number_field_width("00000"));
}

}  // namespace vorlatine
