/*
 * Draws a vertical list of equally high rows in a child window and lays out just the rows that
 * show. Each frame works out the area and its bar, sets the bar's colours from the pointer and a
 * drag remembered under the id, then opens the child. Inside it, the scroll offset is turned into
 * a row range that the body fills. The colours are settled before the child begins, because Dear
 * ImGui draws the bar there.
 */
#include "vorlatine_app/ui/scroll_rows.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "vorlatine_app/ui/saturate.hpp"

namespace vorlatine {

namespace {

std::uint32_t faded(Color32 color, float opacity) {
    const auto scale = [opacity](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c * opacity)); };
    return to_imgui_color({scale(color.r), scale(color.g), scale(color.b), scale(color.a)});
}

// Whether a drag of the bar began on it and its button is still held.
struct BarDrag {
    bool held = false;
};

}  // namespace

ScrollBarOpacity scroll_bar_opacity(bool over_area, bool on_bar) {
    if (on_bar) return {0.7f, 1.0f};
    if (over_area) return {0.4f, 0.6f};
    return {0.0f, 0.0f};
}

float ScrollRows::content_height() const {
    if (count == 0) return 0;
    // The last row has no spacing after it: 3 rows of 20 with spacing 4 take 3 * 24 - 4 = 68.
    return static_cast<float>(count) * (height + spacing) - spacing;
}

std::pair<std::size_t, std::size_t> ScrollRows::visible(float scroll, float visible_height) const {
    // With a pitch of 24, scroll 50 and 40 visible give floor(50 / 24) = 2 and ceil(90 / 24) = 4:
    // rows 2 and 3.
    const double pitch = double(height) + spacing;
    if (count == 0 || !(pitch > 0)) return {0, 0};
    const auto first = std::min(count, saturate_cast<std::size_t>(std::floor(std::max(0.0, double(scroll)) / pitch)));
    const auto end = std::min(
        count, saturate_cast<std::size_t>(std::ceil((double(scroll) + std::max(0.0f, visible_height)) / pitch)));
    return {first, std::max(first, end)};
}

void scroll_rows(UiContext& ui, std::string_view id, const ScrollBarLook& look, float max_height,
                 const ScrollRows& rows, const std::function<void(std::size_t first, std::size_t end)>& body) {
    const std::string name(id);
    const Vec2 at{ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
    const float width = ImGui::GetContentRegionAvail().x;
    // At least 1, since Dear ImGui takes a child height of 0 as all the room left, which an empty
    // list would otherwise ask for.
    const float height = std::max(1.0f, std::min(rows.content_height(), max_height));
    const Rect area = Rect::from_size(at, width, height);
    const Rect bar{{area.max.x - look.width - look.outer_margin, area.min.y},
                   {area.max.x - look.outer_margin, area.max.y}};

    const std::optional<Vec2>& pointer = ui.input().pointer;
    BarDrag& drag = ui.memory().get_or_insert(name, BarDrag{});
    const bool on_bar = pointer && bar.contains(*pointer);
    // Cleared before the presses are read, so a new press on the bar can set it again in this
    // frame.
    if (!ui.input().button_down(MouseButton::Primary)) drag.held = false;
    for (const InputEvent& event : ui.input().events) {
        const auto* press = std::get_if<PointerButtonEvent>(&event);
        if (press && press->pressed && press->button == MouseButton::Primary && bar.contains({press->x, press->y}))
            drag.held = ui.input().button_down(MouseButton::Primary);
    }
    const ScrollBarOpacity opacity = scroll_bar_opacity(pointer && area.contains(*pointer), on_bar || drag.held);
    const Color32 handle = on_bar || drag.held ? look.handle_active : look.handle;

    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, look.width);
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, look.min_handle);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, faded(look.track, opacity.track));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, faded(handle, opacity.handle));
    // Hovered and active match the plain grab: the highlight is chosen above, not by Dear ImGui.
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabHovered, faded(handle, opacity.handle));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabActive, faded(handle, opacity.handle));
    const bool shown = ImGui::BeginChild(name.c_str(), ImVec2(width, height), false, ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(3);
    if (shown) {
        const auto [first, end] = rows.visible(ImGui::GetScrollY(), ImGui::GetWindowHeight());
        ImGui::SetCursorPosY(static_cast<float>(first) * (rows.height + rows.spacing));
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(rows.spacing, rows.spacing));
        // Also runs with an empty range when there are no rows.
        body(first, end);
        ImGui::PopStyleVar();
        // The content keeps its whole height, so the bar reaches every row.
        ImGui::SetCursorPos(ImVec2(0, rows.content_height()));
        // Moving the cursor alone does not extend the content; an item has to be placed there.
        ImGui::Dummy(ImVec2(0, 0));
    }
    // Needed even when BeginChild returned false.
    ImGui::EndChild();
}

}  // namespace vorlatine
