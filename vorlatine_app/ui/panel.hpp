#pragma once
// The main window's panels: each a Dear ImGui window fixed to its rectangle on the darkest ground, with a
// separator line on one edge; and a band whose filled ground is sized to its content after the content is
// drawn, yet lies beneath it.
#include <cstdint>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

enum class PanelEdge : std::uint8_t { None, Top, Bottom, Left };

// True when the panel's content is to be drawn; end_panel follows either way.
bool begin_panel(const char* id, const Rect& rect, Vec2 margin);
void end_panel(UiContext& ui, const Rect& rect, PanelEdge separator, bool shown);

template <class Body>
void panel(UiContext& ui, const char* id, const Rect& rect, Vec2 margin, PanelEdge separator, Body body) {
    const bool shown = begin_panel(id, rect, margin);
    if (shown) body();
    end_panel(ui, rect, separator, shown);
}

// The content goes at `area`'s corner inset by `margin`, clipped to the area, as one group as wide as the area
// less the margins; its ground fills the area's width down to the group's bottom plus the margin. Gives that
// bottom edge.
void begin_filled_band(const Rect& area, Vec2 margin);
float end_filled_band(UiContext& ui, const Rect& area, Vec2 margin, Color32 fill);

template <class Body>
float filled_band(UiContext& ui, const Rect& area, Vec2 margin, Color32 fill, Body body) {
    begin_filled_band(area, margin);
    body();
    return end_filled_band(ui, area, margin, fill);
}

}  // namespace vorlatine
