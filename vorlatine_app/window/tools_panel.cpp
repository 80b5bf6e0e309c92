#include "vorlatine_app/window/tools_panel.hpp"

#include <fmt/format.h>

#include <array>

#include "vorlatine_app/ui/cursor.hpp"

namespace vorlatine {

namespace {

inline constexpr float tools_spacing = 6.0f;
inline constexpr float badge_inset = 7.0f;
inline constexpr float badge_radius = 6.0f;

constexpr std::array<ToolEntry, 8> tools{{
    {Tool::Pencil, IconKind::Pencil, Command::Pencil, "Pencil", true},
    {Tool::Eraser, IconKind::Eraser, Command::Eraser, "Eraser", true},
    {Tool::Line, IconKind::Line, Command::Line, "Line", true},
    {Tool::Rectangle, IconKind::Rectangle, Command::Rectangle, "Rectangle", true},
    {Tool::Fill, IconKind::Fill, Command::Fill, "Fill", true},
    {Tool::ColorPicker, IconKind::ColorPicker, Command::ColorPicker, "Picker", true},
    {Tool::Select, IconKind::Select, Command::Select, "Selection", false},
    {Tool::Text, IconKind::Text, Command::Text, "Text", false},
}};

void paint_badge(UiContext& ui, const Rect& button) {
    const Vec2 center{button.max.x - badge_inset, button.max.y - badge_inset};
    const Rect square{{center.x - badge_radius, center.y - badge_radius},
                      {center.x + badge_radius, center.y + badge_radius}};
    // Hover-only, over the button: placed without moving the layout on.
    const Vec2 cursor = cursor_screen_pos();
    set_cursor_screen_pos(square.min);
    spacer({square.width(), square.height()});
    ui.report_widget("Right-click tool", square, true);
    if (last_item_visible()) {
        const Painter painter = ui.painter();
        painter.circle_filled(center, badge_radius, colors::warning);
        painter.text(center, TextAlign::Center, TextAlign::Center, "R", ui.fonts().small, small_text_size, colors::ink);
    }
    set_cursor_screen_pos(cursor);
}

}  // namespace

std::span<const ToolEntry> tool_table() { return tools; }

std::string_view right_click_hint(const ToolEntry& entry, Tool right_tool) {
    if (!entry.right_click) return "Select and Text cannot be the right-click tool";
    return entry.tool == right_tool ? "This is the right-click tool" : "Right-click: set as right-click tool";
}

void show_tools_panel(UiContext& ui, KeyboardFlags flags, Session& session, CommandSlot& slot) {
    const ItemSpacingScope spacing({tools_spacing, tools_spacing});
    for (const ToolEntry& entry : tools) {
        const std::string tooltip =
            fmt::format("{}\n{}", command_label_with_shortcut(flags.in_page, flags.apple, entry.command),
                        right_click_hint(entry, session.right_tool));
        const Response response =
            icon_button(ui, entry.icon, entry.label, tooltip, entry.tool == session.left_tool, true);
        if (response.clicked) slot.offer(entry.command);
        if (response.secondary_clicked && entry.right_click) {
            session.right_tool = entry.tool;
            session.erase_hint.reset();
        }
        if (entry.tool == session.right_tool) paint_badge(ui, response.rect);
    }
}

}  // namespace vorlatine
