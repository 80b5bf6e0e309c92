#include "vorlatine_app/ui/buttons.hpp"

#include <imgui.h>

#include <algorithm>
#include <span>
#include <vector>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/placement.hpp"

namespace vorlatine {

namespace {

// The count of the latest primary press: 2 for the second press of a double click. The GUI input gives Dear ImGui
// the shell's count, taken by the presses' own times.
int primary_click_count() { return ImGui::GetIO().MouseClickedLastCount[ImGuiMouseButton_Left]; }

// Enter, pressed without modifiers in this frame, for the focused window when no text field has the keyboard.
bool enter_for_window(const UiContext& ui) {
    if (ui.keyboard_focused() || !ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) return false;
    return std::ranges::any_of(ui.input().events, [](const InputEvent& event) {
        const auto* key = std::get_if<KeyEvent>(&event);
        return key != nullptr && key->key == Key::Enter && key->pressed && !key->repeat && !key->modifiers.alt &&
               !key->modifiers.ctrl && !key->modifiers.shift && !key->modifiers.command;
    });
}

std::optional<std::string> button_row_of(UiContext& ui, std::span<const RowButton> buttons) {
    begin_group();
    std::optional<std::string> clicked;
    bool first = true;
    for (const RowButton& entry : buttons) {
        if (!first) same_line();
        first = false;
        if (button(ui, entry.label, entry.enabled)) clicked = std::string(entry.label);
    }
    // A lone button is the dialog's answer, as Return gives it in every desktop dialog.
    if (!clicked && buttons.size() == 1 && buttons.front().enabled && enter_for_window(ui))
        clicked = std::string(buttons.front().label);
    end_group();
    return clicked;
}

}  // namespace

bool button(UiContext& ui, std::string_view label, bool enabled) {
    const std::string text(label);
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(text.c_str());
    if (enabled) outline_hovered_item(ui);
    ImGui::EndDisabled();
    ui.report_last_item(label, enabled);
    return clicked && enabled;
}

bool toggle_button(UiContext& ui, std::string_view label, bool& value) {
    const bool on = value;
    if (on) {
        ImGui::PushStyleColor(ImGuiCol_Button, to_imgui_color(colors::accent));
        ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(colors::ink));
    }
    const bool clicked = button(ui, label);
    if (on) ImGui::PopStyleColor(2);
    if (clicked) value = !value;
    return clicked;
}

bool checkbox(UiContext& ui, std::string_view label, bool& value, bool enabled) {
    const std::string text(label);
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Checkbox(text.c_str(), &value);
    ImGui::EndDisabled();
    ui.report_last_item(label, enabled);
    return clicked && enabled;
}

bool radio_button(UiContext& ui, std::string_view label, bool active, bool enabled) {
    const std::string text(label);
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::RadioButton(text.c_str(), active);
    ImGui::EndDisabled();
    ui.report_last_item(label, enabled);
    return clicked && enabled;
}

bool selectable(UiContext& ui, std::string_view label, bool selected) {
    const std::string text(label);
    const ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, true);
    const bool clicked = ImGui::Selectable(text.c_str(), selected, ImGuiSelectableFlags_None, size);
    outline_and_report_item(ui, label);
    return clicked;
}

bool selectable(UiContext& ui, std::string_view text, bool selected, Vec2 size) {
    const Vec2 at = cursor_position();
    // The button carries a fixed identifier; the text is only painted.
    const bool clicked = ImGui::Selectable("##selectable", selected, ImGuiSelectableFlags_None, ImVec2(size.x, size.y));
    const Rect item = outline_and_report_item(ui, text);
    const Vec2 padding = frame_padding();
    const Vec2 extent = layout_text_size(text);
    const ImVec2 text_at(at.x + padding.x, at.y + (size.y - extent.y) / 2);
    const ImVec4 clip(item.min.x, item.min.y, item.max.x, item.max.y);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), text_at, to_imgui_color(colors::text),
                                        text.data(), text.data() + text.size(), 0.0f, &clip);
    return clicked;
}

bool selectable_row(UiContext& ui, std::size_t index, std::string_view text, bool selected) {
    // The row's own label is empty; the text goes on top of it unformatted and unparsed.
    const Vec2 at = cursor_position();
    bool clicked = false;
    {
        const IdScope row(index);
        clicked =
            ImGui::Selectable("##row", selected, ImGuiSelectableFlags_None, ImVec2(0, ImGui::GetTextLineHeight()));
    }
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x, at.y), to_imgui_color(colors::text), text.data(),
                                        text.data() + text.size());
    ui.report_last_item(text);
    return clicked;
}

