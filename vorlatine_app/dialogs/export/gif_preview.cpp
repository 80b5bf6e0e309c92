/*
 * Draws the GIF player in the export dialog and feeds its buttons back into it. show_gif_player
 * drives one frame: it advances the clock, shows the controls, restarts if asked, schedules the
 * next repaint and then draws the current frame in a scroll area. The controls edit the player
 * through references, so the steps after them already see the new state. Any decoding error goes
 * through fail, which ends the playback for that frame.
 */
#include "vorlatine_app/dialogs/export/gif_preview.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "vorlatine_app/canvas/overlay.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"

namespace vorlatine {

void show_gif_preview_controls(UiContext& ui, GifPlaybackState state, bool& restart, double now) {
    const bool stopped = state.paused || state.ended;
    if (button(ui, stopped ? "Play" : "Pause")) {
        // Tested before paused, because a GIF that has ended has no next frame to go on to and
        // needs a new decoder.
        if (state.ended) {
            restart = true;
        } else if (state.paused) {
            state.paused = false;
            // The frame keeps the rest of its time.
            if (state.deadline) *state.deadline += now - state.paused_at;
        } else {
            state.paused = true;
            state.paused_at = now;
        }
    }
    same_line();
    if (button(ui, "Restart")) {
        state.ended = false;
        state.paused = false;
        state.deadline.reset();
        restart = true;
    }
    same_line();
    checkbox(ui, "1:1", state.one_to_one);
}

void show_gif_preview(UiContext& ui, const GifPreviewImage& image, std::optional<TextureId>& texture, bool one_to_one,
                      std::optional<TextureSource>& source, bool& needs_upload, const Rect& visible) {
    const float f = image.factor;
    const Vec2 size{std::max(1.0f, static_cast<float>(image.width) * f),
                    std::max(1.0f, static_cast<float>(image.height) * f)};
    const Rect allocated = sense_area(ui, "GIF preview", size, false).rect;
    const TextureSource wanted = gif_texture_source(image.width, image.height, f, one_to_one, visible,
                                                    ui.max_texture_side(), ui.pixels_per_point());
    // Uploads only for a new frame, a changed region or size, or a missing texture. Scrolling at
    // 1:1 changes the region, while a fitted image keeps the same source wherever it is scrolled.
    if (needs_upload || source != wanted || !texture) {
        const RenderedImage sampled = sample_gif_region(image.canvas, wanted);
        if (texture) {
            ui.textures().replace(*texture, sampled);
        } else {
            texture = ui.textures().create("gif-preview", sampled, {TextureFilter::Nearest, TextureFilter::Nearest});
        }
        source = wanted;
        needs_upload = false;
    }
    // The texture may hold just a part of the image, so it is placed where that part belongs: a
    // region starting at column 20 with factor 0.5 begins 10 points into the area.
    const Rect shown = Rect::from_size(
        {allocated.min.x + static_cast<float>(wanted.x) * f, allocated.min.y + static_cast<float>(wanted.y) * f},
        static_cast<float>(wanted.width) * f, static_cast<float>(wanted.height) * f);
    const Painter painter = ui.painter().with_clip(shown);
    paint_checkerboard(painter, shown);
    if (texture) painter.image(*texture, shown, Rect{{0, 0}, {1, 1}}, Color32::rgb(255, 255, 255));
}

namespace {

// True means that the step failed and the player is destroyed. References into gif.player dangle
// from then on, so the caller must return at once.
bool fail(GifExportState& gif, TextureStore& textures, std::expected<void, std::string> step) {
    if (step) return false;
    gif.message = std::move(step.error());
    gif.drop_player(textures);
    return true;
}

}  // namespace

void show_gif_player(UiContext& ui, GifExportState& gif) {
    GifPlayer& player = *gif.player;
    const double now = ui.time();
    if (fail(gif, ui.textures(), advance_gif_clock(player, now))) return;
    bool restart = false;
    show_gif_preview_controls(ui, {player.deadline, player.paused, player.paused_at, player.one_to_one, player.ended},
                              restart, now);
    if (restart && fail(gif, ui.textures(), restart_gif_player(player))) return;
    // Comes after the controls and the restart, both of which can unset the deadline; this call
    // then starts the clock again.
    if (const auto wait = gif_repaint_delay(player, now)) ui.request_repaint_after(*wait);
    if (!player.texture) player.needs_upload = true;

    const PreviewFrame frame = player.decoder.frame();
    const float room = std::min(gif_preview_width, std::max(1.0f, available_space().x));
    const GifPreviewImage image{
        frame.width, frame.height,
        gif_display_factor(frame.width, frame.height, room, player.one_to_one, ui.pixels_per_point()), frame};
    // Must match the size that show_gif_preview allocates, or the scroll range would not fit the
    // drawn image.
    const Vec2 content{std::max(1.0f, static_cast<float>(frame.width) * image.factor),
                       std::max(1.0f, static_cast<float>(frame.height) * image.factor)};
    const Vec2 size = content_fitted_size(content, {room, gif_preview_height}, {64, 64});
    viewport_scroll_area("gif-export-preview", content, size, false, [&](const Rect& visible) {
        show_gif_preview(ui, image, player.texture, player.one_to_one, player.texture_source, player.needs_upload,
                         visible);
    });
    label(ui, fmt::format("{} bytes", player.bytes->size()));
    weak_label(ui, "Exact pixels \u00b7 lossless optimization");
    if (player.timing_adjusted) label(ui, "Timing adjusted to GIF's 10 ms steps (minimum 20 ms).");
}

}  // namespace vorlatine
