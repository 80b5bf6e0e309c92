// The timeline's grid of layers by frames. Dear ImGui's tables stop at 64 columns and a document may hold
// thousands of frames, so the grid is laid out here, every column of frames alike, and only the cells in view
// are built.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "vorlatine_app/timeline/playback_clock.hpp"
#include "vorlatine_app/timeline/timeline.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"

namespace vorlatine {

namespace {

inline constexpr float min_column_width = 48;
// A name may run to thousands of characters; past this its button shows only its start, so that the check boxes
// and the cels stay in view.
inline constexpr float max_name_column_width = 240;

std::string frame_label(std::size_t frame, std::uint32_t duration_ms) {
    return fmt::format("Frame {}\n{} ms", frame + 1, duration_ms);
}

std::string cel_label(std::size_t layer, std::size_t frame) {
    return fmt::format("L{} \u00b7 F{}", layer + 1, frame + 1);
}

float checkbox_width(std::string_view text) { return frame_height() + item_spacing().x + layout_text_size(text).x; }

TimelineGridMetrics grid_metrics(const Document& document) {
    const float padding = 2 * frame_padding().x;
    TimelineGridMetrics metrics;
    metrics.gap = item_spacing();
    float names = layout_text_size("Layers / Frames").x;
    for (const Layer& layer : document.layers) names = std::max(names, layout_text_size(layer.name).x + padding);
    metrics.name_width = std::clamp(names, min_column_width, max_name_column_width);
    metrics.visible_width = std::max(min_column_width, checkbox_width("Visible"));
    metrics.locked_width = std::max(min_column_width, checkbox_width("Locked"));
    // Every frame column is as wide as the widest label any of them holds, so a column's place is known without
    // measuring the columns before it. The longest duration is one pass over whole numbers.
    std::uint32_t longest = 0;
    for (const Frame& frame : document.frames) longest = std::max(longest, frame.duration_ms);
    const std::size_t frames = std::max<std::size_t>(document.frames.size(), 1);
    const std::size_t layers = std::max<std::size_t>(document.layers.size(), 1);
    const float header = layout_text_size(frame_label(frames - 1, longest)).x;
    const float cel = layout_text_size(cel_label(layers - 1, frames - 1)).x;
    metrics.frame_width = std::max(min_column_width, std::max(header, cel) + padding);
    metrics.header_height = layout_text_size(frame_label(0, 0)).y + 2 * frame_padding().y;
    metrics.row_height = frame_height();
    return metrics;
}

bool overlaps(float left, float right, const Rect& visible) { return right > visible.min.x && left < visible.max.x; }

void place(Vec2 origin, float x, float y) { set_cursor_position({origin.x + x, origin.y + y}); }

void show_header_row(UiContext& ui, Session& session, TimelineState& state, const TimelineGridMetrics& metrics,
                     Vec2 origin, const Rect& visible, IndexSpan frames) {
    if (metrics.header_height <= visible.min.y) return;
    const IdScope header("header");
    if (overlaps(0, metrics.name_width, visible)) {
        place(origin, frame_padding().x, frame_padding().y);
        label(ui, "Layers / Frames");
    }
    // The two columns of check boxes have no heading.
    for (std::size_t frame = frames.first; frame < frames.end; ++frame) {
        const IdScope key(frame);
        place(origin, metrics.frame_left(frame), 0);
        const std::uint32_t duration = session.document.frames[frame].duration_ms;
        if (selectable(ui, frame_label(frame, duration), frame == session.current_frame,
                       {metrics.frame_width, metrics.header_height})) {
            state.playback.stop();
            switch_to_frame(session, frame);
        }
    }
}

void show_layer_row(UiContext& ui, Session& session, TimelineState& state, const TimelineGridMetrics& metrics,
                    Vec2 origin, const Rect& visible, std::size_t row, IndexSpan frames) {
    const std::size_t layer = session.document.layers.size() - 1 - row;
    // Keyed by index: names repeat and may hold anything.
    const IdScope key(layer);
    const float top = metrics.row_top(row);
    const Layer& shown = session.document.layers[layer];
    if (overlaps(0, metrics.name_width, visible)) {
        place(origin, 0, top);
        if (selectable(ui, shown.name, layer == session.current_layer, {metrics.name_width, metrics.row_height})) {
            state.playback.stop();
            switch_to_layer(session, layer);
            state.layer_rename.reset();
        }
    }
    Layer flags = shown;
    bool flag_changed = false;
    const float visible_left = metrics.name_width + metrics.gap.x;
    if (overlaps(visible_left, visible_left + metrics.visible_width, visible)) {
        place(origin, visible_left, top);
        flag_changed |= checkbox(ui, "Visible", flags.visible);
    }
    const float locked_left = visible_left + metrics.visible_width + metrics.gap.x;
    if (overlaps(locked_left, locked_left + metrics.locked_width, visible)) {
        place(origin, locked_left, top);
        flag_changed |= checkbox(ui, "Locked", flags.locked);
    }
    if (flag_changed) {
        state.layer_rename.reset();
        state.playback.stop();
        switch_to_layer(session, layer);
        // The layer's own name goes with the flags, so only they change and nothing is refused.
        (void)session.set_layer_properties(flags);
    }
    for (std::size_t frame = frames.first; frame < frames.end; ++frame) {
        const IdScope cel_key(frame);
        place(origin, metrics.frame_left(frame), top);
        const bool selected = layer == session.current_layer && frame == session.current_frame;
        if (selectable(ui, cel_label(layer, frame), selected, {metrics.frame_width, metrics.row_height})) {
            state.playback.stop();
            switch_to_layer(session, layer);
            switch_to_frame(session, frame);
            state.layer_rename.reset();
        }
    }
}

}  // namespace

Vec2 TimelineGridMetrics::content_size(std::size_t frames, std::size_t layers) const {
    const float width = frames == 0 ? frames_left() - gap.x : frame_left(frames) - gap.x;
    const float height = layers == 0 ? header_height : row_top(layers) - gap.y;
    return {width, height};
}

IndexSpan visible_span(float from, float to, float start, float pitch, std::size_t count) {
    if (count == 0 || pitch <= 0 || !(to > from)) return {};
    const double first = std::floor((double(from) - start) / pitch);
    const double end = std::ceil((double(to) - start) / pitch);
    const auto clamp_index = [count](double at) {
        return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(count)));
    };
    const IndexSpan span{clamp_index(first), clamp_index(end)};
    return span.first < span.end ? span : IndexSpan{};
}

