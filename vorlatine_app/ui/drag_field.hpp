#pragma once
// A whole-number field dragged left and right, or typed into after a double click, that tells when an edit
// begins and ends so that a whole drag or typing session can become one undo step.
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

struct DragFieldResponse {
    bool changed = false;      // the person changed the value in this frame
    bool activated = false;    // a drag began or the field took the keyboard
    bool deactivated = false;  // the drag ended or the field gave the keyboard up
};

// Dear ImGui's drag over `value`, with the widget id `id`, held to low..high before and after: a typed number
// below low becomes low, one above high becomes high. `suffix` follows the number, `speed` is the change per point
// dragged. True when the person changed the value.
bool drag_whole_number(const std::string& id, std::uint32_t& value, std::uint32_t low, std::uint32_t high, float speed,
                       std::string_view suffix);

// `label` names the field (not shown); `width` is the field's width in points, the rest as above.
DragFieldResponse drag_field(UiContext& ui, std::string_view label, std::uint32_t& value, std::uint32_t low,
                             std::uint32_t high, float speed, std::string_view suffix, float width);

}  // namespace vorlatine
