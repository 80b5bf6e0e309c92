/*
 * Keeps the zoom and pan of the canvas view and works out from them where the image lies on
 * screen. navigate_canvas runs once per frame and calls most of the other functions; each stage
 * reads the zoom and pan that the earlier ones left in the shared CanvasView, so the order
 * matters. Zoom changes pass through snap_zoom or fit_level, which keep the value on a level. Pan
 * is measured in points from the centre of the area, so a zoom change has to rescale it.
 */
#include "vorlatine_app/canvas/navigation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "vorlatine_app/ui/saturate.hpp"

namespace vorlatine {

float snap_zoom(float zoom) {
    // Not a number falls through every comparison to the smallest level.
    const float z = std::clamp(zoom, min_zoom, max_zoom);
    // The limits are the midpoints between levels, and a value on a midpoint goes up: 0.375 gives
    // 0.5, 0.75 gives 1 and 2.5 gives 3.
    if (z >= 1.0f) return std::round(z);
    if (z >= 0.75f) return 1.0f;
    if (z >= 0.375f) return 0.5f;
    return 0.25f;
}

float zoom_in_step(float level) { return level < 1.0f ? 2.0f * level : std::min(level + 1.0f, max_zoom); }

// Mirrors zoom_in_step: 2 goes to 1, then 0.5, then 0.25, where the lower bound holds it.
float zoom_out_step(float level) { return level > 1.0f ? level - 1.0f : std::max(level / 2.0f, min_zoom); }

void step_zoom(CanvasView& view, bool zoom_in) {
    const float old_zoom = view.zoom;
    const float level = snap_zoom(old_zoom);
    const float next = snap_zoom(std::clamp(zoom_in ? zoom_in_step(level) : zoom_out_step(level), min_zoom, max_zoom));
    // An old zoom that is no level at all gives no ratio: scaling by it would
    // make the pan not a number (or flip it), so the pan stays.
    if (std::isfinite(old_zoom) && old_zoom > 0.0f) {
        // The ratio is taken from the unsnapped old zoom, because that is the scale the present
        // pan belongs to. From 2 to 3 a pan of 10 becomes 15.
        const float ratio = next / old_zoom;
        view.pan.first *= ratio;
        view.pan.second *= ratio;
    }
    view.zoom = next;
}

// Rounds down, unlike snap_zoom, so the image does not outgrow the area: 3.9 gives 3 and 0.9 gives
// 0.5. Below 0.25 there is no smaller level, so a very large image still overflows.
float fit_level(float z) {
    if (z >= 1.0f) return std::min(std::floor(z), max_zoom);
    return z < 0.5f ? 0.25f : 0.5f;
}

void fit_to_window(CanvasView& view, Vec2 area_size, float pixels_per_point, Vec2 image_pixels,
                   std::uint64_t frame_number) {
    // The very first frame has no settled window size yet.
    if (!view.fit_requested || frame_number == 0) return;
    // The area is turned into device pixels because zoom counts those per image pixel; the tighter
    // axis decides. An area 828 points wide at 2 pixels per point gives a 400 pixel image (828 -
    // 28) * 2 / 400 = 4.
    const float z = std::min((area_size.x - 2 * fit_margin) * pixels_per_point / image_pixels.x,
                             (area_size.y - 2 * fit_margin) * pixels_per_point / image_pixels.y);
    view.zoom = fit_level(z);
    view.pan = {0.0f, 0.0f};
    // Cleared only after a fit has been done, so a request made before frame 1 stays pending.
    view.fit_requested = false;
}

std::vector<WheelDelta> wheel_deltas(const InputEvents& events) {
    std::vector<WheelDelta> deltas;
    for (const InputEvent& event : events) {
        if (const auto* wheel = std::get_if<WheelEvent>(&event)) deltas.push_back({wheel->y, WheelUnit::Lines});
    }
    return deltas;
}

namespace {

std::int64_t saturating_sum(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of b tells which
    // end to stop at.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

}  // namespace

std::int64_t wheel_steps(float& remainder, std::span<const WheelDelta> deltas) {
    std::int64_t steps = 0;
    for (const WheelDelta& wheel : deltas) {
        float d = wheel.delta;
        if (d == 0.0f || !std::isfinite(d)) continue;
        // Lines and pages count alike. A delta of 1.5 adds one step at once and puts 0.5 * 50 = 25
        // points into the remainder; a second one brings the remainder to 50, which makes a
        // further step.
        if (wheel.unit != WheelUnit::Points) {
            // One notch of one line is one step; its fraction joins the smooth scrolling.
            const float whole = std::trunc(d);
            steps = saturating_sum(steps, saturate_cast<std::int64_t>(whole));
            d = (d - whole) * wheel_step_points;
        }
        remainder += d;
        const std::int64_t n = saturate_cast<std::int64_t>(remainder / wheel_step_points);
        steps = saturating_sum(steps, n);
        remainder -= static_cast<float>(n) * wheel_step_points;
        // Infinity or not a number would survive every later addition and block smooth scrolling
        // for good.
        if (!std::isfinite(remainder)) remainder = 0.0f;
    }
    return steps;
}

float zoom_by_steps(float zoom, std::int64_t steps) {
    float z = zoom;
    // At most a few dozen levels lie between the ends, so a huge count stops early.
    for (std::int64_t i = 0; i != steps; i += steps > 0 ? 1 : -1) {
        const float level = snap_zoom(z);
        const float next = steps > 0 ? zoom_in_step(level) : zoom_out_step(level);
        // The level no longer moves at 0.25 or 32, so the remaining steps cannot change anything.
        if (next == z) break;
        z = next;
    }
    // Matters when steps is 0: the loop never runs and the zoom may not be a level yet.
    return snap_zoom(z);
}

void zoom_about(CanvasView& view, float new_zoom, Vec2 pointer_offset) {
    // As with the Zoom commands, a zoom that is no level gives no ratio.
    if (!std::isfinite(view.zoom) || view.zoom <= 0.0f) {
        view.zoom = new_zoom;
        return;
    }
    // The pointer's distance from the image centre grows by the ratio. With the pointer at 100,
    // pan 20 and zoom going from 1 to 2, the pan becomes 100 - 80 * 2 = -60, so the distance goes
    // from 80 to 160.
    const float ratio = new_zoom / view.zoom;
    view.pan.first = pointer_offset.x - (pointer_offset.x - view.pan.first) * ratio;
    view.pan.second = pointer_offset.y - (pointer_offset.y - view.pan.second) * ratio;
    view.zoom = new_zoom;
}

bool frame_pans(const PanInput& input) {
    return input.dragged && (input.middle_down || (input.space_down && !input.typing && input.primary_down));
}

Vec2 image_size_points(Vec2 image_pixels, float zoom, float pixels_per_point) {
    return {image_pixels.x * zoom / pixels_per_point, image_pixels.y * zoom / pixels_per_point};
}

void clamp_pan(CanvasView& view, Vec2 area_size, Vec2 image_points) {
    const auto clamp_axis = [](float pan, float area, float image) {
        // At the limit the image's near edge lies pan_keep inside the area's edge. Area 800 and
        // image 200 give 468: the image then starts at 368 and the area ends at 400. The lower
        // bound of 0 keeps the clamp's range from inverting.
        const float limit = std::max(0.0f, (area + image) / 2 - pan_keep);
        return std::clamp(pan, -limit, limit);
    };
    view.pan.first = clamp_axis(view.pan.first, area_size.x, image_points.x);
    view.pan.second = clamp_axis(view.pan.second, area_size.y, image_points.y);
}

Rect image_rect(const Rect& area, std::pair<float, float> pan, Vec2 image_points, float pixels_per_point) {
    const Vec2 centre = area.center();
    // Rounds in device pixels and converts back: at 1.5 pixels per point, 10.3 points is 15.45
    // pixels, which becomes 15 pixels or 10 points. Only the corner is rounded, not the size.
    const float left = std::round((centre.x + pan.first - image_points.x / 2) * pixels_per_point) / pixels_per_point;
    const float top = std::round((centre.y + pan.second - image_points.y / 2) * pixels_per_point) / pixels_per_point;
    return Rect::from_size({left, top}, image_points.x, image_points.y);
}

Vec2 cell_size(const Rect& image, std::uint32_t columns, std::uint32_t rows) {
    return {image.width() / static_cast<float>(columns), image.height() / static_cast<float>(rows)};
}

HoveredCell cell_at(const Rect& image, Vec2 cell, Vec2 position) {
    // Floor, not truncation, keeps positions just before the image out of cell 0: 3 points to the
    // left with cells 8 wide gives column -1.
    return {saturate_cast<std::int32_t>(std::floor((position.x - image.min.x) / cell.x)),
            saturate_cast<std::int32_t>(std::floor((position.y - image.min.y) / cell.y))};
}

CanvasPlacement navigate_canvas(CanvasView& view, const NavigationInput& input) {
    const Vec2 area_size{input.area.width(), input.area.height()};
    fit_to_window(view, area_size, input.pixels_per_point, input.image_pixels, input.frame_number);

    if (input.hovered && input.pointer) {
        // Reached only with the pointer over the area, so scrolling elsewhere neither zooms nor
        // adds to the remainder.
        const std::int64_t steps = wheel_steps(view.wheel_remainder, input.wheel);
        if (steps != 0) {
            const Vec2 centre = input.area.center();
            zoom_about(view, zoom_by_steps(view.zoom, steps),
                       {input.pointer->x - centre.x, input.pointer->y - centre.y});
        }
    }

    CanvasPlacement placement;
    placement.pans = frame_pans(input.pan);
    if (placement.pans) {
        view.pan.first += input.pointer_delta.x;
        view.pan.second += input.pointer_delta.y;
    }

    const Vec2 image_points = image_size_points(input.image_pixels, view.zoom, input.pixels_per_point);
    // Runs after fit, zoom and pan, so the limit covers them all, and with the final image size,
    // on which it depends. The limited pan is stored in the view for the next frame.
    clamp_pan(view, area_size, image_points);
    placement.image = image_rect(input.area, view.pan, image_points, input.pixels_per_point);
    placement.cell = cell_size(placement.image, input.columns, input.rows);

    // Cleared first, so no stale cell remains once the pointer leaves the area.
    view.hovered_cell = std::nullopt;
    if (input.hovered && input.pointer) view.hovered_cell = cell_at(placement.image, placement.cell, *input.pointer);
    return placement;
}

}  // namespace vorlatine
