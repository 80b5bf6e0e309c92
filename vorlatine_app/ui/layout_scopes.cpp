/*
 * Builds dialog pieces by running a body between paired Dear ImGui calls and then reading back
 * what it took up. Sizes are known only after the body ran, so the scroll area carries its content
 * height over to the next frame, while the framed group draws its outline last and puts it beneath
 * the content.
 */
#include "vorlatine_app/ui/layout_scopes.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

void aligned_label(UiContext& ui, std::string_view text) {
    ImGui::AlignTextToFramePadding();
    label(ui, text);
}

void aligned_weak_label(UiContext& ui, std::string_view text) {
    ImGui::AlignTextToFramePadding();
    weak_label(ui, text);
}

void reserve_width(float width) { ImGui::Dummy(ImVec2(width, 0)); }

void scroll_area(UiContext& ui, std::string_view id, float width, float max_height, const std::function<void()>& body) {
    // The content's height is known after the body ran: the area takes the previous frame's, and a change of it
    // asks for another frame at once.
    const std::string name(id);
    // The key and the storage are taken before BeginChild, so both belong to the parent window and
    // stay the same from frame to frame.
    const ImGuiID key = ImGui::GetID(name.c_str());
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const float remembered = storage->GetFloat(key, -1);
    // Without a remembered height the area opens at the maximum: content of 120 under a maximum of
    // 300 shows 300 high at first, then 120. BeginChild gets at least 1, because it reads a height
    // of 0 as all the room left.
    const float height = remembered < 0 ? max_height : std::min(remembered, max_height);
    ImGui::BeginChild(name.c_str(), ImVec2(width, std::max(height, 1.0f)), false);
    body();
    ImGuiWindow* area = ImGui::GetCurrentWindow();
    // Both positions shift with the scroll offset, so their difference is the full content height
    // however far the area is scrolled.
    const float content = area->DC.CursorMaxPos.y - area->DC.CursorStartPos.y;
    ImGui::EndChild();
    if (content != remembered) {
        storage->SetFloat(key, content);
        ui.request_repaint();
    }
}

void framed_group(UiContext& ui, float margin, const std::function<void(float inner_width)>& body) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawList* list = ImGui::GetWindowDrawList();
    // The body goes to channel 1 and the frame to channel 0, which the merge puts underneath. Dear
    // ImGui does not nest splits of one draw list, so the body must not hold another framed_group
    // in the same window.
    list->ChannelsSplit(2);
    list->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(start.x + margin, start.y + margin));
    ImGui::BeginGroup();
    body(std::max(width - 2 * margin, 1.0f));
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + margin;
    list->ChannelsSetCurrent(0);
    const Rect frame{{start.x, start.y}, {start.x + width, bottom}};
    ui.painter().rect_stroke(frame, ImGui::GetStyle().FrameRounding, {1, colors::outline}, StrokeKind::Inside);
    list->ChannelsMerge();
    // The whole frame becomes one item, so the layout goes on below its bottom margin: content 50
    // high with a margin of 8 takes 66.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(width, bottom - start.y));
}

void collapsing_section(UiContext& ui, std::string_view title, const std::function<void()>& body) {
    const std::string text(title);
    const bool open = ImGui::CollapsingHeader(text.c_str());
    // Read before the body runs, while the header is still the last item.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ui.report_widget(title, {{min.x, min.y}, {max.x, max.y}}, true);
    if (open) body();
}

void wrapped_text(const std::function<void()>& body) {
    ImGui::PushTextWrapPos(0);
    body();
    ImGui::PopTextWrapPos();
}

float item_spacing_x() { return ImGui::GetStyle().ItemSpacing.x; }
float item_spacing_y() { return ImGui::GetStyle().ItemSpacing.y; }
float widget_corner_radius() { return ImGui::GetStyle().FrameRounding; }

Vec2 measured_group(const std::function<void()>& body) {
    ImGui::BeginGroup();
    body();
    ImGui::EndGroup();
    const ImVec2 size = ImGui::GetItemRectSize();
    return {size.x, size.y};
}

void item_spacing(Vec2 spacing, const std::function<void()>& body) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(spacing.x, spacing.y));
    body();
    ImGui::PopStyleVar();
}

}  // namespace vorlatine
