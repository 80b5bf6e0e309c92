/*
 * Builds the strip as one group: the view toggles come first, and the floating selection's row
 * joins them only while the session holds one. The toggles write straight through the caller's two
 * bools, while Apply and Cancel act on the session at once.
 */
#include "vorlatine_app/window/canvas_bar.hpp"

#include <string>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"

namespace vorlatine {

void show_canvas_bar(UiContext& ui, Session& session, bool& show_grid, bool& show_transparency) {
    begin_group();
    show_view_toggles(ui, session, show_grid, show_transparency);
    if (session.floating) show_floating_selection_bar(ui, session);
    end_group();
}

void show_view_toggles(UiContext& ui, const Session& session, bool& show_grid, bool& show_transparency) {
    // Each before_ call takes the same text as the item drawn right after it, so a changed label
    // has to change in both places.
    WrappingRow row;
    const std::string_view name = tool_name(session.left_tool);
    row.before_text(name);
    strong_label(ui, name);
    row.before(1);
    row_separator();
    row.before_button("Grid");
    toggle_button(ui, "Grid", show_grid);
    row.before_button("Transparency");
    toggle_button(ui, "Transparency", show_transparency);
}

void show_floating_selection_bar(UiContext& ui, Session& session) {
    WrappingRow row;
    row.before_text("Floating selection");
    label(ui, "Floating selection");
    row.before_button("Apply \u00b7 Enter");
    if (button(ui, "Apply \u00b7 Enter")) session.stamp_floating();
    row.before_button("Cancel \u00b7 Esc");
    if (button(ui, "Cancel \u00b7 Esc")) session.cancel_floating();
}

}  // namespace vorlatine
