#pragma once
// The eight tools of the canvas and the names under which the interface shows them and the preferences store them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlatine {

enum class Tool : std::uint8_t { Pencil = 0, Eraser, Line, Rectangle, Fill, ColorPicker, Select, Text };

inline constexpr Tool all_tools[] = {Tool::Pencil, Tool::Eraser,      Tool::Line,   Tool::Rectangle,
                                     Tool::Fill,   Tool::ColorPicker, Tool::Select, Tool::Text};

// "Pencil", "Eraser", ...: shown in the interface and stored in the preferences.
std::string_view tool_name(Tool tool);
std::optional<Tool> tool_from_name(std::string_view name);

// Every tool but Select and Text can be the right button's tool.
bool can_be_right_tool(Tool tool);

}  // namespace vorlatine
