/*
 * Builds painters from Dear ImGui's draw lists and forwards the last item's rectangle to the
 * widget probe. It reads whatever window and item are current at the call, so the order of calls
 * matters.
 */
#include "vorlatine_app/ui/context.hpp"

#include <imgui.h>

#include "vorlatine_app/ui/placement.hpp"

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

// Call it straight after the widget: a later item, even a spacer, replaces the rectangle read
// here.
void UiContext::report_last_item(std::string_view label, bool enabled) {
    report_widget(label, last_item_rect(), enabled);
}

bool UiContext::keyboard_focused() const { return ImGui::GetIO().WantTextInput; }

}  // namespace vorlatine
