/*
 * Builds the window from one set of rects: playback advances first, then the bar heights and the
 * stored timeline height fix where each panel lies, and the panels are filled in turn from the
 * same editor and workspace. The top bar, the tools and the colour column share one command slot,
 * whose content is returned at the end rather than run here. The canvas comes last because it
 * depends on state that the panels before it may have changed in the same frame.
 */
#include "vorlatine_app/window/layout.hpp"

#include <algorithm>

#include "vorlatine_app/animation_tab/animation_preview.hpp"
#include "vorlatine_app/canvas/canvas.hpp"
#include "vorlatine_app/color_column/color_column.hpp"
#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/glyph_editor/glyph_editor.hpp"
#include "vorlatine_app/timeline/timeline.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/panel.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"
#include "vorlatine_app/window/canvas_bar.hpp"
#include "vorlatine_app/window/command_button.hpp"
#include "vorlatine_app/window/glyph_panel.hpp"
#include "vorlatine_app/window/status_bar.hpp"
#include "vorlatine_app/window/toolbar_icons.hpp"
#include "vorlatine_app/window/tools_panel.hpp"
#include "vorlatine_app/window/top_bar.hpp"

namespace vorlatine {

namespace {

inline constexpr float bar_margin = 6.0f;
inline constexpr float panel_margin = 8.0f;
inline constexpr float resize_grip = 6.0f;
inline constexpr Vec2 canvas_bar_margin{8.0f, 6.0f};

// The bar across the timeline's top edge: dragging it changes the height.
float drag_timeline_edge(UiContext& ui, const Rect& timeline, float height) {
    // The strip starts at the panel's own corner, not inside its margin.
    set_cursor_position(timeline.min);
    const Response edge = sense_area(ui, "Timeline height", {timeline.width(), resize_grip});
    if (edge.hovered || edge.dragged) ui.set_pointer_shape(PointerShape::ResizeVertical);
    // Y grows downwards, so an upward drag is negative and has to be subtracted to make the panel
    // taller: 5 up from 200 gives 205. Without a known movement the height stays as it was. The
    // result is not held to any range here; show_main_layout does that before storing it.
    if (edge.dragged) height -= mouse_movement().value_or(Vec2{}).y;
    return height;
}

// The canvas bar inside its filled frame. Gives the bar's bottom edge.
float host_canvas_bar(UiContext& ui, Editor& editor, Workspace& workspace, const Rect& central) {
    return filled_band(ui, central, canvas_bar_margin, colors::dark_fill, [&] {
        CanvasViewState& state = workspace.canvas_view_state;
        show_canvas_bar(ui, editor.document.session, state.show_grid, state.show_transparency);
    });
}

// The tabs, then the Animation preview alone, or the Fonts button, the glyph palette and the glyph editor.
void host_glyphs_panel(UiContext& ui, Editor& editor, Workspace& workspace, const Rect& panel) {
    Session& session = editor.document.session;
    show_side_panel_tabs(ui, workspace.side_panel_tab, session);
    // Read after the tabs are drawn, so a click on one shows its content in the same frame.
    if (workspace.side_panel_tab == SidePanelTab::Animation) {
        // The preview gets what is left of the panel, from the cursor below the tabs to the far
        // corner less the margin.
        show_animation_preview(ui, {cursor_position(), panel.expand(-panel_margin).max}, workspace.animation_preview,
                               session, editor.document.canvas_view.resize_preview);
        return;
    }
    // Below the tabs the panel scrolls, so that in a short window the glyph editor's grid and buttons stay
    // reachable. The area reaches the panel's bottom edge, where the panel clips: what fits the default window
    // shows whole without a scroll bar.
    sized_scroll_area("glyph-panel-scroll", {0, panel.max.y - cursor_position().y}, ScrollBars::Vertical, [&] {
        if (show_fonts_button(ui, session)) editor.fonts.open_on_document_font(session.document.font);
        const Vec2 room = available_space();
        // show_glyph_palette fills whatever room its area has, so the area's height is what leaves
        // space for the glyph editor below. It is 46 % of the room but at least 120: a room of 500
        // gives 230, and one of 200 gives 120 instead of 92.
        fixed_area("glyph-palette-area", {room.x, std::max(120.0f, 0.46f * room.y)},
                   [&] { show_glyph_palette(ui, session, workspace.glyph_atlas); });
        separator();
        show_glyph_editor(ui, workspace.glyph_editor, editor.new_glyph, session);
    });
}

}  // namespace

// The limit never falls below the minimum, which timeline_panel_height relies on, since std::clamp
// needs its low bound not to exceed its high one. With 200 left, 45 % is only 90 and the limit is
// 150.
float timeline_height_limit(float height_left) { return std::max(min_timeline_height, 0.45f * height_left); }

float timeline_panel_height(float stored, float height_left) {
    // With 600 left the limit is 270, so a stored 400 is shown as 270 and a stored 100 as 150.
    return std::clamp(stored, min_timeline_height, timeline_height_limit(height_left));
}

bool canvas_editable(const Workspace& workspace) {
    return !workspace.canvas_size_form.open && !workspace.timeline.playback.playing;
}

// Works inwards from the window's edges: the two bars and the timeline take the full width, then
// the columns share the height between the top bar and the timeline. Each rect is built from its
// neighbour's edge, so they meet without gaps, and the order of the assignments matters.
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
    // In a narrow window the glyph panel's left edge passes the colour column's right edge, and
    // the max then gives a width of 0 instead of a negative one. In a root 400 wide starting at 0,
    // the colours end at 212 and the glyphs begin at 120, so the central area is empty at 212.
    rects.central = {{rects.colors.max.x, top}, {std::max(rects.colors.max.x, rects.glyphs.min.x), bottom}};
    return rects;
}

