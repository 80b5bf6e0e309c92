/*
 * Collects outline commands in call order and grows a bounding box with each one. All the public
 * callbacks go through record(), so the cap and the box are kept in one place.
 */
#include "vorlatine_io/import_font/outline.hpp"

#include <algorithm>

namespace vorlatine {

void OutlineRecorder::record(OutlineKind kind, std::array<float, 6> coords) {
    if (commands_.size() >= max_glyph_commands) {
        overflow_ = true;
        return;
    }
    commands_.push_back({kind, coords});
    // Control points widen the box too; a curve never leaves the hull of its points, so the box
    // holds the whole curve.
    for (std::size_t i = 0; i < point_count(kind); ++i) {
        const float x = coords[2 * i];
        const float y = coords[2 * i + 1];
        if (!bounds_) {
            bounds_ = OutlineBox{x, y, x, y};
            continue;
        }
        bounds_->x_min = std::min(bounds_->x_min, x);
        bounds_->y_min = std::min(bounds_->y_min, y);
        bounds_->x_max = std::max(bounds_->x_max, x);
        bounds_->y_max = std::max(bounds_->y_max, y);
    }
}

void OutlineRecorder::move_to(float x, float y) { record(OutlineKind::Move, {x, y}); }

void OutlineRecorder::line_to(float x, float y) { record(OutlineKind::Line, {x, y}); }

void OutlineRecorder::quad_to(float x1, float y1, float x, float y) { record(OutlineKind::Quadratic, {x1, y1, x, y}); }

void OutlineRecorder::curve_to(float x1, float y1, float x2, float y2, float x, float y) {
    record(OutlineKind::Cubic, {x1, y1, x2, y2, x, y});
}

// Counts towards the cap but carries no point, so the box stays as it was.
void OutlineRecorder::close() { record(OutlineKind::Close, {}); }

}  // namespace vorlatine
