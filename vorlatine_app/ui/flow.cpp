/*
 * Spaces items apart with an invisible zero-width item in the current window's layout.
 */
#include "vorlatine_app/ui/flow.hpp"

#include <imgui.h>

namespace vorlatine {

void vertical_space(float height) { ImGui::Dummy(ImVec2(0, height)); }

}  // namespace vorlatine
