/*
 * Maps tools to their display names and back, and tells which may serve the right button.
 */
#include "vorlatine_core/tool.hpp"

namespace vorlatine {

std::string_view tool_name(Tool tool) {
    switch (tool) {
        case Tool::Pencil:
            return "Pencil";
        case Tool::Eraser:
            return "Eraser";
        case Tool::Line:
            return "Line";
        case Tool::Rectangle:
            return "Rectangle";
        case Tool::Fill:
            return "Fill";
        case Tool::ColorPicker:
            return "Picker";
        case Tool::Select:
            return "Selection";
        case Tool::Text:
            return "Text";
    }
    // Reached only by a value that is no enumerator; the name is then empty.
    return {};
}

// Searches through tool_name, so both directions agree; matching is exact, so "Picker" gives
// ColorPicker and "picker" none.
std::optional<Tool> tool_from_name(std::string_view name) {
    for (Tool tool : all_tools)
        if (tool_name(tool) == name) return tool;
    return std::nullopt;
}

bool can_be_right_tool(Tool tool) { return tool != Tool::Select && tool != Tool::Text; }

}  // namespace vorlatine
