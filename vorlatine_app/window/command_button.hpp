#pragma once
// The icon buttons of the commands: picture, label, tooltip and enabled state come from the command table.
#include "vorlatine_app/editor/command_slot.hpp"
#include "vorlatine_app/editor/commands.hpp"
#include "vorlatine_app/window/toolbar_icons.hpp"

namespace vorlatine {

// The picture of a command that has a button.
IconKind button_icon(Command command);

// An icon button for the command with its label and shortcut as tooltip, enabled as the command table says for
// the session; a primary click offers the command to the slot.
void command_button(UiContext& ui, CommandSlot& slot, const Session& session, Command command);

}  // namespace vorlatine
