#pragma once
// The export dialog's GIF work: the document snapshot every preparation reads,
// the Loop choice, the preparation job with the one it stopped last, and the
// player of the prepared file.
#include <cstdint>
#include <optional>
#include <string>

#include "vorlatine_app/dialogs/export/gif_player.hpp"
#include "vorlatine_app/jobs/gif_preparation.hpp"
#include "vorlatine_app/jobs/job.hpp"
#include "vorlatine_app/shell/repaint.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/shared.hpp"

namespace vorlatine {

class TextureStore;
class UiContext;

// The scale and Loop choice a preparation is for.
struct GifSettings {
    std::uint32_t scale = 1;
    bool loop = true;
    bool operator==(const GifSettings&) const = default;
};

struct GifExportState {
    Shared<Document> document;
    bool loop_gif = true;
    std::optional<GifPlayer> player;
    std::optional<std::string> message;  // the last failure of the preparation
    std::optional<Job<GifPreparation>> job;
    // A cancelled preparation whose worker has not reported its end yet; a new
    // one starts only after it, so at most one worker computes at a time.
    std::optional<Job<GifPreparation>> stopped_job;
    std::optional<GifSettings> requested;
    std::optional<GifSettings> started;
    bool restart_deferred = false;
    JobSpawner* spawner = &thread_job_spawner();

    // The running preparation is cancelled and kept as the stopped one; one
    // stopped before is dropped.
    void stop_preparation();
    // The player goes with its texture.
    void drop_player(TextureStore& textures);
    // Back to nothing requested, as when the GIF format is left.
    void leave(TextureStore& textures);
};

// The preparation's part of a frame in the Gif format, before the player: the
// settings check, the stopped job's end, a start (one frame after the settings
// last changed) or a poll of the running job.
void advance_gif_preparation(GifExportState& gif, std::uint32_t scale, TextureStore& textures,
                             RepaintScheduler& repaint);

// The status line below the player: the failure, the progress, or that the
// preparation is about to start.
void show_gif_status(UiContext& ui, const GifExportState& gif);

}  // namespace vorlatine
