#pragma once
// The timeline panel: play and step through the animation, edit the current frame's duration, add, duplicate,
// delete and move frames, add, delete, reorder and rename layers, and a grid of layers by frames in which the
// person picks the current layer, frame or cel and sets each layer's visibility and lock. Document changes go
// through the session, one undo step each; picking a frame or layer is none. Almost every action stops
// playback first.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "vorlatine_app/timeline/timeline_state.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

class UiContext;

// The body of the timeline panel, every frame.
void show_timeline_panel(UiContext& ui, Session& session, TimelineState& state);

// Its pieces in drawing order: three rows of buttons, then the grid in a scroll area.
void show_timeline_header(UiContext& ui, Session& session, TimelineState& state);
void show_frame_buttons(UiContext& ui, Session& session, TimelineState& state);
void show_layer_buttons(UiContext& ui, Session& session, TimelineState& state);
void show_timeline_grid(UiContext& ui, Session& session, TimelineState& state);

// The grid's geometry in points, from the content's top-left corner: the name, "Visible" and "Locked" columns,
// then one column per frame; the header row, then one row per layer from the top layer down.
struct TimelineGridMetrics {
    float name_width = 0;
    float visible_width = 0;
    float locked_width = 0;
    float frame_width = 0;
    float header_height = 0;
    float row_height = 0;
    Vec2 gap;  // between columns and between rows

    float frames_left() const { return name_width + visible_width + locked_width + 3 * gap.x; }
    float frame_left(std::size_t frame) const { return frames_left() + float(frame) * (frame_width + gap.x); }
    float row_top(std::size_t row) const { return header_height + gap.y + float(row) * (row_height + gap.y); }
    Vec2 content_size(std::size_t frames, std::size_t layers) const;
};

// The indexes [first, end) of equal cells of `pitch` points from `start` on that overlap `from` .. `to`.
struct IndexSpan {
    std::size_t first = 0;
    std::size_t end = 0;
    bool operator==(const IndexSpan&) const = default;
};
IndexSpan visible_span(float from, float to, float start, float pitch, std::size_t count);

// Fills the grid: its header row and one row per layer, building only the cells inside `visible`.
void show_timeline_grid_rows(UiContext& ui, Session& session, TimelineState& state, const TimelineGridMetrics& metrics,
                             Vec2 origin, const Rect& visible);

}  // namespace vorlatine
