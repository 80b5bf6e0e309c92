/*
 * Sizes a child window from what its body took in the previous frame, then measures the body again
 * for the next one.
 */
#include "vorlatine_app/ui/bounded_scroll.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace vorlatine {

namespace {

// What the body took in the last frame, points.
struct ContentExtent {
    float width = 1;
    float height = 1;
};

}  // namespace

void bounded_scroll_area(UiContext& ui, std::string_view id, float max_height, const std::function<void()>& body) {
    const std::string name(id);
    ContentExtent& extent = ui.memory().get_or_insert("bounded-scroll:" + name, ContentExtent{});
    // Content 300 high under a limit of 200 gives an area 200 high, widened by the scrollbar so
    // the bar takes no width from the content.
    const bool scrolls = extent.height > max_height;
    const float width = extent.width + (scrolls ? ImGui::GetStyle().ScrollbarSize : 0.0f);
    const float height = std::min(extent.height, max_height);
    // Dear ImGui reads a size of zero as all the space left, hence the floor of 1.
    ImGui::BeginChild(name.c_str(), ImVec2(std::max(width, 1.0f), std::max(height, 1.0f)), false);
    ImGui::BeginGroup();
    body();
    ImGui::EndGroup();
    // The group is one item, so its size includes what is scrolled out of view.
    const ImVec2 content = ImGui::GetItemRectSize();
    extent = {std::max(content.x, 1.0f), std::max(content.y, 1.0f)};
    ImGui::EndChild();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ui.report_widget(id, {{min.x, min.y}, {max.x, max.y}}, true);
}

}  // namespace vorlatine
