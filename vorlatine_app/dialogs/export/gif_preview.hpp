#pragma once
// The GIF player's part of the export dialog: Play or Pause, Restart and
// "1:1", the frame in a scroll area, and the file's size.
#include <cstdint>
#include <optional>

#include "vorlatine_app/dialogs/export/gif_export_state.hpp"
#include "vorlatine_app/dialogs/export/gif_player.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_app/ui/textures.hpp"

namespace vorlatine {

class UiContext;

inline constexpr float gif_preview_width = 320;
inline constexpr float gif_preview_height = 200;

// The player's clock and flags, edited by the control row.
struct GifPlaybackState {
    std::optional<double>& deadline;
    bool& paused;
    double& paused_at;
    bool& one_to_one;
    bool& ended;
};

// One row: "Play" or "Pause", "Restart", "1:1". Sets `restart` when the player
// is to start over.
void show_gif_preview_controls(UiContext& ui, GifPlaybackState state, bool& restart, double now);

// What show_gif_preview draws from.
struct GifPreviewImage {
    std::uint32_t width = 0;  // of the GIF
    std::uint32_t height = 0;
    float factor = 1;  // points per image pixel
    PreviewFrame canvas;
};

// The content of the preview's scroll area for its visible rectangle: the
// texture brought up to date when marked for upload or when what it must show
// changed, over a checkerboard.
void show_gif_preview(UiContext& ui, const GifPreviewImage& image, std::optional<TextureId>& texture, bool one_to_one,
                      std::optional<TextureSource>& source, bool& needs_upload, const Rect& visible);

// The player step of the dialog's frame. A decoding failure becomes the
// status line and drops the player.
void show_gif_player(UiContext& ui, GifExportState& gif);

}  // namespace vorlatine
