/*
 * Draws the shared button in the accent colours while a flag is on and flips the flag on a click.
 */
#include "vorlatine_app/ui/toggle_button.hpp"

#include <imgui.h>

#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

bool toggle_button(UiContext& ui, std::string_view label, bool& value) {
    const bool on = value;
    if (on) {
        ImGui::PushStyleColor(ImGuiCol_Button, to_imgui_color(colors::accent));
        ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(colors::ink));
    }
    const bool clicked = button(ui, label);
    if (on) ImGui::PopStyleColor(2);
    // Flipped after drawing, so the new look shows from the next frame.
    if (clicked) value = !value;
    return clicked;
}

}  // namespace vorlatine
