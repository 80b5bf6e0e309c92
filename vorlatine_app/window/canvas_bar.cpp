#include "vorlatine_app/window/canvas_bar.hpp"

#include <imgui.h>

#include <string>

#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/toggle_button.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

namespace {

// Dear ImGui rows do not wrap: an item that would pass the right edge starts the next line instead.
class WrappingRow {
public:
    WrappingRow() : right_(ImGui::GetContentRegionMax().x) {}

    void before(float width) {
        if (!first_) {
            ImGui::SameLine();
            if (ImGui::GetCursorPosX() + width > right_) ImGui::NewLine();
        }
        first_ = false;
        ImGui::AlignTextToFramePadding();
    }
    void before_button(std::string_view text) {
        before(ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + 2 * ImGui::GetStyle().FramePadding.x);
    }
    void before_text(std::string_view text) { before(ImGui::CalcTextSize(text.data(), text.data() + text.size()).x); }

private:
    float right_;
    bool first_ = true;
};

}  // namespace

void show_canvas_bar(UiContext& ui, Session& session, bool& show_grid, bool& show_transparency) {
    ImGui::BeginGroup();
    show_view_toggles(ui, session, show_grid, show_transparency);
    if (session.floating) show_floating_selection_bar(ui, session);
    ImGui::EndGroup();
}

void show_view_toggles(UiContext& ui, const Session& session, bool& show_grid, bool& show_transparency) {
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
