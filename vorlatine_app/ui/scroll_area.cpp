#include "vorlatine_app/ui/scroll_area.hpp"

#include <imgui.h>

#include <imgui_internal.h>

#include <algorithm>
#include <climits>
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
Vec2 scroll_area_extent(const ScrollAreaSize& size) {
    const float bar = ImGui::GetStyle().ScrollbarSize;
    // The area has no padding: its content starts at its corner.
    const float content_x = size.content.x;
    const float content_y = size.content.y;
    const bool scrolls_x = content_x > size.max.x;
    const bool scrolls_y = content_y > size.max.y;
    // A bar on one axis takes room from the other.
    float width = content_x + (scrolls_y ? bar : 0.0f);
    float height = content_y + (scrolls_x ? bar : 0.0f);
    const bool scrolls = scrolls_x || scrolls_y;
    width = std::min(std::max(width, scrolls ? size.min.x : 1.0f), size.max.x);
    height = std::min(std::max(height, scrolls ? size.min.y : 1.0f), size.max.y);
    return {width, height};
}

void scroll_area(std::string_view id, const ScrollAreaSize& size, bool to_start,
                 const std::function<void(const Rect& visible)>& body) {
    const Vec2 extent = scroll_area_extent(size);
    const std::string name(id);
    if (to_start) ImGui::SetNextWindowScroll(ImVec2(0, 0));
    // The content's size is given, not measured: a body that builds only its visible rows scrolls as far as all
    // of them reach, and needs no item that holds its width open.
    ImGui::SetNextWindowContentSize(ImVec2(size.content.x, size.content.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const bool open =
        ImGui::BeginChild(name.c_str(), ImVec2(extent.x, extent.y), false, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::PopStyleVar();
    if (open) {
        // What shows is the inner area without the bars (its clip rectangle): the content region spans the
        // whole given content.
        const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
        const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
        body(Rect::from_size({ImGui::GetScrollX(), ImGui::GetScrollY()}, std::max(clip_max.x - clip_min.x, 0.0f),
                             std::max(clip_max.y - clip_min.y, 0.0f)));
    }
    ImGui::EndChild();
}

void visible_rows(std::size_t count, float row_height,
                  const std::function<void(std::size_t first, std::size_t end)>& body) {
    const float step = row_height + ImGui::GetStyle().ItemSpacing.y;
    // The clipper counts in ints: a longer list is cut where Dear ImGui can still place it.
    const int rows = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    ImGuiListClipper clipper;
    clipper.Begin(rows, step);
    while (clipper.Step()) {
        if (clipper.DisplayStart < clipper.DisplayEnd)
            body(static_cast<std::size_t>(clipper.DisplayStart), static_cast<std::size_t>(clipper.DisplayEnd));
    }
    clipper.End();
}

}  // namespace vorlatine
