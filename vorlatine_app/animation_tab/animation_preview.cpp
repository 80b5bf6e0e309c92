/*
 * Draws the Animation tab: two labels, then a scroll area with the current frame over a
 * checkerboard, reduced by a whole-number factor. show_animation_preview stores the picture size
 * and factor in AnimationTabState on each call, and the label, the placement and the painting read
 * them from there, so set_preview_scale has to run before the others. Layout is in points, and
 * multiplying by pixels_per_point gives device pixels.
 */
#include "vorlatine_app/animation_tab/animation_preview.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <fmt/format.h>

#include "vorlatine_app/canvas/textures.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"

namespace vorlatine {

namespace {

constexpr float preview_checker_side = 8.0f;

float snap(float points, float pixels_per_point) { return std::round(points * pixels_per_point) / pixels_per_point; }

void paint_preview_checkerboard(const Painter& painter, const Rect& image) {
    const Rect visible = image.intersect(painter.clip_rect());
    if (visible.is_empty()) return;
    // Squares are counted from the coordinate origin, not from the picture's corner, and only
    // those touching the visible part are visited. A visible range of 20 to 50 points gives
    // squares 2 to 6, with the first cut to 20..24 and the last to 48..50.
    const auto first_i = static_cast<long>(std::floor(visible.min.x / preview_checker_side));
    const auto first_j = static_cast<long>(std::floor(visible.min.y / preview_checker_side));
    const auto end_i = static_cast<long>(std::ceil(visible.max.x / preview_checker_side));
    const auto end_j = static_cast<long>(std::ceil(visible.max.y / preview_checker_side));
    for (long j = first_j; j < end_j; ++j) {
        for (long i = first_i; i < end_i; ++i) {
            const Vec2 at{static_cast<float>(i) * preview_checker_side, static_cast<float>(j) * preview_checker_side};
            const Rect square = Rect::from_size(at, preview_checker_side, preview_checker_side).intersect(visible);
            if (square.is_empty()) continue;
            // Compared with 0 rather than 1 because the remainder of a negative odd sum is -1.
            painter.rect_filled(square, 0, (i + j) % 2 != 0 ? colors::raised_fill : colors::dark_fill);
        }
    }
}

}  // namespace

std::string preview_scale_label(std::uint32_t factor) { return fmt::format("1:{} pixels · scroll to inspect", factor); }

std::uint32_t reduced_side(std::uint32_t full, std::uint32_t factor) {
    // The sum is made in 64 bits because it can pass the 32-bit limit. 1001 pixels at factor 4
    // give 1004 / 4 = 251, so a partly filled last pixel still counts. The factor must not be 0.
    return static_cast<std::uint32_t>((std::uint64_t{full} + factor - 1) / factor);
}

void set_preview_scale(AnimationTabState& preview, const Document& document,
                       const std::optional<ResizePreview>& resize_preview, std::uint32_t max_side) {
    // The scale keeps the whole picture within the largest texture a store could hold for it, as a picture of
    // the whole frame would be.
    preview.square_cells = square_flag(document, resize_preview);
    std::tie(preview.width, preview.height) = full_image_size(document, preview.square_cells);
    preview.factor = reduction_factor(preview.width, preview.height, std::max(max_side, 1u));
}

PicturePlacement preview_placement(const AnimationTabState& preview, Vec2 corner, const Rect& visible,
                                   float pixels_per_point) {
    // Exactly factor picture pixels to a device pixel, so that a texel lands on a device pixel of its own.
    const float scale = 1.0f / (float(preview.factor) * pixels_per_point);
    // The size is not rounded up here: a width of 1001 at factor 4 covers 250.25 device pixels,
    // while the scroll area reserves 251.
    return {Rect::from_size(corner, float(preview.width) * scale, float(preview.height) * scale), visible,
            1.0f / float(preview.factor)};
}

void show_animation_preview(UiContext& ui, const Rect& area, AnimationTabState& preview, Session& session,
                            const std::optional<ResizePreview>& resize_preview) {
    set_preview_scale(preview, session.document, resize_preview, ui.textures().max_side());
    set_cursor_position(area.min);
    strong_label(ui, "Preview");
    weak_label(ui, preview_scale_label(preview.factor));
    if (!current_frame_renderable(session)) {
        release_visible_pictures(preview.pictures, ui.textures(), session);
        label(ui, "This canvas cannot be displayed. It can still be saved.");
        return;
    }
    const Vec2 at = cursor_position();
    // The labels may have used up the area, so each side is kept at 1 point or more.
    const Vec2 size{std::max(area.max.x - at.x, 1.0f), std::max(area.max.y - at.y, 1.0f)};
    sized_scroll_area("animation-preview-scroll", size, ScrollBars::Both,
                      [&] { paint_preview_frame(ui, preview, session); });
}

void paint_preview_frame(UiContext& ui, AnimationTabState& preview, Session& session) {
    const float pixels_per_point = ui.pixels_per_point();
    const Vec2 size{static_cast<float>(reduced_side(preview.width, preview.factor)) / pixels_per_point,
                    static_cast<float>(reduced_side(preview.height, preview.factor)) / pixels_per_point};
    const Response response = sense_area(ui, "Animation preview", size, false);
    // Scrolling can leave the area between device pixels. The checkerboard and the picture share
    // this one snapped corner, so they stay aligned.
    const Vec2 corner{snap(response.rect.min.x, pixels_per_point), snap(response.rect.min.y, pixels_per_point)};
    const Painter painter = ui.painter();
    paint_preview_checkerboard(painter, Rect::from_size(corner, size.x, size.y));
    const PicturePlacement placement = preview_placement(preview, corner, painter.clip_rect(), pixels_per_point);
    // The checkerboard is already painted, so when the update returns false it is all that shows.
    if (!update_visible_pictures(preview.pictures, false, ui.textures(), session, preview.square_cells, placement))
        return;
    paint_visible_pictures(painter, preview.pictures, placement.image);
}

}  // namespace vorlatine
