/*
 * Senses the canvas through an ImGui invisible button laid over its area and picks the pointer
 * shape to show there. The button is submitted before the state is read, because ImGui's item
 * queries refer to the last submitted item.
 */
#include "vorlatine_app/canvas_widget.hpp"

#include <imgui.h>

namespace vorlatine {

CanvasSense sense_canvas(UiContext& ui, const Rect& area) {
    ImGui::SetCursorScreenPos(ImVec2(area.min.x, area.min.y));
    ImGui::InvisibleButton(
        "Canvas", ImVec2(area.width(), area.height()),
        ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight | ImGuiButtonFlags_MouseButtonMiddle);
    // The resize handles come later in the frame and lie on top.
    ImGui::SetItemAllowOverlap();
    ui.report_widget("Canvas", area, true);
    const ImGuiIO& io = ImGui::GetIO();
    CanvasSense sense;
    sense.dragged = ImGui::IsItemActive();
    sense.widget.hovered = ImGui::IsItemHovered();
    sense.widget.drag_started = ImGui::IsItemActivated();
    if (sense.dragged && ImGui::IsMousePosValid())
        sense.widget.interaction_position = Vec2{io.MousePos.x, io.MousePos.y};
    // ImGui marks an absent mouse by an invalid position, so a movement counts only between two
    // valid ones.
    if (ImGui::IsMousePosValid() && ImGui::IsMousePosValid(&io.MousePosPrev)) {
        sense.pointer_delta = {io.MouseDelta.x, io.MouseDelta.y};
    }
    return sense;
}

std::optional<PointerShape> canvas_pointer_shape(bool hovered, bool pans) {
    if (!hovered) return std::nullopt;
    return pans ? PointerShape::Grabbing : PointerShape::Crosshair;
}

}  // namespace vorlatine
