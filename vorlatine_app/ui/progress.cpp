/*
 * Draws a turning arc for work of unknown length and a bar for a known fraction. The spinner keeps
 * no state: its angle comes from the context's time.
 */
#include "vorlatine_app/ui/progress.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/placement.hpp"

namespace vorlatine {

void spinner(UiContext& ui) {
    const float size = frame_height();
    const Vec2 at = cursor_position();
    spacer({size, size});
    const Vec2 center{at.x + size / 2, at.y + size / 2};
    // Leaves room for the stroke, which reaches 1 point beyond this radius.
    const float radius = size / 2 - 2;
    // Three quarters of a circle, one turn a second.
    const double start = std::fmod(ui.time(), 1.0) * 2 * std::numbers::pi;
    // 25 points make 24 steps of 11.25 degrees, 270 in all.
    std::array<Vec2, 25> points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double angle = start + 1.5 * std::numbers::pi * static_cast<double>(i) / (points.size() - 1);
        points[i] = {center.x + radius * static_cast<float>(std::cos(angle)),
                     center.y + radius * static_cast<float>(std::sin(angle))};
    }
    ui.painter().polyline(points, {2, colors::text});
    // Asks for the next frame itself, so that the arc keeps turning without input.
    ui.request_repaint_after(1.0 / 30);
}

void progress_bar(UiContext& ui, float fraction, float width) {
    // NaN fails both comparisons and becomes an empty bar.
    const float held = fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0f;
    ImGui::ProgressBar(held, ImVec2(width, 0), "");
    ui.report_last_item("Progress");
}

}  // namespace vorlatine
