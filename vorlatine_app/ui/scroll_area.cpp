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

ScrollArea::ScrollArea(std::string_view id, Vec2 content_size) {
    ImGui::SetNextWindowContentSize(ImVec2(content_size.x, content_size.y));
    const std::string name(id);
    shown_ = ImGui::BeginChild(name.c_str(), ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    if (!shown_) return;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    origin_ = {start.x, start.y};
    const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
    const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
    // The clip rectangle is the inner area without the scroll bars, in screen positions.
    visible_ = {{clip_min.x - origin_.x, clip_min.y - origin_.y}, {clip_max.x - origin_.x, clip_max.y - origin_.y}};
}

ScrollArea::~ScrollArea() { ImGui::EndChild(); }

}  // namespace vorlatine
