#include "vorlatine_app/window/layout.hpp"

#include <imgui.h>

#include <algorithm>

#include "vorlatine_app/canvas/canvas.hpp"
#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/ui/layout.hpp"
#include "vorlatine_app/ui/widgets.hpp"
#include "vorlatine_app/window/animation_preview.hpp"
#include "vorlatine_app/window/canvas_bar.hpp"
#include "vorlatine_app/window/glyph_editor.hpp"
#include "vorlatine_app/window/glyph_panel.hpp"
#include "vorlatine_app/window/status_bar.hpp"
#include "vorlatine_app/window/tools_panel.hpp"
#include "vorlatine_app/window/top_bar.hpp"

namespace vorlatine {

namespace {

inline constexpr float bar_margin = 6.0f;
inline constexpr float panel_margin = 8.0f;
inline constexpr float resize_grip = 6.0f;
inline constexpr Vec2 canvas_bar_margin{8.0f, 6.0f};

enum class Edge : std::uint8_t { None, Top, Bottom, Left };

// A panel is a Dear ImGui window fixed to its rectangle, on the darkest ground, with a separator line on one edge.
template <class Body>
void panel(UiContext& ui, const char* id, const Rect& rect, Vec2 margin, Edge separator, Body body) {
    ImGui::SetNextWindowPos(ImVec2(rect.min.x, rect.min.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width(), rect.height()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin.x, margin.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                       ImGuiWindowFlags_NoScrollWithMouse;
    if (ImGui::Begin(id, nullptr, flags)) {
        ImGui::PopStyleVar(3);
        body();
        // The window clips its content inside the padding; the edge lies outside that.
        ImGui::PushClipRect(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), false);
        const Painter painter = ui.painter();
        switch (separator) {
            case Edge::Top:
                painter.rect_filled({rect.min, {rect.max.x, rect.min.y + 1}}, 0, colors::outline);
                break;
            case Edge::Bottom:
                painter.rect_filled({{rect.min.x, rect.max.y - 1}, rect.max}, 0, colors::outline);
                break;
            case Edge::Left:
                painter.rect_filled({rect.min, {rect.min.x + 1, rect.max.y}}, 0, colors::outline);
                break;
            case Edge::None:
                break;
        }
        ImGui::PopClipRect();
    } else {
        ImGui::PopStyleVar(3);
    }
    ImGui::End();
}

// The bar across the timeline's top edge: dragging it changes the height.
float drag_timeline_edge(UiContext& ui, const Rect& timeline, float height) {
    ImGui::SetCursorScreenPos(ImVec2(timeline.min.x, timeline.min.y));
    const Response edge = sense_area(ui, "Timeline height", {timeline.width(), resize_grip});
    if (edge.hovered || edge.dragged) ui.set_pointer_shape(PointerShape::ResizeVertical);
    if (edge.dragged) height -= ImGui::GetIO().MouseDelta.y;
    return height;
}

// The canvas bar inside its filled frame: the content goes on the upper draw channel, the fill, sized to it
// afterwards, below. Gives the bar's bottom edge.
float host_canvas_bar(UiContext& ui, Editor& editor, Workspace& workspace, const Rect& central) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->ChannelsSplit(2);
    list->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(central.min.x + canvas_bar_margin.x, central.min.y + canvas_bar_margin.y));
    ImGui::PushClipRect(ImVec2(central.min.x, central.min.y), ImVec2(central.max.x, central.max.y), true);
    ImGui::BeginGroup();
    ImGui::PushItemWidth(central.width() - 2 * canvas_bar_margin.x);
    ImGui::Dummy(ImVec2(central.width() - 2 * canvas_bar_margin.x, 0));
    CanvasViewState& state = workspace.canvas_view_state;
    show_canvas_bar(ui, editor.document.session, state.show_grid, state.show_transparency);
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + canvas_bar_margin.y;
    ImGui::PopClipRect();
    list->ChannelsSetCurrent(0);
    ui.painter().rect_filled({central.min, {central.max.x, bottom}}, 0, colors::dark_fill);
    list->ChannelsMerge();
    return bottom;
}

// The tabs, then the Animation preview alone, or the Fonts button, the glyph palette and the glyph editor.
void host_glyphs_panel(UiContext& ui, Editor& editor, Workspace& workspace, const Rect& inner) {
    Session& session = editor.document.session;
    show_side_panel_tabs(ui, workspace.side_panel_tab, session);
    if (workspace.side_panel_tab == SidePanelTab::Animation) {
        show_animation_preview(workspace, {layout_position(), inner.max}, editor, ui);
        return;
    }
    show_fonts_button(ui, session, editor.fonts);
    const Vec2 room = available_size();
    fixed_area("glyph-palette-area", {room.x, std::max(120.0f, 0.46f * room.y)},
               [&] { show_glyph_palette(ui, session, workspace.glyph_atlas); });
    separator();
    show_glyph_editor(ui, editor.new_glyph, session);
}

}  // namespace

