/*
 * Plays a prepared GIF against a clock in seconds and works out how its frames reach a texture.
 * advance_gif_clock decodes what is due and marks the player for upload, gif_repaint_delay tells
 * when to come back, and both share the deadline, where unset means that the current frame has not
 * begun its time. The remaining functions keep no state: the display factor feeds
 * gif_texture_source, whose region and size sample_gif_region turns into pixels.
 */
#include "vorlatine_app/dialogs/export/gif_player.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorlatine {

namespace {

double delay_seconds(const GifPreview& decoder) { return decoder.frame().delay_ms / 1000.0; }

}  // namespace

GifPlayer::GifPlayer(PreparedGif prepared)
    : bytes(std::move(prepared.bytes)),
      decoder(std::move(prepared.preview)),
      timing_adjusted(prepared.timing_adjusted) {}

void GifPlayer::release_texture(TextureStore& textures) {
    if (texture) textures.free(*texture);
    texture.reset();
    // Cleared together with the texture, so that the record never describes a texture that was
    // freed.
    texture_source.reset();
}

std::expected<void, std::string> advance_gif_clock(GifPlayer& player, double now) {
    if (player.paused || player.ended) return {};
    double due = player.deadline.value_or(now + delay_seconds(player.decoder));
    if (due > now) {
        player.deadline = due;
        return {};
    }
    // Each delay is added to the old deadline and not to now, so late frames cause no drift. With
    // 100 ms frames, a deadline of 1.0 and now at 1.25, three frames are decoded and the deadline
    // becomes 1.3. The frame limit also ends the loop when delays of zero would never move it past
    // now.
    for (int decoded = 0; decoded < max_gif_frames_per_step && due <= now; ++decoded) {
        auto next = player.decoder.next_frame();
        if (!next) return std::unexpected(next.error().message());
        if (!*next) {
            // The last frame stays on the canvas.
            player.ended = true;
            break;
        }
        due += delay_seconds(player.decoder);
        player.needs_upload = true;
    }
    // Still due when the catch-up was cut short: the next frame goes on with it.
    player.deadline = due;
    return {};
}

std::expected<void, std::string> restart_gif_player(GifPlayer& player) {
    player.ended = false;
    player.paused = false;
    // Left unset so that the first frame gets its full delay, counted from the next call that
    // needs the deadline.
    player.deadline.reset();
    // A new decoder starts on a transparent canvas with nothing pending.
    auto reopened = GifPreview::create(player.bytes);
    if (!reopened) return std::unexpected(reopened.error().message());
    auto first = reopened->next_frame();
    if (!first) return std::unexpected(first.error().message());
    // Replaced only once the new decoder has produced its first frame; on an earlier error the old
    // decoder is still in place.
    player.decoder = std::move(*reopened);
    player.needs_upload = true;
    return {};
}

std::optional<double> gif_repaint_delay(GifPlayer& player, double now) {
    if (player.paused || player.ended) return std::nullopt;
    if (!player.deadline) player.deadline = now + delay_seconds(player.decoder);
    // A deadline already past, as after a catch-up that was cut short, gives 1 ms instead of a
    // zero or negative wait.
    return std::max(*player.deadline - now, 0.001);
}

float gif_display_factor(std::uint32_t width, std::uint32_t height, float room_width, bool one_to_one,
                         float pixels_per_point) {
    const float physical = 1.0f / pixels_per_point;
    if (one_to_one) return physical;
    // The tightest limit wins. An 800 x 400 image in 320 points of room at one pixel per point has
    // 0.4, 0.5 and 1 to choose from, so it is shown at 0.4 as 320 x 160.
    return std::min({room_width / static_cast<float>(std::max(width, 1u)),
                     200.0f / static_cast<float>(std::max(height, 1u)), physical});
}

TextureSource gif_texture_source(std::uint32_t width, std::uint32_t height, float factor, bool one_to_one,
                                 const Rect& visible, std::uint32_t max_side, float pixels_per_point) {
    TextureSource source;
    const std::uint32_t limit = std::max(max_side, 1u);
    if (one_to_one) {
        auto start = [&](float at, std::uint32_t side) {
            const double pixel = std::max(0.0, std::floor(static_cast<double>(at) / factor));
            return static_cast<std::uint32_t>(std::min<double>(side - 1, pixel));
        };
        auto extent = [&](float length, std::uint32_t side, std::uint32_t from) {
            // The added pixel covers a start inside a pixel. At factor 0.5, a visible span from
            // 10.25 to 50.25 starts in column 20 and needs 80 + 1 columns, 20 to 100, since its
            // end falls inside column 100.
            const double seen = std::ceil(static_cast<double>(std::max(length, 0.0f)) / factor) + 1;
            return static_cast<std::uint32_t>(
                std::min<double>({static_cast<double>(side - from), seen, static_cast<double>(limit)}));
        };
        source.x = start(visible.min.x, width);
        source.y = start(visible.min.y, height);
        source.width = extent(visible.width(), width, source.x);
        source.height = extent(visible.height(), height, source.y);
        source.texture_width = source.width;
        source.texture_height = source.height;
        return source;
    }
    auto displayed = [&](std::uint32_t side) {
        const double physical = std::round(static_cast<double>(side) * factor * pixels_per_point);
        return static_cast<std::uint32_t>(std::min<double>(limit, std::max(1.0, physical)));
    };
    source.width = width;
    source.height = height;
    source.texture_width = displayed(width);
    source.texture_height = displayed(height);
    return source;
}

RenderedImage sample_gif_region(const PreviewFrame& canvas, const TextureSource& source) {
    RenderedImage image;
    image.width = source.texture_width;
    image.height = source.texture_height;
    image.rgba.resize(std::size_t{image.width} * image.height * 4);
    // The canvas column of every texture column, worked out once for all rows.
    std::vector<std::size_t> columns(image.width);
    // Column j maps to j * source width / image width, rounded down: 4 source columns sampled to 2
    // give columns 0 and 2. The product is 64 bits wide so that it cannot overflow, and equal
    // widths, as at 1:1, copy every column.
    for (std::uint32_t j = 0; j < image.width; ++j)
        columns[j] = (source.x + std::uint64_t{j} * source.width / image.width) * 4;
    std::uint8_t* out = image.rgba.data();
    for (std::uint32_t o = 0; o < image.height; ++o) {
        const std::uint64_t row = source.y + std::uint64_t{o} * source.height / image.height;
        const std::uint8_t* in = canvas.canvas.data() + row * canvas.width * 4;
        for (std::uint32_t j = 0; j < image.width; ++j, out += 4) std::copy_n(in + columns[j], 4, out);
    }
    return image;
}

}  // namespace vorlatine
