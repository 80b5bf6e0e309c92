/*
 * Draws Dear ImGui's widgets, adds the accent outline to some of them and reports their rectangles
 * to the probe. The helpers act on the last item submitted, so they must follow their widget
 * directly. Pointer areas turn Dear ImGui's item state into a Response for callers that draw the
 * content themselves.
 */
#include "vorlatine_app/ui/widgets.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "vorlatine_app/ui/cursor.hpp"

namespace vorlatine {

namespace {

// The count of the latest primary press: 2 for the second press of a double click. The system's count comes
// first, as Dear ImGui counts by frame times.
int primary_click_count(const UiContext& ui) {
    // The larger count wins, so a 2 from either source makes a double click.
    return std::max<int>(ui.input().primary_clicks, ImGui::GetIO().MouseClickedLastCount[ImGuiMouseButton_Left]);
}

}  // namespace

bool first_press_of_click(const UiContext& ui) {
    // A double click gives true for its first press (count 1) and false for its second (count 2).
    return ImGui::IsMouseClicked(ImGuiMouseButton_Left) && primary_click_count(ui) == 1;
}

void outline_hovered_item(UiContext& ui) {
    // An item held with the pointer dragged off it is active but not hovered, and keeps its
    // outline.
    if (!ImGui::IsItemHovered() && !ImGui::IsItemActive()) return;
    ui.painter().rect_stroke(last_item_rect(), ImGui::GetStyle().FrameRounding, {1, colors::accent},
                             StrokeKind::Inside);
}

Rect outline_and_report_item(UiContext& ui, std::string_view label) {
    outline_hovered_item(ui);
    const Rect rect = last_item_rect();
    ui.report_widget(label, rect, true);
    return rect;
}

bool button(UiContext& ui, std::string_view label, bool enabled) {
    const std::string text(label);
    // Begin and End must pair up whatever the flag, so the flag is an argument and not a condition
    // around the call.
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(text.c_str());
    if (enabled) outline_hovered_item(ui);
    ImGui::EndDisabled();
    ui.report_widget(label, last_item_rect(), enabled);
    return clicked && enabled;
}

bool checkbox(UiContext& ui, std::string_view label, bool& value, bool enabled) {
    const std::string text(label);
    ImGui::BeginDisabled(!enabled);
    // Dear ImGui flips the value itself; the caller must not flip it again.
    const bool clicked = ImGui::Checkbox(text.c_str(), &value);
    ImGui::EndDisabled();
    ui.report_widget(label, last_item_rect(), enabled);
    return clicked && enabled;
}

bool radio_button(UiContext& ui, std::string_view label, bool active, bool enabled) {
    const std::string text(label);
    ImGui::BeginDisabled(!enabled);
    // Only draws the state it is given; the caller changes the choice on a click.
    const bool clicked = ImGui::RadioButton(text.c_str(), active);
    ImGui::EndDisabled();
    ui.report_widget(label, last_item_rect(), enabled);
    return clicked && enabled;
}

Response sense_area(UiContext& ui, std::string_view label, Vec2 size, bool enabled) {
    const std::string text(label);
    Response response;
    if (enabled) {
        // True on the release of either button over the area, after a press on it.
        const bool released = ImGui::InvisibleButton(
            text.c_str(), ImVec2(size.x, size.y), ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
        // Either button can activate the area, so the left one is checked as well.
        response.pressed = ImGui::IsItemActivated() && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
        response.clicked = released && ImGui::IsMouseReleased(ImGuiMouseButton_Left);
        response.secondary_clicked = released && ImGui::IsMouseReleased(ImGuiMouseButton_Right);
        // The press began a multiple click; its release is the click that counts.
        response.double_clicked = response.clicked && primary_click_count(ui) >= 2;
        // Stays true while the button is held, even with the pointer outside the area.
        response.dragged = ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left);
        response.hovered = ImGui::IsItemHovered();
    } else {
        // Takes the same space as the enabled area, so the layout does not shift.
        ImGui::Dummy(ImVec2(size.x, size.y));
        // The flag lets hovering count inside a caller's disabled block too.
        response.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    }
    response.rect = last_item_rect();
    ui.report_widget(label, response.rect, enabled);
    return response;
}

}  // namespace vorlatine
