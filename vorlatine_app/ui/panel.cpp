/*
 * Draws panels as undecorated Dear ImGui windows and bands whose fill is added after their
 * content. The visibility that begin_panel returns goes to end_panel, which skips the separator
 * for a hidden panel but still ends the window, as each Begin needs its End. A band stays open
 * between its two calls, with channels split, clip, group and item width pushed, so both calls
 * need the same window, area and margin.
 */
#include "vorlatine_app/ui/panel.hpp"

#include <imgui.h>

#include "vorlatine_app/ui/painter.hpp"
#include "vorlatine_app/ui/placement.hpp"

namespace vorlatine {

bool begin_panel(const char* id, const Rect& rect, Vec2 margin) {
    ImGui::SetNextWindowPos(ImVec2(rect.min.x, rect.min.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width(), rect.height()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin.x, margin.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    // Focusing a panel does not raise it above other windows, and the mouse wheel does not scroll
    // it.
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                       ImGuiWindowFlags_NoScrollWithMouse;
    const bool shown = ImGui::Begin(id, nullptr, flags);
    // Begin has already read the three values; popping them here keeps them from windows the
    // content opens.
    ImGui::PopStyleVar(3);
    return shown;
}

void end_panel(UiContext& ui, const Rect& rect, PanelEdge separator, bool shown) {
    if (shown) {
        // The window clips its content inside the padding; the edge lies outside that.
        ImGui::PushClipRect(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), false);
        const Painter painter = ui.painter();
        // The line is 1 point thick and lies within the rectangle: for a panel from y 0 to 40,
        // Bottom fills 39 to 40.
        switch (separator) {
            case PanelEdge::Top:
                painter.rect_filled({rect.min, {rect.max.x, rect.min.y + 1}}, 0, colors::outline);
                break;
            case PanelEdge::Bottom:
                painter.rect_filled({{rect.min.x, rect.max.y - 1}, rect.max}, 0, colors::outline);
                break;
            case PanelEdge::Left:
                painter.rect_filled({rect.min, {rect.min.x + 1, rect.max.y}}, 0, colors::outline);
                break;
            case PanelEdge::None:
                break;
        }
        ImGui::PopClipRect();
    }
    ImGui::End();
}

void begin_filled_band(const Rect& area, Vec2 margin) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Content goes to channel 1 and the later fill to channel 0, which the merge puts first. A
    // draw list cannot be split twice at once, so the body must not split this window's list
    // again, as framed_group does.
    list->ChannelsSplit(2);
    list->ChannelsSetCurrent(1);
    set_cursor_position({area.min.x + margin.x, area.min.y + margin.y});
    ImGui::PushClipRect(ImVec2(area.min.x, area.min.y), ImVec2(area.max.x, area.max.y), true);
    begin_group();
    ImGui::PushItemWidth(area.width() - 2 * margin.x);
    // Takes no height but stretches the group to the full inner width when the content is
    // narrower.
    spacer({area.width() - 2 * margin.x, 0});
}

float end_filled_band(UiContext& ui, const Rect& area, Vec2 margin, Color32 fill) {
    ImGui::PopItemWidth();
    end_group();
    // Must directly follow end_group, while the group is still the last item. A group ending at y
    // 88 with margin 8 gives 96.
    const float bottom = last_item_rect().max.y + margin.y;
    ImGui::PopClipRect();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->ChannelsSetCurrent(0);
    ui.painter().rect_filled({area.min, {area.max.x, bottom}}, 0, fill);
    list->ChannelsMerge();
    return bottom;
}

}  // namespace vorlatine
