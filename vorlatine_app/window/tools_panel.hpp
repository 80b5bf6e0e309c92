#pragma once
// The column of tool buttons: a primary click chooses the left tool through its command, a secondary click makes
// the tool the right-click tool at once; a badge marks the right-click tool.
#include <span>
#include <string_view>

#include "vorlatine_app/editor/command_slot.hpp"
#include "vorlatine_app/editor/commands.hpp"
#include "vorlatine_app/window/toolbar_icons.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

struct ToolEntry {
    Tool tool;
    IconKind icon;
    Command command;
    std::string_view label;
    bool right_click = false;  // can be the right-click tool
};

// The tools in display order.
std::span<const ToolEntry> tool_table();

// The second line of a tool's tooltip.
std::string_view right_click_hint(const ToolEntry& entry, Tool right_tool);

void show_tools_panel(UiContext& ui, KeyboardFlags flags, Session& session, CommandSlot& slot);

}  // namespace vorlatine
