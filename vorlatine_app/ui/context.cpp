#include "vorlatine_app/ui/context.hpp"

#include <imgui.h>

namespace vorlatine {

Painter UiContext::painter() const {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 min = list->GetClipRectMin();
    const ImVec2 max = list->GetClipRectMax();
    return Painter(list, {{min.x, min.y}, {max.x, max.y}});
}

Painter UiContext::foreground_painter() const {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    return Painter(ImGui::GetForegroundDrawList(), {{0, 0}, {size.x, size.y}});
}

bool UiContext::keyboard_focused() const { return ImGui::GetIO().WantTextInput; }

}  // namespace vorlatine
