#include "vorlatine_app/ui/flow.hpp"

#include <imgui.h>

namespace vorlatine {

void same_line() { ImGui::SameLine(); }

void vertical_space(float height) { ImGui::Dummy(ImVec2(0, height)); }

void reserve_width(float width) { ImGui::Dummy(ImVec2(width, 0)); }

float available_width() { return ImGui::GetContentRegionAvail().x; }

float item_spacing_y() { return ImGui::GetStyle().ItemSpacing.y; }

}  // namespace vorlatine
