/*
 * Keeps a texture of the session's current frame and draws it over a checkerboard in a scroll
 * area. Each frame the texture is brought up to date first, so the label and the drawn size use
 * the factor it was built with. The CanvasTexture carries the state between frames: the texture
 * and the cell shape, size and factor it was built for. While these match, only the changed region
 * is written; otherwise the texture is made anew.
 */
#include "vorlatine_app/window/animation_preview.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "vorlatine_app/canvas/textures.hpp"
#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/cursor.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/scroll_area.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

namespace {

// The preview shows image pixels exactly, unlike the smoothed canvas.
constexpr TextureOptions preview_options{TextureFilter::Nearest, TextureFilter::Nearest, false};
// In points, not device pixels.
constexpr float checker_side = 8.0f;

// Frees the old texture even when rendering or creation fails. The preview then has no texture,
// which makes update_animation_preview() try again in the next frame.
void rebuild(CanvasTexture& preview, TextureStore& store, const Session& session, bool square, std::uint32_t factor) {
    const auto update =
        render_texture_update(session.document, square, session.current_frame, ChangedRegion::all(), factor);
    std::optional<TextureId> created;
    if (update) {
        if (const auto* whole = std::get_if<TextureUpdate::Whole>(&update->value)) {
            created = store.create("animation-preview", whole->image, preview_options);
        }
    }
    if (preview.texture) store.free(*preview.texture);
    preview.texture = created;
}

// Needs an existing texture. A refused patch ends the loop with the earlier ones already written,
// so on false the caller must have the whole picture redrawn.
bool apply(const CanvasTexture& preview, TextureStore& store, const TextureUpdate& update) {
    if (const auto* whole = std::get_if<TextureUpdate::Whole>(&update.value)) {
        return store.replace(*preview.texture, whole->image);
    }
    if (const auto* patch = std::get_if<TexturePatch>(&update.value)) {
        return store.write(*preview.texture, patch->x, patch->y, patch->image);
    }
    if (const auto* patches = std::get_if<TextureUpdate::Patches>(&update.value)) {
        for (const TexturePatch& each : *patches) {
            if (!store.write(*preview.texture, each.x, each.y, each.image)) return false;
        }
    }
    return true;
}

// Rounds to a whole device pixel: 10.3 points at 1.5 pixels per point are 15.45 pixels, rounded to
// 15, which is 10 points.
float snap(float points, float pixels_per_point) { return std::round(points * pixels_per_point) / pixels_per_point; }

// Squares are counted from the screen's origin, not the image's corner, so the pattern stands
// still while the image scrolls. Only squares in the visible part are visited, which keeps the
// cost independent of the image's size.
void paint_checkerboard(const Painter& painter, const Rect& image) {
    const Rect visible = image.intersect(painter.clip_rect());
    if (visible.is_empty()) return;
    // Rounded outwards to cover partly visible squares: x from 20 to 50 gives columns 2 to 6, with
    // 7 as the end.
    const auto first_i = static_cast<long>(std::floor(visible.min.x / checker_side));
    const auto first_j = static_cast<long>(std::floor(visible.min.y / checker_side));
    const auto end_i = static_cast<long>(std::ceil(visible.max.x / checker_side));
    const auto end_j = static_cast<long>(std::ceil(visible.max.y / checker_side));
    for (long j = first_j; j < end_j; ++j) {
        for (long i = first_i; i < end_i; ++i) {
            const Vec2 at{static_cast<float>(i) * checker_side, static_cast<float>(j) * checker_side};
            const Rect square = Rect::from_size(at, checker_side, checker_side).intersect(visible);
            if (square.is_empty()) continue;
            // Compared with 0, not 1, because the remainder is -1 for odd sums left of or above
            // the origin.
            painter.rect_filled(square, 0, (i + j) % 2 != 0 ? colors::raised_fill : colors::dark_fill);
        }
    }
}

}  // namespace

