#include "vorlatine_app/ui/labels.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace vorlatine {

namespace {

void colored_text(UiContext& ui, std::string_view text, Color32 color) {
    plain_text(text, color);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ui.report_widget(text, {{min.x, min.y}, {max.x, max.y}}, true);
}

}  // namespace

void label(UiContext& ui, std::string_view text) { colored_text(ui, text, colors::text); }

void weak_label(UiContext& ui, std::string_view text) { colored_text(ui, text, colors::weak_text); }

void strong_label(UiContext& ui, std::string_view text) {
    // The fill goes first, under the text, over the size the text will take.
    // Text in a row aligned to the frame padding starts below the cursor by the line's text offset.
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const ImVec2 at(cursor.x, cursor.y + ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset);
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x - 4, at.y - 2), ImVec2(at.x + size.x + 4, at.y + size.y + 2),
                                              to_imgui_color(colors::raised_fill), 4);
    colored_text(ui, text, colors::text);
}

void colored_label(UiContext& ui, std::string_view text, Color32 color) { colored_text(ui, text, color); }

void plain_text(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

void plain_text(std::string_view text, Color32 color) {
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(color));
    plain_text(text);
    ImGui::PopStyleColor();
}

void wrapped_colored_label(UiContext& ui, std::string_view text, Color32 color) {
    ImGui::PushTextWrapPos(0);
    colored_text(ui, text, color);
    ImGui::PopTextWrapPos();
}

void monospace_label(UiContext& ui, std::string_view text) {
    ImFont* font = ui.fonts().monospace;
    if (font != nullptr) ImGui::PushFont(font);
    colored_text(ui, text, colors::text);
    if (font != nullptr) ImGui::PopFont();
}

void show_hover_text(std::string_view text) {
    if (text.empty()) return;
    const std::string owned(text);
    ImGui::SetTooltip("%s", owned.c_str());
}

void hover_text_for_last_item(std::string_view text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hover_text(text);
}

void hover_text_for_last_item(UiContext& ui, std::string_view text) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) || text.empty()) return;
    show_hover_text(text);
    ui.report_hover_text(text);
}

void row_separator() { ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical); }

void wrapped_label(UiContext& ui, std::string_view text, float width) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(colors::text));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ui.report_widget(text, {{min.x, min.y}, {max.x, max.y}}, true);
}

void separator() { ImGui::Separator(); }

}  // namespace vorlatine
