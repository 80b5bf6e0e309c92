#include "vorlatine_app/ui/scroll_area.hpp"

#include <imgui.h>

#include <string>

namespace vorlatine {

bool begin_scroll_area(std::string_view id, Vec2 size, bool horizontal_scrollbar) {
    const std::string name(id);
    return ImGui::BeginChild(name.c_str(), ImVec2(size.x, size.y), false,
                             horizontal_scrollbar ? ImGuiWindowFlags_HorizontalScrollbar : ImGuiWindowFlags_None);
}

void end_scroll_area() { ImGui::EndChild(); }

}  // namespace vorlatine
