/*
 * Walks the command table and shows one icon button for each command that stands for a tool. A
 * primary click goes into the command slot, while a secondary click changes the session directly.
 * The badge is painted after its button, on top of it, and leaves the layout position as it found
 * it.
 */
#include "vorlatine_app/window/tools_panel.hpp"

#include <fmt/format.h>

#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/window/command_button.hpp"

namespace vorlatine {

namespace {

inline constexpr float tools_spacing = 6.0f;
inline constexpr float badge_inset = 7.0f;
inline constexpr float badge_radius = 6.0f;

// For a button whose lower right corner is (132, 82) the centre is (125, 75) and the square runs
// from (119, 69) to (131, 81), which leaves 1 point free at both edges.
void paint_badge(UiContext& ui, const Rect& button) {
    const Vec2 center{button.max.x - badge_inset, button.max.y - badge_inset};
    const Rect square{{center.x - badge_radius, center.y - badge_radius},
                      {center.x + badge_radius, center.y + badge_radius}};
    // Hover-only, over the button: placed without moving the layout on.
    const Vec2 cursor = cursor_position();
    // The spacer makes the badge's square the last item, so the visibility test below is about the
    // badge and not the button.
    set_cursor_position(square.min);
    spacer({square.width(), square.height()});
    ui.report_widget("Right-click tool", square, true);
    if (last_item_visible()) {
        const Painter painter = ui.painter();
        painter.circle_filled(center, badge_radius, colors::warning);
        painter.text(center, TextAlign::Center, TextAlign::Center, "R", ui.fonts().small, small_text_size, colors::ink);
    }
    // Without this the next button would be laid out from the badge instead of below the current
    // button.
    set_cursor_position(cursor);
}

}  // namespace

std::string_view right_click_hint(Tool tool, Tool right_tool) {
    if (!can_be_right_tool(tool)) return "Select and Text cannot be the right-click tool";
    return tool == right_tool ? "This is the right-click tool" : "Right-click: set as right-click tool";
}

void show_tools_panel(UiContext& ui, KeyboardFlags flags, Session& session, CommandSlot& slot) {
    const SpacingScope spacing({tools_spacing, tools_spacing});
    for (const Command command : all_commands()) {
        const std::optional<Tool> tool = command_tool(command);
        if (!tool) continue;
        const std::string tooltip =
            fmt::format("{}\n{}", command_label_with_shortcut(flags.in_page, flags.apple, command),
                        right_click_hint(*tool, session.right_tool));
        const Response response = icon_button(ui, button_icon(command), tool_name(*tool), tooltip,
                                              *tool == session.left_tool, command_enabled(command, session));
        if (response.clicked) slot.offer(command);
        // A secondary click on a tool that cannot take this role changes nothing; the tooltip
        // already says so.
        if (response.secondary_clicked && can_be_right_tool(*tool)) {
            session.right_tool = *tool;
            session.erase_hint.reset();
        }
        // Compared after the click is handled, so a newly chosen tool gets its badge in the same
        // frame.
        if (*tool == session.right_tool) paint_badge(ui, response.rect);
    }
}

}  // namespace vorlatine
