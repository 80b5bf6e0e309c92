#include "vorlatine_app/ui/layout.hpp"

#include <imgui.h>

#include <string>

namespace vorlatine {

void same_line(float spacing) { ImGui::SameLine(0.0f, spacing); }

void separator() { ImGui::Separator(); }

Vec2 available_size() {
    const ImVec2 room = ImGui::GetContentRegionAvail();
    return {room.x, room.y};
}

Vec2 layout_position() {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    return {at.x, at.y};
}

IdScope::IdScope(std::uint64_t id) {
    // Dear ImGui hashes the pointer-sized value; the id stays whole on 64-bit systems.
    ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id)));
}

IdScope::~IdScope() { ImGui::PopID(); }

void fixed_area(std::string_view id, Vec2 size, const std::function<void()>& body) {
    const std::string name(id);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const bool shown = ImGui::BeginChild(
        name.c_str(), ImVec2(size.x, size.y), false,
        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar();
    if (shown) body();
    ImGui::EndChild();
}

}  // namespace vorlatine