std::optional<Command> show_main_layout(UiContext& ui, const Rect& root, Editor& editor, Workspace& workspace,
                                        std::optional<std::string_view> message) {
    CommandSlot slot;
    // Playback moves on before any panel is built, so the panels start from the session as the
    // tick left it.
    workspace.timeline.playback.tick(editor.document.session, workspace.timeline.playback_change_count,
                                     workspace.timeline.loop_playback, ui.time(), ui.frame());
    const float top_bar_height = std::max(20.0f, icon_button_size + 2 * bar_margin);
    const float status_bar_height = std::max(20.0f, frame_height() + 2 * bar_margin);
    const float height_left = root.height() - top_bar_height - status_bar_height;
    // The stored height is held to the range again each frame, as the window's height may have
    // changed since it was stored.
    const float timeline_height = timeline_panel_height(workspace.timeline_height, height_left);
    const MainLayoutRects rects = main_layout_rects(root, top_bar_height, status_bar_height, timeline_height);

    // A press outside the canvas size menu closes it inside the top bar; it must not paint on the canvas too.
    const bool size_menu_was_open = workspace.canvas_size_form.open;
    panel(ui, "top_bar", rects.top_bar, {panel_margin, bar_margin}, PanelEdge::Bottom, [&] {
        show_top_bar(ui, slot, editor.title_name(), editor.document.canvas_target(), workspace.canvas_size_form);
    });
    panel(ui, "status_bar", rects.status_bar, {panel_margin, bar_margin}, PanelEdge::Top, [&] {
        align_text_to_frame();
        const EditorDocument& document = editor.document;
        show_status_bar(ui, document.session, document.crop_notice, document.canvas_view.hovered_cell, message);
    });
    // Starts as the height already in use, so the stored one changes only when the edge is dragged
    // or the range no longer allows it.
    float shown_height = timeline_height;
    panel(ui, "timeline", rects.timeline, {panel_margin, panel_margin}, PanelEdge::Top, [&] {
        shown_height = drag_timeline_edge(ui, rects.timeline, timeline_height);
        show_timeline_panel(ui, editor.document.session, workspace.timeline);
    });
    // The rects of this frame are already fixed, so a drag shows from the next frame on. Clamping
    // before the store keeps a drag past the limit from piling up height that would have to be
    // dragged back first. It also means that a shortened window lowers the stored height itself,
    // which does not grow back with the window.
    workspace.timeline_height = timeline_panel_height(shown_height, height_left);
    // The two narrow columns keep their side margins inside their scroll areas, whose bars stand in the right
    // margin: a short window scrolls them without taking width from the buttons or the palette.
    panel(ui, "tools", rects.tools, {0, panel_margin}, PanelEdge::None, [&] {
        // The side margin is half of what the icon button leaves free of the column's width, which
        // centres the button.
        margin_scroll_area(ui, "tools-scroll", (tools_panel_width - icon_button_size) / 2, ScrollBarLook{},
                           [&] { show_tools_panel(ui, keyboard_in_page(), editor.document.session, slot); });
    });
    panel(ui, "colors", rects.colors, {0, panel_margin}, PanelEdge::None, [&] {
        Session& session = editor.document.session;
        // The colour column places the swap button, while the callback ties it to this frame's
        // slot. It captures by reference, so it must not be kept beyond this call.
        const SwapButton swap{icon_button_size, [&] { command_button(ui, slot, session, Command::SwapColors); }};
        show_color_column(ui, session, workspace.color_column, workspace.glyph_atlas, swap,
                          editor.keyboard_for_page(ui));
    });
    panel(ui, "glyphs", rects.glyphs, {panel_margin, panel_margin}, PanelEdge::Left,
          [&] { host_glyphs_panel(ui, editor, workspace, rects.glyphs); });
    // Read by the canvas textures below.
    workspace.canvas_view_state.onion_skin_visible =
        workspace.timeline.onion_skin && !workspace.timeline.playback.playing;
    panel(ui, "central", rects.central, {0, 0}, PanelEdge::None, [&] {
        const float bar_bottom = host_canvas_bar(ui, editor, workspace, rects.central);
        // The canvas begins where the bar ended, and that edge may move when the bar's content
        // changes, so it is taken from the bar each frame.
        const Rect canvas_area{{rects.central.min.x, bar_bottom}, rects.central.max};
        // The remembered flag covers the frame in which the menu closes, when canvas_editable
        // alone could already say yes.
        show_canvas(ui, canvas_area, editor.document.canvas_target(), workspace.canvas_view_state,
                    canvas_editable(workspace) && !size_menu_was_open);
    });
    return slot.command;
}

}  // namespace vorlatine
