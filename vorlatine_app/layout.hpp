#pragma once
// The main window: the top bar, the status bar, the timeline, the tools,
// colours and glyphs panels and the central canvas area, placed once a frame.
#include <optional>
#include <string>

#include "vorlatine_app/commands.hpp"
#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_app/workspace.hpp"

namespace vorlatine {

class Editor;

inline constexpr float min_bar_height = 20.0f;
inline constexpr float min_timeline_height = 150.0f;
// Of the height the top and status bars leave.
inline constexpr float max_timeline_share = 0.45f;
inline constexpr float tools_panel_width = 48.0f;
inline constexpr float colors_panel_width = 164.0f;
inline constexpr float glyphs_panel_width = 280.0f;

struct MainLayoutRects {
    Rect top_bar;
    Rect status_bar;
    Rect timeline;
    Rect tools;
    Rect colors;
    Rect glyphs;
    Rect canvas;
};

// Where the panels go in a window of that size: the timeline between 150 and
// 0.45 of the height the bars leave (at least 150), the side panels at their
// fixed widths, the canvas in what remains.
MainLayoutRects main_layout_rects(Vec2 window, float bar_height, float timeline_height);

// Lays out the window for one frame; `message` is the automatic backup's
// error, shown in the status bar. The timeline's height as shown is kept in
// the workspace. Returns the command a bar or panel button asks for.
std::optional<Command> show_main_layout(UiContext& ui, Editor& editor, Workspace& workspace,
                                        const std::optional<std::string>& message);

}  // namespace vorlatine
