#include "vorlatine_app/ui/scroll_areas.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/saturate.hpp"

namespace vorlatine {

namespace {

// The size an area sized to its content takes, points.
Vec2 scroll_area_extent(const ScrollAreaSize& size) {
    const float bar = ImGui::GetStyle().ScrollbarSize;
    // The area has no padding: its content starts at its corner.
    const float content_x = size.content.x;
    const float content_y = size.content.y;
    const bool scrolls_x = content_x > size.max.x;
    const bool scrolls_y = content_y > size.max.y;
    // A bar on one axis takes room from the other.
    float width = content_x + (scrolls_y ? bar : 0.0f);
    float height = content_y + (scrolls_x ? bar : 0.0f);
    const bool scrolls = scrolls_x || scrolls_y;
    width = std::min(std::max(width, scrolls ? size.min.x : 1.0f), size.max.x);
    height = std::min(std::max(height, scrolls ? size.min.y : 1.0f), size.max.y);
    return {width, height};
}

// What bounded_scroll_area's body took in the last frame, points.
struct ContentExtent {
    float width = 1;
    float height = 1;
};

std::uint32_t faded(Color32 color, float opacity) {
    const auto scale = [opacity](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c * opacity)); };
    return to_imgui_color({scale(color.r), scale(color.g), scale(color.b), scale(color.a)});
}

// Whether a drag of scroll_rows' bar began on it and its button is still held.
struct BarDrag {
    bool held = false;
};

}  // namespace

void scroll_area(std::string_view id, Vec2 size, ScrollBars bars, const std::function<void()>& body) {
    const std::string name(id);
    const ImGuiWindowFlags flags = bars == ScrollBars::None   ? ImGuiWindowFlags_NoScrollbar
                                   : bars == ScrollBars::Both ? ImGuiWindowFlags_HorizontalScrollbar
                                                              : ImGuiWindowFlags_None;
    if (ImGui::BeginChild(name.c_str(), ImVec2(size.x, size.y), false, flags)) body();
    ImGui::EndChild();
}

