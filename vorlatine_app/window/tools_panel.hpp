#pragma once
// The column of tool buttons, one per tool command of the command table: a primary click chooses the left tool
// through its command, a secondary click makes the tool the right-click tool at once; a badge marks the
// right-click tool.
#include <string_view>

#include "vorlatine_app/editor/command_slot.hpp"
#include "vorlatine_app/editor/commands.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

class UiContext;

// The second line of a tool's tooltip.
std::string_view right_click_hint(Tool tool, Tool right_tool);

void show_tools_panel(UiContext& ui, KeyboardFlags flags, Session& session, CommandSlot& slot);

}  // namespace vorlatine
