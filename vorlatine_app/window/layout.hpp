#pragma once
// The editor window built once a frame: top bar, status bar, timeline, tools, colours and glyph panels around
// the central area with the canvas bar and the canvas. Hands at most one command a frame to the shell.
#include <optional>
#include <string_view>

#include "vorlatine_app/editor/commands.hpp"
#include "vorlatine_app/editor/workspace.hpp"
#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

class Editor;
class UiContext;

inline constexpr float min_timeline_height = 150.0f;
inline constexpr float tools_panel_width = 48.0f;
inline constexpr float colors_panel_width = 164.0f;
inline constexpr float glyphs_panel_width = 280.0f;

// The tallest the timeline may be with that much height left between the top and status bars.
float timeline_height_limit(float height_left);
// The height the timeline is shown at: the stored height held to 150 .. the limit.
float timeline_panel_height(float stored, float height_left);

// Canvas edits are barred while the canvas size menu is open or the animation plays.
bool canvas_editable(const Workspace& workspace);

// Where each panel of the window lies this frame.
struct MainLayoutRects {
    Rect top_bar;
    Rect status_bar;
    Rect timeline;
    Rect tools;
    Rect colors;
    Rect glyphs;
    Rect central;
};

MainLayoutRects main_layout_rects(const Rect& root, float top_bar_height, float status_bar_height,
                                  float timeline_height);

// `message` is the last automatic-backup error, shown by the status bar. Writes the shown timeline height back
// into the workspace.
std::optional<Command> show_main_layout(UiContext& ui, const Rect& root, Editor& editor, Workspace& workspace,
                                        std::optional<std::string_view> message);

}  // namespace vorlatine
