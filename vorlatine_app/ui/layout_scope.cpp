/*
 * Wraps Dear ImGui's layout calls on the current window: reading and moving its cursor, a spacing
 * change tied to an object's life, and child windows that run a body between begin and end.
 * Positions are in screen coordinates. To scroll a child area, scroll_into_view must be called
 * from within that area's body, since it acts on whichever window is current.
 */
#include "vorlatine_app/ui/layout_scope.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace vorlatine {

float available_width() { return ImGui::GetContentRegionAvail().x; }

float available_height() { return ImGui::GetContentRegionAvail().y; }

float standard_height() { return ImGui::GetFrameHeight(); }

Vec2 layout_position() {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    return {at.x, at.y};
}

void set_layout_position(Vec2 at) { ImGui::SetCursorScreenPos(ImVec2(at.x, at.y)); }

Vec2 content_end() {
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    return {window->DC.CursorMaxPos.x, window->DC.CursorMaxPos.y};
}

ItemSpacing::ItemSpacing(Vec2 spacing) { ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(spacing.x, spacing.y)); }

ItemSpacing::~ItemSpacing() { ImGui::PopStyleVar(); }

void scroll_area(std::string_view id, const std::function<void()>& body) {
    const std::string name(id);
    // Scrolled by the wheel and by scroll_into_view; a bar would take width from a narrow panel.
    if (ImGui::BeginChild(name.c_str(), ImVec2(0, 0), false, ImGuiWindowFlags_NoScrollbar)) body();
    ImGui::EndChild();
}

void visible_rows_area(std::string_view id, std::size_t rows, float row_height, float max_height,
                       const std::function<void(std::size_t)>& row) {
    const std::string name(id);
    // Rows lie edge to edge: under a maximum of 300, 10 rows of 20 points give a height of 200,
    // while 50 rows give 300 and scroll.
    const float height = std::min(static_cast<float>(rows) * row_height, max_height);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    if (ImGui::BeginChild(name.c_str(), ImVec2(0, height), false)) {
        // The clipper counts rows in an int; a longer list shows its first 2^31 - 1 rows.
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(std::min<std::size_t>(rows, INT32_MAX)), row_height);
        while (clipper.Step()) {
            for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
                // Row 3 at 20 points starts at 60, whatever height the rows before it took up.
                ImGui::SetCursorPosY(static_cast<float>(r) * row_height);
                row(static_cast<std::size_t>(r));
            }
        }
    }
    ImGui::EndChild();
    // Popped after EndChild, so no gap follows the area in its parent either.
    ImGui::PopStyleVar();
}

void scroll_into_view(const Rect& rect) {
    ImGui::ScrollToRect(ImGui::GetCurrentWindow(), ImRect(rect.min.x, rect.min.y, rect.max.x, rect.max.y));
}

}  // namespace vorlatine
