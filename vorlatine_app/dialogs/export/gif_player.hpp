#pragma once
// The prepared GIF played back in the export dialog: the very bytes Export
// saves, decoded frame by frame on a clock of the interface's input time.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "vorlatine_app/jobs/gif_preparation.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_app/ui/textures.hpp"
#include "vorlatine_core/shared.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {

// At most this many frames are decoded in one interface frame, so a long stall
// catches up over several frames.
inline constexpr int max_gif_frames_per_step = 8;

// What the preview texture shows: a region of the GIF image and the size it
// was sampled to.
struct TextureSource {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t texture_width = 0;
    std::uint32_t texture_height = 0;
    bool operator==(const TextureSource&) const = default;
};

struct GifPlayer {
    Shared<std::vector<std::uint8_t>> bytes;  // the prepared file
    GifPreview decoder;                       // over the same bytes, with the current frame
    std::optional<double> deadline;           // when the current frame goes; unset until it shows
    bool paused = false;
    double paused_at = 0;
    bool ended = false;  // the last frame of a play-once GIF is shown
    bool one_to_one = false;
    std::optional<TextureId> texture;
    std::optional<TextureSource> texture_source;
    bool timing_adjusted = false;
    bool needs_upload = true;

    explicit GifPlayer(PreparedGif prepared);

    // The player's texture goes with the player.
    void release_texture(TextureStore& textures);
};

// Advances the frames that are due at `now` (seconds of input time), at most
// max_gif_frames_per_step; nothing while paused or ended. The error is the
// decoder's text.
std::expected<void, std::string> advance_gif_clock(GifPlayer& player, double now);

// From the first frame again on a cleared canvas, decoded anew from the same bytes.
std::expected<void, std::string> restart_gif_player(GifPlayer& player);

// The wait before the next repaint, none while paused or ended. An unset clock
// starts with the current frame's delay.
std::optional<double> gif_repaint_delay(GifPlayer& player, double now);

// Points per image pixel: one image pixel per device pixel at "1:1", else the
// image fitted into `room_width` x 200 points and never enlarged beyond that.
float gif_display_factor(std::uint32_t width, std::uint32_t height, float room_width, bool one_to_one,
                         float pixels_per_point);

// The region to upload for the visible rectangle (content coordinates) and the
// size to sample it to: at "1:1" only the visible part plus one pixel, else the
// whole image at its displayed physical size; no side over max_side.
TextureSource gif_texture_source(std::uint32_t width, std::uint32_t height, float factor, bool one_to_one,
                                 const Rect& visible, std::uint32_t max_side, float pixels_per_point);

// The region of the RGBA canvas sampled to the texture size, nearest pixel.
RenderedImage sample_gif_region(const PreviewFrame& canvas, const TextureSource& source);

}  // namespace vorlatine
