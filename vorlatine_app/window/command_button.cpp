/*
 * Draws a command's icon button from what the command table says of it and turns a click into an
 * offer to the slot, so the command itself is not run here.
 */
#include "vorlatine_app/window/command_button.hpp"

#include <string>

#include "vorlatine_core/invariant.hpp"

namespace vorlatine {

IconKind button_icon(Command command) {
    const std::optional<IconKind> icon = command_icon(command);
    // Having a picture is the precondition for a button, and the check has to stand before the
    // optional is dereferenced.
    if (!icon) broken_invariant("a command with a button has a picture");
    return *icon;
}

void command_button(UiContext& ui, CommandSlot& slot, const Session& session, Command command) {
    const KeyboardFlags flags = keyboard_in_page();
    const std::string tooltip = command_label_with_shortcut(flags.in_page, flags.apple, command);
    const bool enabled = command_enabled(command, session);
    if (icon_button(ui, button_icon(command), command_label(command), tooltip, false, enabled).clicked)
        slot.offer(command);
}

}  // namespace vorlatine
