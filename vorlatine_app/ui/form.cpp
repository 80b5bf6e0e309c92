#include "vorlatine_app/ui/form.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <span>
#include <vector>

#include "vorlatine_app/ui/drag_field.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

namespace {

// The widest label of the number fields of one window, this frame and the last one.
struct FieldLabels {
    std::uint64_t frame = 0;
    float widest = 0;
    float last_widest = 0;
};

float field_offset(UiContext& ui, std::string_view label_text) {
    const float width = ImGui::CalcTextSize(label_text.data(), label_text.data() + label_text.size()).x;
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

void number_field_row(UiContext& ui, std::string_view label_text, std::uint32_t& value, std::uint32_t max,
                      float offset) {
    const float row_start = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    // The field, not the text, carries the label as its name.
    ImGui::TextUnformatted(label_text.data(), label_text.data() + label_text.size());
    ImGui::SameLine();
    ImGui::SetCursorPosX(row_start + offset + ImGui::GetStyle().ItemSpacing.x);
    const float width = ImGui::CalcTextSize("00000").x + ImGui::GetStyle().FramePadding.x * 2;
    drag_field(ui, label_text, value, 1, max, 0.25f, "", width);
}

// Enter, pressed without modifiers in this frame, for the focused window when no text field has the keyboard.
bool enter_for_window(const UiContext& ui) {
    if (ui.keyboard_focused() || !ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) return false;
    return std::ranges::any_of(ui.input().events, [](const InputEvent& event) {
        const auto* key = std::get_if<KeyEvent>(&event);
        return key != nullptr && key->key == Key::Enter && key->pressed && !key->repeat && !key->modifiers.alt &&
               !key->modifiers.ctrl && !key->modifiers.shift && !key->modifiers.command;
    });
}

std::optional<std::string> button_row_body(UiContext& ui, std::span<const RowButton> buttons) {
    std::optional<std::string> clicked;
    bool first = true;
    for (const RowButton& entry : buttons) {
        if (!first) ImGui::SameLine();
        first = false;
        if (button(ui, entry.label, entry.enabled)) clicked = std::string(entry.label);
    }
    // A lone button is the dialog's answer, as Return gives it in every desktop dialog.
    if (!clicked && buttons.size() == 1 && buttons.front().enabled && enter_for_window(ui))
        clicked = std::string(buttons.front().label);
    return clicked;
}

}  // namespace

void number_field(UiContext& ui, std::string_view label, std::uint32_t& value, std::uint32_t max) {
    // Measured in the window's own identifier scope, before the field's.
    const float offset = field_offset(ui, label);
    ImGui::PushID(label.data(), label.data() + label.size());
    number_field_row(ui, label, value, max, offset);
    ImGui::PopID();
}

std::optional<std::string> button_row(UiContext& ui, std::initializer_list<RowButton> buttons) {
    ImGui::BeginGroup();
    std::optional<std::string> clicked = button_row_body(ui, std::span(buttons.begin(), buttons.size()));
    ImGui::EndGroup();
    return clicked;
}

std::optional<std::string> button_row(UiContext& ui, std::initializer_list<std::string_view> labels) {
    std::vector<RowButton> buttons;
    for (const std::string_view text : labels) buttons.push_back({text, true});
    ImGui::BeginGroup();
    std::optional<std::string> clicked = button_row_body(ui, buttons);
    ImGui::EndGroup();
    return clicked;
}

}  // namespace vorlatine