ScrollArea::ScrollArea(std::string_view id, Vec2 content_size) {
    ImGui::SetNextWindowContentSize(ImVec2(content_size.x, content_size.y));
    const std::string name(id);
    shown_ = ImGui::BeginChild(name.c_str(), ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    if (!shown_) return;
    origin_ = cursor_position();
    const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
    const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
    // The clip rectangle is the inner area without the scroll bars, in screen positions.
    visible_ = {{clip_min.x - origin_.x, clip_min.y - origin_.y}, {clip_max.x - origin_.x, clip_max.y - origin_.y}};
}

ScrollArea::~ScrollArea() { ImGui::EndChild(); }

void scroll_area(std::string_view id, const ScrollAreaSize& size, bool to_start,
                 const std::function<void(const Rect& visible)>& body) {
    const Vec2 extent = scroll_area_extent(size);
    const std::string name(id);
    if (to_start) ImGui::SetNextWindowScroll(ImVec2(0, 0));
    // The content's size is given, not measured: a body that builds only its visible rows scrolls as far as all
    // of them reach, and needs no item that holds its width open.
    ImGui::SetNextWindowContentSize(ImVec2(size.content.x, size.content.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const bool open =
        ImGui::BeginChild(name.c_str(), ImVec2(extent.x, extent.y), false, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::PopStyleVar();
    if (open) {
        // What shows is the inner area without the bars (its clip rectangle): the content region spans the
        // whole given content.
        const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
        const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
        body(Rect::from_size({ImGui::GetScrollX(), ImGui::GetScrollY()}, std::max(clip_max.x - clip_min.x, 0.0f),
                             std::max(clip_max.y - clip_min.y, 0.0f)));
    }
    ImGui::EndChild();
}

void scroll_area(UiContext& ui, std::string_view id, float width, float max_height, const std::function<void()>& body) {
    // The content's height is known after the body ran: the area takes the previous frame's, and a change of it
    // asks for another frame at once.
    const std::string name(id);
    const ImGuiID key = ImGui::GetID(name.c_str());
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const float remembered = storage->GetFloat(key, -1);
    const float height = remembered < 0 ? max_height : std::min(remembered, max_height);
    ImGui::BeginChild(name.c_str(), ImVec2(width, std::max(height, 1.0f)), false);
    body();
    ImGuiWindow* area = ImGui::GetCurrentWindow();
    const float content = area->DC.CursorMaxPos.y - area->DC.CursorStartPos.y;
    ImGui::EndChild();
    if (content != remembered) {
        storage->SetFloat(key, content);
        ui.request_repaint();
    }
}

void bounded_scroll_area(UiContext& ui, std::string_view id, float max_height, const std::function<void()>& body) {
    const std::string name(id);
    ContentExtent& extent = ui.memory().get_or_insert("bounded-scroll:" + name, ContentExtent{});
    const bool scrolls = extent.height > max_height;
    const float width = extent.width + (scrolls ? ImGui::GetStyle().ScrollbarSize : 0.0f);
    const float height = std::min(extent.height, max_height);
    ImGui::BeginChild(name.c_str(), ImVec2(std::max(width, 1.0f), std::max(height, 1.0f)), false);
    const Vec2 content = measured_group(body);
    extent = {std::max(content.x, 1.0f), std::max(content.y, 1.0f)};
    ImGui::EndChild();
    ui.report_widget(id, last_item_rect(), true);
}

void scroll_into_view(const Rect& rect) {
    ImGui::ScrollToRect(ImGui::GetCurrentWindow(), ImRect(rect.min.x, rect.min.y, rect.max.x, rect.max.y));
}

void visible_rows_area(std::string_view id, std::size_t rows, float row_height, float max_height,
                       const std::function<void(std::size_t)>& row) {
    const std::string name(id);
    const float height = std::min(static_cast<float>(rows) * row_height, max_height);
    const SpacingScope no_spacing({0, 0});
    if (ImGui::BeginChild(name.c_str(), ImVec2(0, height), false)) {
        // The clipper counts rows in an int; a longer list shows its first 2^31 - 1 rows.
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(std::min<std::size_t>(rows, INT32_MAX)), row_height);
        while (clipper.Step()) {
            for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
                ImGui::SetCursorPosY(static_cast<float>(r) * row_height);
                row(static_cast<std::size_t>(r));
            }
        }
    }
    ImGui::EndChild();
}

void visible_rows(std::size_t count, float row_height,
                  const std::function<void(std::size_t first, std::size_t end)>& body) {
    const float step = row_height + item_spacing().y;
    // The clipper counts in ints: a longer list is cut where Dear ImGui can still place it.
    const int rows = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    ImGuiListClipper clipper;
    clipper.Begin(rows, step);
    while (clipper.Step()) {
        if (clipper.DisplayStart < clipper.DisplayEnd)
            body(static_cast<std::size_t>(clipper.DisplayStart), static_cast<std::size_t>(clipper.DisplayEnd));
    }
    clipper.End();
}

ScrollBarOpacity scroll_bar_opacity(bool over_area, bool on_bar) {
    if (on_bar) return {0.7f, 1.0f};
    if (over_area) return {0.4f, 0.6f};
    return {0.0f, 0.0f};
}

float ScrollRows::content_height() const {
    if (count == 0) return 0;
    return static_cast<float>(count) * (height + spacing) - spacing;
}

std::pair<std::size_t, std::size_t> ScrollRows::visible(float scroll, float visible_height) const {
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
    const Vec2 at = cursor_position();
    const float width = available_space().x;
    const float height = std::max(1.0f, std::min(rows.content_height(), max_height));
    const Rect area = Rect::from_size(at, width, height);
    const Rect bar{{area.max.x - look.width - look.outer_margin, area.min.y},
                   {area.max.x - look.outer_margin, area.max.y}};

    const std::optional<Vec2>& pointer = ui.input().pointer;
    BarDrag& drag = ui.memory().get_or_insert(name, BarDrag{});
    const bool on_bar = pointer && bar.contains(*pointer);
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
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabHovered, faded(handle, opacity.handle));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabActive, faded(handle, opacity.handle));
    const bool shown = ImGui::BeginChild(name.c_str(), ImVec2(width, height), false, ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(3);
    if (shown) {
        const auto [first, end] = rows.visible(ImGui::GetScrollY(), ImGui::GetWindowHeight());
        ImGui::SetCursorPosY(static_cast<float>(first) * (rows.height + rows.spacing));
        {
            const SpacingScope row_spacing({rows.spacing, rows.spacing});
            body(first, end);
        }
        // The content keeps its whole height, so the bar reaches every row.
        ImGui::SetCursorPos(ImVec2(0, rows.content_height()));
        spacer({0, 0});
    }
    ImGui::EndChild();
}

}  // namespace vorlatine
