#include "vorlatine_app/ui/scroll_areas.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "vorlatine_app/ui/painter.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/saturate.hpp"

namespace vorlatine {

namespace {

// What a fitted_scroll_area's body took in the last frame, points.
struct ContentExtent {
    float width = 1;
    float height = 1;
    bool operator==(const ContentExtent&) const = default;
};

std::uint32_t faded(Color32 color, float opacity) {
    const auto scale = [opacity](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c * opacity)); };
    return to_imgui_color({scale(color.r), scale(color.g), scale(color.b), scale(color.a)});
}

// Whether a drag of a row_scroll_area's own bar began on it and its button is still held.
struct BarDrag {
    bool held = false;
};

// A margin_scroll_area's bar between frames: the content's height and the scroll offset the last frame showed,
// and while a drag that began on the bar lasts, where in the handle it holds it.
struct MarginBar {
    float content_height = 0;
    float scroll = 0;
    std::optional<float> grab;
};

// The handle of a bar as long as the area, `visible` high over content `content` high scrolled by `scroll`: its
// top from the area's top, and its length.
struct BarHandle {
    float top = 0;
    float length = 0;
};

BarHandle bar_handle(float visible, float content, float scroll, float min_length) {
    const float length = std::clamp(visible * visible / content, std::min(min_length, visible), visible);
    return {(visible - length) * std::clamp(scroll / (content - visible), 0.0f, 1.0f), length};
}

// The scroll offset that puts the handle's top `top` below the area's top.
float bar_scroll(const BarHandle& handle, float top, float visible, float content) {
    const float travel = visible - handle.length;
    return travel > 0 ? std::clamp(top / travel, 0.0f, 1.0f) * (content - visible) : 0.0f;
}

}  // namespace

void sized_scroll_area(std::string_view id, Vec2 size, ScrollBars bars, const std::function<void()>& body) {
    const std::string name(id);
    const ImGuiWindowFlags flags =
        bars == ScrollBars::Both ? ImGuiWindowFlags_HorizontalScrollbar : ImGuiWindowFlags_None;
    if (ImGui::BeginChild(name.c_str(), ImVec2(size.x, size.y), false, flags)) body();
    ImGui::EndChild();
}

void margin_scroll_area(UiContext& ui, std::string_view id, float margin, const ScrollBarLook& look,
                        const std::function<void()>& body) {
    const std::string name(id);
    MarginBar& bar = ui.memory().get_or_insert(name, MarginBar{});
    const Rect area = Rect::from_size(cursor_position(), available_space().x, available_space().y);
    const Rect strip{{area.max.x - margin, area.min.y}, area.max};
    const float visible = area.height();
    // Measured in the last frame: the area knows whether it scrolls before its content is laid out again.
    const bool scrolls = bar.content_height > visible && visible > 0;
    const BarHandle handle =
        scrolls ? bar_handle(visible, bar.content_height, bar.scroll, look.min_handle) : BarHandle{};
    const std::optional<Vec2>& pointer = ui.input().pointer;
    if (!ui.input().button_down(MouseButton::Primary) || !scrolls) bar.grab.reset();
    // A drag moves the handle from the frame after its press on: the offset must be set before the area begins.
    if (bar.grab && pointer) {
        const float scroll = bar_scroll(handle, pointer->y - area.min.y - *bar.grab, visible, bar.content_height);
        ImGui::SetNextWindowScroll(ImVec2(0, scroll));
    }
    // The content is as wide as the area less both margins: it never scrolls sideways, and the bar takes none of
    // its width. Without a border the area has no padding of its own.
    ImGui::SetNextWindowContentSize(ImVec2(std::max(area.width() - margin, 1.0f), 0));
    if (ImGui::BeginChild(name.c_str(), ImVec2(0, 0), false, ImGuiWindowFlags_NoScrollbar)) {
        ImGui::Indent(margin);
        body();
        ImGui::Unindent(margin);
    }
    // Only a press that reaches the area counts: not one on a modal's backdrop or a menu over it.
    const bool reached = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    for (const InputEvent& event : ui.input().events) {
        const auto* press = std::get_if<PointerButtonEvent>(&event);
        if (!scrolls || !reached || !press || !press->pressed || press->button != MouseButton::Primary ||
            !strip.contains({press->x, press->y}))
            continue;
        // A press on the handle holds it where it was pressed; one beside it brings the handle's middle there at
        // once, even for a click whose release came in the same frame.
        const float at = press->y - area.min.y;
        const bool on_handle = at >= handle.top && at < handle.top + handle.length;
        const float grab = on_handle ? at - handle.top : handle.length / 2;
        ImGui::SetScrollY(bar_scroll(handle, at - grab, visible, bar.content_height));
        if (ui.input().button_down(MouseButton::Primary)) bar.grab = grab;
        ui.request_repaint();
    }
    bar.scroll = ImGui::GetScrollY();
    bar.content_height = ImGui::GetScrollMaxY() + ImGui::GetWindowHeight();
    if (bar.content_height > visible && visible > 0) {
        const BarHandle shown = bar_handle(visible, bar.content_height, bar.scroll, look.min_handle);
        const float right = area.max.x - look.outer_margin;
        const Rect track{{right - look.width, area.min.y}, {right, area.max.y}};
        const Rect knob{{track.min.x, track.min.y + shown.top}, {track.max.x, track.min.y + shown.top + shown.length}};
        const bool on_bar = bar.grab || (pointer && strip.contains(*pointer));
        const Painter painter = ui.painter();
        const float rounding = look.width / 2;
        painter.rect_filled(track, rounding, look.track);
        painter.rect_filled(knob, rounding, on_bar ? look.handle_active : look.handle);
        ui.report_widget(name + " bar", knob, true);
    }
    ImGui::EndChild();
}

