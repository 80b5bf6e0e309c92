/*
 * Reads the room left in the current window, and runs a body inside an unpadded child window of a
 * given size.
 */
#include "vorlatine_app/ui/layout.hpp"

#include <imgui.h>

#include <string>

namespace vorlatine {

Vec2 available_size() {
    const ImVec2 room = ImGui::GetContentRegionAvail();
    return {room.x, room.y};
}

void fixed_area(std::string_view id, Vec2 size, const std::function<void()>& body) {
    const std::string name(id);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const bool shown = ImGui::BeginChild(
        name.c_str(), ImVec2(size.x, size.y), false,
        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
    // Popped before the body runs, so windows opened within it get the earlier padding again.
    ImGui::PopStyleVar();
    if (shown) body();
    ImGui::EndChild();
}

}  // namespace vorlatine
