#include "vorlatine_app/ui/placement.hpp"

#include <imgui.h>

namespace vorlatine {

void align_text_to_frame() { ImGui::AlignTextToFramePadding(); }

Vec2 cursor_position() {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    return {at.x, at.y};
}

void set_cursor_position(Vec2 at) { ImGui::SetCursorScreenPos(ImVec2(at.x, at.y)); }

Vec2 available_space() {
    const ImVec2 space = ImGui::GetContentRegionAvail();
    return {space.x, space.y};
}

float text_line_height() { return ImGui::GetTextLineHeight(); }

Vec2 text_size(std::string_view text) {
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    return {size.x, size.y};
}

SpacingScope::SpacingScope(Vec2 item_spacing, Vec2 frame_padding) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(item_spacing.x, item_spacing.y));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(frame_padding.x, frame_padding.y));
}

SpacingScope::~SpacingScope() { ImGui::PopStyleVar(2); }

IdScope::IdScope(std::size_t key) { ImGui::PushID(static_cast<int>(key)); }

IdScope::IdScope(std::string_view key) { ImGui::PushID(key.data(), key.data() + key.size()); }

IdScope::~IdScope() { ImGui::PopID(); }

}  // namespace vorlatine