void update_animation_preview(CanvasTexture& preview, TextureStore& store, Session& session,
                              const std::optional<ResizePreview>& resize_preview) {
    const ChangedRegion region = take_region_slot(session.region_slots, preview_region_slot);
    const bool square = square_flag(session.document, resize_preview);
    const auto [width, height] = full_image_size(session.document, square);
    // The limit passed on is at least 1, even for a store that reports 0.
    const std::uint32_t factor = reduction_factor(width, height, std::max(store.max_side(), 1u));

    const bool built_for = preview.texture && preview.square_cells == square && preview.factor == factor &&
                           preview.width == width && preview.height == height;
    if (!built_for || region.kind == ChangedRegion::Kind::All) {
        // Recorded before the rebuild and kept even if it fails, since the label reads the factor
        // without a texture too.
        preview.square_cells = square;
        preview.factor = factor;
        preview.width = width;
        preview.height = height;
        rebuild(preview, store, session, square, factor);
        return;
    }
    const auto update = render_texture_update(session.document, square, session.current_frame, region, factor);
    // The region was already taken from the slot, so a failure must put All there or the change
    // would be lost.
    if (!update || !apply(preview, store, *update)) {
        session.region_slots[preview_region_slot] = ChangedRegion::all();
    }
}

std::string preview_scale_label(std::uint32_t factor) { return fmt::format("1:{} pixels · scroll to inspect", factor); }

std::uint32_t reduced_side(std::uint32_t full, std::uint32_t factor) {
    // Adding factor - 1 rounds up: 4097 by 2 gives 4098 / 2 = 2049. The sum is 64-bit so that it
    // cannot wrap; the factor must not be 0.
    return static_cast<std::uint32_t>((std::uint64_t{full} + factor - 1) / factor);
}

void show_animation_preview(UiContext& ui, const Rect& area, CanvasTexture& preview, Session& session,
                            const std::optional<ResizePreview>& resize_preview) {
    update_animation_preview(preview, ui.textures(), session, resize_preview);
    set_cursor_screen_pos(area.min);
    plain_text("Preview", colors::text);
    plain_text(preview_scale_label(preview.factor), colors::weak_text);
    if (!preview.texture) {
        plain_text("This canvas cannot be displayed. It can still be saved.", colors::text);
        return;
    }
    const Vec2 at = cursor_screen_pos();
    // At least one point each way, even when the labels have used up the area.
    const Vec2 size{std::max(area.max.x - at.x, 1.0f), std::max(area.max.y - at.y, 1.0f)};
    scroll_area("animation-preview-scroll", size, true, [&] { paint_preview_frame(ui, preview); });
}

void paint_preview_frame(UiContext& ui, const CanvasTexture& preview) {
    if (!preview.texture) return;
    const float pixels_per_point = ui.pixels_per_point();
    // Texture pixels divided by the scale give points: 2049 pixels at 2 per point are 1024.5
    // points, so each texture pixel covers one device pixel.
    const Vec2 size{static_cast<float>(reduced_side(preview.width, preview.factor)) / pixels_per_point,
                    static_cast<float>(reduced_side(preview.height, preview.factor)) / pixels_per_point};
    // Disabled, so it takes no clicks or drags; it reserves the picture's space, which the scroll
    // area needs to know how far to scroll.
    const Response response = sense_area(ui, "Animation preview", size, false);
    // Scrolling can leave the corner between device pixels, where nearest filtering would show
    // uneven pixels.
    const Vec2 corner{snap(response.rect.min.x, pixels_per_point), snap(response.rect.min.y, pixels_per_point)};
    const Rect image = Rect::from_size(corner, size.x, size.y);
    const Painter painter = ui.painter();
    paint_checkerboard(painter, image);
    // Must come before the draw, with the size turned back into device pixels.
    ui.textures().prepare_to_draw(*preview.texture, size.x * pixels_per_point, size.y * pixels_per_point);
    // A white tint leaves the texture's colours unchanged.
    painter.image(*preview.texture, image, Rect{{0, 0}, {1, 1}}, Color32::rgb(255, 255, 255));
}

}  // namespace vorlatine
