/*
 * Turns the frame's pointer state over the canvas into a CanvasSense, then combines that with the
 * frame input and the image's size into the NavigationInput used to place the image. The sense has
 * to be taken first: hover, drag and movement come from it, while the wheel, buttons and Space
 * come from the frame input.
 */
#include "vorlatine_app/canvas/widget.hpp"

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

CanvasSense sense_canvas(UiContext& ui, const Rect& area) {
    // The resize handles come later in the frame and lie on top.
    const HitArea hit = hit_area("Canvas", area, true, true);
    ui.report_widget("Canvas", area, true);
    CanvasSense sense;
    sense.dragged = hit.held;
    sense.widget.hovered = hit.hovered;
    sense.widget.drag_started = hit.pressed_now;
    // Set only while the canvas is held, so a mere hover leaves the position at its default.
    if (sense.dragged) sense.widget.interaction_position = mouse_position();
    // With no movement to report, the delta keeps its default instead of taking a stale value.
    if (const std::optional<Vec2> movement = mouse_movement()) sense.pointer_delta = *movement;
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