void show_timeline_grid(UiContext& ui, Session& session, TimelineState& state) {
    const TimelineGridMetrics metrics = grid_metrics(session.document);
    const std::size_t frames = session.document.frames.size();
    const std::size_t layers = session.document.layers.size();
    viewport_scroll_area("timeline-cels", metrics.content_size(frames, layers), {0, 0}, false,
                         [&](const Rect& visible) {
                             const IdScope grid("timeline-grid");
                             show_timeline_grid_rows(ui, session, state, metrics, cursor_position(), visible);
                         });
}

void show_timeline_grid_rows(UiContext& ui, Session& session, TimelineState& state, const TimelineGridMetrics& metrics,
                             Vec2 origin, const Rect& visible) {
    const std::size_t layers = session.document.layers.size();
    const IndexSpan frames = visible_span(visible.min.x, visible.max.x, metrics.frames_left(),
                                          metrics.frame_width + metrics.gap.x, session.document.frames.size());
    show_header_row(ui, session, state, metrics, origin, visible, frames);
    const IndexSpan rows =
        visible_span(visible.min.y, visible.max.y, metrics.row_top(0), metrics.row_height + metrics.gap.y, layers);
    const IdScope layer_rows("layers");
    for (std::size_t row = rows.first; row < rows.end; ++row) {
        // A checkbox may change a layer's flags; the rows below read the document afresh.
        if (row >= session.document.layers.size()) break;
        show_layer_row(ui, session, state, metrics, origin, visible, row, frames);
    }
}

}  // namespace vorlatine
