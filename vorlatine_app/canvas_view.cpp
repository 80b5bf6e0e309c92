#include "vorlatine_app/canvas_view.hpp"

#include <algorithm>
#include <cmath>

namespace vorlatine {

float snap_zoom(float zoom) {
    // Not a number falls through every comparison to the smallest level.
    const float z = std::clamp(zoom, min_zoom, max_zoom);
    if (z >= 1.0f) return std::round(z);
    if (z >= 0.75f) return 1.0f;
    if (z >= 0.375f) return 0.5f;
    return 0.25f;
}

float zoom_in_step(float level) { return level < 1.0f ? 2.0f * level : std::min(level + 1.0f, max_zoom); }

float zoom_out_step(float level) { return level > 1.0f ? level - 1.0f : std::max(level / 2.0f, min_zoom); }

void step_zoom(CanvasView& view, bool zoom_in) {
    const float old_zoom = view.zoom;
    const float level = snap_zoom(old_zoom);
    const float next = snap_zoom(std::clamp(zoom_in ? zoom_in_step(level) : zoom_out_step(level), min_zoom, max_zoom));
    // An old zoom that is no level at all gives no ratio: scaling by it would
    // make the pan not a number (or flip it), so the pan stays.
    if (std::isfinite(old_zoom) && old_zoom > 0.0f) {
        const float ratio = next / old_zoom;
        view.pan.first *= ratio;
        view.pan.second *= ratio;
    }
    view.zoom = next;
}

}  // namespace vorlatine
