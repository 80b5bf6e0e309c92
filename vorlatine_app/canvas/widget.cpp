#include "vorlatine_app/canvas/widget.hpp"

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
    if (ImGui::IsMousePosValid() && ImGui::IsMousePosValid(&io.MousePosPrev)) {
        sense.pointer_delta = {io.MouseDelta.x, io.MouseDelta.y};
    }
    return sense;
}

NavigationInput navigation_input(const FrameInput& input, const CanvasSense& sense, const Rect& area, Vec2 image_pixels,
                                 std::uint32_t columns, std::uint32_t rows, bool typing) {
    NavigationInput navigation;
    navigation.area = area;
    navigation.image_pixels = image_pixels;
    navigation.columns = columns;
    navigation.rows = rows;
    navigation.pixels_per_point = input.pixels_per_point;
    navigation.frame_number = input.frame_number;
    navigation.hovered = sense.widget.hovered;
    navigation.pointer = input.pointer;
    navigation.wheel = wheel_deltas(input.events);
    navigation.pan = {.dragged = sense.dragged,
                      .middle_down = input.button_down(MouseButton::Middle),
                      .primary_down = input.button_down(MouseButton::Primary),
                      .space_down = input.key_down(Key::Space),
                      .typing = typing};
    navigation.pointer_delta = sense.pointer_delta;
    return navigation;
}

std::optional<PointerShape> canvas_pointer_shape(bool hovered, bool pans) {
    if (!hovered) return std::nullopt;
    return pans ? PointerShape::Grabbing : PointerShape::Crosshair;
}

}  // namespace vorlatine