void collapsing_section(UiContext& ui, std::string_view title, const std::function<void()>& body) {
    const std::string text(title);
    const bool open = ImGui::CollapsingHeader(text.c_str());
    ui.report_last_item(title);
    if (open) body();
}

std::optional<std::string> button_row(UiContext& ui, std::initializer_list<RowButton> buttons) {
    return button_row_of(ui, std::span(buttons.begin(), buttons.size()));
}

std::optional<std::string> button_row(UiContext& ui, std::initializer_list<std::string_view> labels) {
    std::vector<RowButton> buttons;
    for (const std::string_view text : labels) buttons.push_back({text, true});
    return button_row_of(ui, buttons);
}

Response sense_area(UiContext& ui, std::string_view label, Vec2 size, bool enabled) {
    const std::string text(label);
    Response response;
    if (enabled) {
        // True on the release of either button over the area, after a press on it.
        const bool released = ImGui::InvisibleButton(
            text.c_str(), ImVec2(size.x, size.y), ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
        response.pressed = ImGui::IsItemActivated() && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
        response.clicked = released && ImGui::IsMouseReleased(ImGuiMouseButton_Left);
        response.secondary_clicked = released && ImGui::IsMouseReleased(ImGuiMouseButton_Right);
        // The press began a multiple click; its release is the click that counts.
        response.double_clicked = response.clicked && primary_click_count() >= 2;
        response.dragged = ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left);
        response.hovered = ImGui::IsItemHovered();
    } else {
        spacer(size);
        response.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    }
    response.rect = last_item_rect();
    ui.report_widget(label, response.rect, enabled);
    return response;
}

Response indexed_sense_area(UiContext& ui, std::size_t index, std::string_view label, Vec2 size) {
    const IdScope scope(index);
    return sense_area(ui, label, size);
}

HitArea hit_area(std::string_view id, const Rect& rect, bool all_buttons, bool overlappable) {
    const std::string name(id);
    set_cursor_position(rect.min);
    const ImGuiButtonFlags buttons =
        all_buttons
            ? ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight | ImGuiButtonFlags_MouseButtonMiddle
            : ImGuiButtonFlags_MouseButtonLeft;
#if IMGUI_VERSION_NUM >= 18970
    // From 1.89.7 an item lets later ones take the pointer only when told so before it is made, and then reads as
    // hovered only from the second frame under the pointer unless asked otherwise. Hover here means under the
    // pointer, as in 1.86; which widget takes a press is ImGui's choice in both.
    if (overlappable) ImGui::SetNextItemAllowOverlap();
    ImGui::InvisibleButton(name.c_str(), ImVec2(rect.width(), rect.height()), buttons);
    const bool hovered = ImGui::IsItemHovered(overlappable ? ImGuiHoveredFlags_AllowWhenOverlappedByItem : 0);
#else
    ImGui::InvisibleButton(name.c_str(), ImVec2(rect.width(), rect.height()), buttons);
    if (overlappable) ImGui::SetItemAllowOverlap();
    const bool hovered = ImGui::IsItemHovered();
#endif
    return {.hovered = hovered,
            .held = ImGui::IsItemActive(),
            .pressed_now = ImGui::IsItemActivated(),
            .let_go_now = ImGui::IsItemDeactivated()};
}

std::optional<Vec2> mouse_position() {
    if (!ImGui::IsMousePosValid()) return std::nullopt;
    const ImVec2 at = ImGui::GetIO().MousePos;
    return Vec2{at.x, at.y};
}

std::optional<Vec2> mouse_movement() {
    const ImGuiIO& io = ImGui::GetIO();
    if (!ImGui::IsMousePosValid() || !ImGui::IsMousePosValid(&io.MousePosPrev)) return std::nullopt;
    return Vec2{io.MouseDelta.x, io.MouseDelta.y};
}

Vec2 primary_press_origin() {
    const ImVec2 origin = ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left];
    return {origin.x, origin.y};
}

bool first_press_of_click() { return ImGui::IsMouseClicked(ImGuiMouseButton_Left) && primary_click_count() == 1; }

void outline_hovered_item(UiContext& ui) {
    if (!ImGui::IsItemHovered() && !ImGui::IsItemActive()) return;
    ui.painter().rect_stroke(last_item_rect(), widget_corner_radius(), {1, colors::accent}, StrokeKind::Inside);
}

Rect outline_and_report_item(UiContext& ui, std::string_view label) {
    outline_hovered_item(ui);
    const Rect rect = last_item_rect();
    ui.report_widget(label, rect, true);
    return rect;
}

}  // namespace vorlatine
