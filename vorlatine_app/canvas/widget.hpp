#pragma once
// The canvas area as one toolkit widget: it senses drags of any button (not
// clicks), lets the border handles on top of it take the pointer, and reports
// itself as "Canvas".
#include <cstdint>
#include <optional>

#include "vorlatine_app/canvas/navigation.hpp"
#include "vorlatine_app/canvas/pointer.hpp"
#include "vorlatine_app/shell/shell.hpp"
#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

class UiContext;

struct CanvasSense {
    CanvasWidgetState widget;  // hovered, drag started, where it is pressed or dragged
    bool dragged = false;      // held after a press on it, by any button
    Vec2 pointer_delta;        // the pointer's movement since the previous frame, points
};

// Makes the canvas widget over `area` at the current window's layout.
CanvasSense sense_canvas(UiContext& ui, const Rect& area);

// What placing the image needs from this frame: the sensed widget, the frame's wheel events, buttons, Space
// and pointer. `typing` says whether Space types instead of panning (user_is_typing).
NavigationInput navigation_input(const FrameInput& input, const CanvasSense& sense, const Rect& area, Vec2 image_pixels,
                                 std::uint32_t columns, std::uint32_t rows, bool typing);

// The pointer over the canvas area: the grabbing hand while the frame pans, else the crosshair; none when
// the area is not hovered.
std::optional<PointerShape> canvas_pointer_shape(bool hovered, bool pans);

}  // namespace vorlatine
