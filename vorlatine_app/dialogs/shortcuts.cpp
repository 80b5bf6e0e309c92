/*
 * Lists the commands, the mouse's uses and the credits in one scrolling area, with Close below it.
 * The table is rebuilt from the given commands on each call, so it holds no state of its own.
 */
#include "vorlatine_app/dialogs/shortcuts.hpp"

#include <algorithm>
#include <vector>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {

namespace {

constexpr float list_height = 320;
// Credits wrap within this width, or within most of a narrower window.
constexpr float credit_width = 560;
constexpr float credit_window_share = 0.8f;

// Mouse gestures are not among the commands passed in, so their rows are written here and follow
// them in the table.
constexpr TableRow pointer_rows[] = {
    {"Right button on the canvas", "Draws with the right-click tool (Eraser at first)"},
    {"Right-click on a tool", "Makes it the right-click tool (not Select or Text)"},
};

}  // namespace

std::optional<AppAction> show_shortcuts(UiContext& ui, const std::vector<ShortcutRow>& commands) {
    heading(ui, "Shortcuts");
    std::vector<TableRow> rows;
    rows.reserve(commands.size() + std::size(pointer_rows));
    for (const ShortcutRow& row : commands) rows.push_back({row.label, row.shortcut});
    rows.insert(rows.end(), std::begin(pointer_rows), std::end(pointer_rows));
    // A window 600 wide wraps at 480, one 1000 wide at 560.
    const float wrap = std::min(credit_width, static_cast<float>(ui.input().window.inner_width) * credit_window_share);
    fitted_scroll_area(ui, "shortcuts-list", std::nullopt, list_height, FirstFrame::Smallest, [&] {
        striped_table(ui, "shortcuts", rows);
        separator();
        heading(ui, "Credits");
        for (const std::string_view credit : builtin_font_credits()) wrapped_label(ui, credit, wrap);
        wrapped_label(ui, palette_credit, wrap);
    });
    // Outside the scroll area, so Close stays in place however long the list is.
    separator();
    if (button_row(ui, {"Close"})) return AppAction::Dismiss{};
    return std::nullopt;
}

}  // namespace vorlatine
