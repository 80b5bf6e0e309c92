/*
 * Divides the window into seven rectangles and draws each as a fixed ImGui window, once a frame.
 * The geometry is a pure function of window size, bar height and wanted timeline height, so it can
 * be worked out without ImGui. The drawing step feeds it the workspace's stored height and writes
 * the fitted height back, which the next frame starts from.
 */
#include "vorlatine_app/layout.hpp"

#include <imgui.h>

#include <algorithm>
#include <functional>

#include "vorlatine_app/ui/color.hpp"

namespace vorlatine {

namespace {

// A panel is a fixed window below every modal layer.
void panel(const char* id, const Rect& rect, Color32 fill, const std::function<void()>& body = {}) {
    // ImGui takes a size of 0 on an axis as a request to fit the contents, so an empty rectangle
    // must not reach it.
    if (rect.is_empty()) return;
    ImGui::SetNextWindowPos(ImVec2(rect.min.x, rect.min.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width(), rect.height()));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, to_imgui_color(fill));
    ImGui::Begin(id, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    if (body) body();
    // End must follow Begin whatever Begin returned, and the pushed colour must be popped, or
    // ImGui's stacks go out of balance.
    ImGui::End();
    ImGui::PopStyleColor();
}

}  // namespace

MainLayoutRects main_layout_rects(Vec2 window, float bar_height, float timeline_height) {
    MainLayoutRects rects;
    const float bar = std::max(bar_height, min_bar_height);
    rects.top_bar = {{0, 0}, {window.x, std::min(bar, window.y)}};
    const float below_top = rects.top_bar.max.y;
    rects.status_bar = {{0, std::max(below_top, window.y - bar)}, {window.x, window.y}};
    const float left = rects.status_bar.min.y - below_top;
    const float limit = std::max(min_timeline_height, max_timeline_share * left);
    // The limit is never below the minimum, as std::clamp requires. With 740 left between the bars
    // the limit is 333, so a wanted 400 becomes 333; with 100 left both bounds are 150.
    const float timeline = std::clamp(timeline_height, min_timeline_height, limit);
    // Where even the minimum does not fit, the timeline stops at the top bar and the panels above
    // it get no height.
    rects.timeline = {{0, std::max(below_top, rects.status_bar.min.y - timeline)}, {window.x, rects.status_bar.min.y}};
    const float top = below_top;
    const float bottom = rects.timeline.min.y;
    rects.tools = {{0, top}, {std::min(tools_panel_width, window.x), bottom}};
    rects.colors = {{rects.tools.max.x, top}, {std::min(rects.tools.max.x + colors_panel_width, window.x), bottom}};
    // In a narrow window the glyphs panel gives way to the colours panel: at width 400 it spans
    // 212 to 400 instead of starting at 120, and the canvas is left with no width.
    rects.glyphs = {{std::max(rects.colors.max.x, window.x - glyphs_panel_width), top}, {window.x, bottom}};
    rects.canvas = {{rects.colors.max.x, top}, {rects.glyphs.min.x, bottom}};
    return rects;
}

std::optional<Command> show_main_layout(UiContext& ui, Editor&, Workspace& workspace,
                                        const std::optional<std::string>& message) {
    const FrameInput& input = ui.input();
    const ImGuiStyle& style = ImGui::GetStyle();
    const MainLayoutRects rects =
        main_layout_rects({static_cast<float>(input.window.inner_width), static_cast<float>(input.window.inner_height)},
                          ImGui::GetFrameHeight() + 2 * style.WindowPadding.y, workspace.timeline_height);
    panel("top_bar", rects.top_bar, colors::ink);
    panel("status_bar", rects.status_bar, colors::ink, [&] {
        if (message)
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(to_imgui_color(colors::warning)), "%s", message->c_str());
    });
    panel("timeline", rects.timeline, colors::ink);
    // A minimized window shows no panels: the height stays for the window to come back to.
    if (!input.window.minimized && !rects.timeline.is_empty()) workspace.timeline_height = rects.timeline.height();
    panel("tools", rects.tools, colors::ink);
    panel("colors", rects.colors, colors::ink);
    panel("glyphs", rects.glyphs, colors::ink);
    panel("canvas", rects.canvas, colors::ink);
    return std::nullopt;
}

}  // namespace vorlatine