void viewport_scroll_area(std::string_view id, Vec2 content, Vec2 size, bool to_start,
                          const std::function<void(const Rect& visible)>& body) {
    const std::string name(id);
    if (to_start) ImGui::SetNextWindowScroll(ImVec2(0, 0));
    // The content's size is given, not measured: a body that builds only its visible rows scrolls as far as all
    // of them reach, and needs no item that holds its width open.
    ImGui::SetNextWindowContentSize(ImVec2(content.x, content.y));
    // Without a border a child area has no padding: its content starts at its corner.
    if (ImGui::BeginChild(name.c_str(), ImVec2(size.x, size.y), false, ImGuiWindowFlags_HorizontalScrollbar)) {
        const Vec2 origin = cursor_position();
        // What shows is the inner area without the bars (its clip rectangle), in screen positions.
        const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
        const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
        body({{clip_min.x - origin.x, clip_min.y - origin.y}, {clip_max.x - origin.x, clip_max.y - origin.y}});
    }
    ImGui::EndChild();
}

Vec2 content_fitted_size(Vec2 content, Vec2 max, Vec2 min) {
    const float bar = ImGui::GetStyle().ScrollbarSize;
    const bool scrolls_x = content.x > max.x;
    const bool scrolls_y = content.y > max.y;
    // A bar on one axis takes room from the other.
    float width = content.x + (scrolls_y ? bar : 0.0f);
    float height = content.y + (scrolls_x ? bar : 0.0f);
    const bool scrolls = scrolls_x || scrolls_y;
    width = std::min(std::max(width, scrolls ? min.x : 1.0f), max.x);
    height = std::min(std::max(height, scrolls ? min.y : 1.0f), max.y);
    return {width, height};
}

void fitted_scroll_area(UiContext& ui, std::string_view id, std::optional<float> width, float max_height,
                        FirstFrame first, const std::function<void()>& body) {
    // The content's size is known after the body ran: the area takes the previous frame's.
    const std::string name(id);
    const ContentExtent unmeasured{1, first == FirstFrame::Tallest ? max_height : 1.0f};
    ContentExtent& extent = ui.memory().get_or_insert("fitted-scroll:" + name, unmeasured);
    const bool scrolls = extent.height > max_height;
    const float area_width = width ? *width : extent.width + (scrolls ? ImGui::GetStyle().ScrollbarSize : 0.0f);
    const float height = std::min(extent.height, max_height);
    ImGui::BeginChild(name.c_str(), ImVec2(width ? area_width : std::max(area_width, 1.0f), std::max(height, 1.0f)),
                      false);
    const Vec2 content = measured_group(body);
    // A given width leaves the content's out of the comparison: only what sizes the area asks for a frame.
    const ContentExtent measured{width ? extent.width : std::max(content.x, 1.0f), std::max(content.y, 1.0f)};
    ImGui::EndChild();
    if (measured != extent) {
        extent = measured;
        ui.request_repaint();
    }
    ui.report_widget(id, last_item_rect(), true);
}

void scroll_into_view(const Rect& rect) {
    ImGui::ScrollToRect(ImGui::GetCurrentWindow(), ImRect(rect.min.x, rect.min.y, rect.max.x, rect.max.y));
}

void rows_in_scroll_area(std::size_t count, float row_height,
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

void row_scroll_area(UiContext& ui, std::string_view id, const std::optional<ScrollBarLook>& look, float max_height,
                     const ScrollRows& rows, const std::function<void(std::size_t first, std::size_t end)>& body) {
    const std::string name(id);
    const float height = std::max(1.0f, std::min(rows.content_height(), max_height));
    // The rows' spacing also stands between the area and what follows it.
    const SpacingScope row_spacing({rows.spacing, rows.spacing});
    int pushed_vars = 0;
    int pushed_colors = 0;
    if (look) {
        const Vec2 at = cursor_position();
        const Rect area = Rect::from_size(at, available_space().x, height);
        const Rect bar{{area.max.x - look->width - look->outer_margin, area.min.y},
                       {area.max.x - look->outer_margin, area.max.y}};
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
        const Color32 handle = on_bar || drag.held ? look->handle_active : look->handle;
        ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, look->width);
        ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, look->min_handle);
        ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, faded(look->track, opacity.track));
        ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, faded(handle, opacity.handle));
        ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabHovered, faded(handle, opacity.handle));
        ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabActive, faded(handle, opacity.handle));
        pushed_vars = 2;
        pushed_colors = 4;
    }
    // The area reaches the current one's right edge; without a border it has no padding.
    const bool shown = ImGui::BeginChild(name.c_str(), ImVec2(0, height), false);
    ImGui::PopStyleColor(pushed_colors);
    ImGui::PopStyleVar(pushed_vars);
    if (shown) {
        const auto [first, end] = rows.visible(ImGui::GetScrollY(), ImGui::GetWindowHeight());
        ImGui::SetCursorPosY(static_cast<float>(first) * (rows.height + rows.spacing));
        body(first, end);
        // The content keeps its whole height, so the bar reaches every row.
        ImGui::SetCursorPos(ImVec2(0, rows.content_height()));
        spacer({0, 0});
    }
    ImGui::EndChild();
}

}  // namespace vorlatine
