#include "vorlatine_app/ui/hit_area.hpp"

#include <imgui.h>

#include <string>

namespace vorlatine {

HitArea hit_area(std::string_view id, const Rect& rect, bool all_buttons, bool overlappable) {
    const std::string name(id);
    ImGui::SetCursorScreenPos(ImVec2(rect.min.x, rect.min.y));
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

}  // namespace vorlatine
