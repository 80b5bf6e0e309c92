#pragma once
// A whole-number field dragged left and right, or typed into after a double click, that tells when an edit
// begins and ends so that a whole drag or typing session can become one undo step.
#include <cstdint>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

struct DragFieldResponse {
    bool changed = false;      // the person changed the value in this frame
    bool activated = false;    // a drag began or the field took the keyboard
    bool deactivated = false;  // the drag ended or the field gave the keyboard up
};

// `label` names the field (not shown). The value is held to low..high before and after the field: Dear ImGui
// parses arithmetic in typed numbers and its unsigned result can wrap, so what it writes back is clamped again.
// `suffix` follows the number, `speed` is the change per point dragged, `width` the field's width in points.
DragFieldResponse drag_field(UiContext& ui, std::string_view label, std::uint32_t& value, std::uint32_t low,
                             std::uint32_t high, float speed, std::string_view suffix, float width);

}  // namespace vorlatine
