/*
 * Wraps Dear ImGui's popup calls: open_popup marks an id as open once, then begin_popup_at
 * positions and draws it each frame, with the id looked up in the current identifier scope.
 */
#include "vorlatine_app/ui/popup.hpp"

#include <imgui.h>

namespace vorlatine {

bool popup_open(const char* id) { return ImGui::IsPopupOpen(id); }

void open_popup(const char* id) { ImGui::OpenPopup(id); }

bool begin_popup_at(const char* id, Vec2 at) {
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
    return ImGui::BeginPopup(id);
}

void close_current_popup() { ImGui::CloseCurrentPopup(); }

void end_popup() { ImGui::EndPopup(); }

Rect current_window_rect() {
    const ImVec2 at = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    return Rect::from_size({at.x, at.y}, size.x, size.y);
}

}  // namespace vorlatine