float timeline_height_limit(float height_left) { return std::max(min_timeline_height, 0.45f * height_left); }

float timeline_panel_height(float stored, float height_left) {
    return std::clamp(stored, min_timeline_height, timeline_height_limit(height_left));
}

bool canvas_editable(const Workspace& workspace) {
    return !workspace.canvas_size_form.open && !workspace.playback.playing;
}

MainLayoutRects main_layout_rects(const Rect& root, float top_bar_height, float status_bar_height,
                                  float timeline_height) {
    MainLayoutRects rects;
    rects.top_bar = {root.min, {root.max.x, root.min.y + top_bar_height}};
    rects.status_bar = {{root.min.x, root.max.y - status_bar_height}, root.max};
    rects.timeline = {{root.min.x, rects.status_bar.min.y - timeline_height}, {root.max.x, rects.status_bar.min.y}};
    const float top = rects.top_bar.max.y;
    const float bottom = rects.timeline.min.y;
    rects.tools = {{root.min.x, top}, {root.min.x + tools_panel_width, bottom}};
    rects.colors = {{rects.tools.max.x, top}, {rects.tools.max.x + colors_panel_width, bottom}};
    rects.glyphs = {{root.max.x - glyphs_panel_width, top}, {root.max.x, bottom}};
    rects.central = {{rects.colors.max.x, top}, {std::max(rects.colors.max.x, rects.glyphs.min.x), bottom}};
    return rects;
}

std::optional<Command> show_main_layout(UiContext& ui, const Rect& root, Editor& editor, Workspace& workspace,
                                        std::optional<std::string_view> message) {
    CommandSlot slot;
    const float top_bar_height = std::max(20.0f, icon_button_size + 2 * bar_margin);
    const float status_bar_height = std::max(20.0f, ImGui::GetFrameHeight() + 2 * bar_margin);
    const float height_left = root.height() - top_bar_height - status_bar_height;
    const float timeline_height = timeline_panel_height(workspace.timeline_height, height_left);
    const MainLayoutRects rects = main_layout_rects(root, top_bar_height, status_bar_height, timeline_height);

    // A press outside the canvas size menu closes it inside the top bar; it must not paint on the canvas too.
    const bool size_menu_was_open = workspace.canvas_size_form.open;
    panel(ui, "top_bar", rects.top_bar, {panel_margin, bar_margin}, Edge::Bottom,
          [&] { show_top_bar(ui, slot, editor, workspace.canvas_size_form); });
    panel(ui, "status_bar", rects.status_bar, {panel_margin, bar_margin}, Edge::Top, [&] {
        ImGui::AlignTextToFramePadding();
        show_status_bar(ui, editor, message);
    });
    float shown_height = timeline_height;
    panel(ui, "timeline", rects.timeline, {panel_margin, panel_margin}, Edge::Top,
          [&] { shown_height = drag_timeline_edge(ui, rects.timeline, timeline_height); });
    workspace.timeline_height = timeline_panel_height(shown_height, height_left);
    panel(ui, "tools", rects.tools, {(tools_panel_width - icon_button_size) / 2, panel_margin}, Edge::None,
          [&] { show_tools_panel(ui, keyboard_in_page(), editor.document.session, slot); });
    panel(ui, "colors", rects.colors, {panel_margin, panel_margin}, Edge::None, [] {});
    panel(ui, "glyphs", rects.glyphs, {panel_margin, panel_margin}, Edge::Left,
          [&] { host_glyphs_panel(ui, editor, workspace, rects.glyphs.expand(-panel_margin)); });
    // Read by the canvas textures below.
    workspace.canvas_view_state.onion_skin_visible = workspace.onion_skin && !workspace.playback.playing;
    panel(ui, "central", rects.central, {0, 0}, Edge::None, [&] {
        const float bar_bottom = host_canvas_bar(ui, editor, workspace, rects.central);
        const Rect canvas_area{{rects.central.min.x, bar_bottom}, rects.central.max};
        show_canvas(ui, canvas_area, editor, workspace.canvas_view_state,
                    canvas_editable(workspace) && !size_menu_was_open);
    });
    return slot.command;
}

}  // namespace vorlatine
