/*
 * Steps the export dialog's GIF preparation from frame to frame as a small state machine.
 * advance_gif_preparation compares the wanted settings with requested, lets a stopped job run out,
 * then either starts a new job or polls the running one. While started differs from requested a
 * start is still owed; once they agree, the job, the player or the message tells how far the
 * preparation got. stop_preparation, drop_player and leave undo these steps, and show_gif_status
 * reads the same fields without changing them.
 */
#include "vorlatine_app/dialogs/export/gif_export_state.hpp"

#include <fmt/format.h>

#include "vorlatine_app/ui/labels.hpp"

namespace vorlatine {

void GifExportState::stop_preparation() {
    // Without a running job a stopped one stays in its slot, so a second settings change does not
    // lose track of a worker that is still winding down.
    if (!job) return;
    job->cancel();
    // Dropped before the move, so that releasing the old slot cancels it.
    stopped_job.reset();
    stopped_job.emplace(std::move(*job));
    job.reset();
}

void GifExportState::drop_player(TextureStore& textures) {
    if (player) player->release_texture(textures);
    player.reset();
}

void GifExportState::leave(TextureStore& textures) {
    requested.reset();
    restart_deferred = false;
    drop_player(textures);
    started.reset();
    stop_preparation();
}

namespace {

void check_settings(GifExportState& gif, const GifSettings& wanted, TextureStore& textures) {
    if (gif.requested == wanted) return;
    // A change after the first GIF frame waits a frame, so a drag starts nothing.
    gif.restart_deferred = gif.requested.has_value();
    gif.requested = wanted;
    gif.started.reset();
    gif.drop_player(textures);
    gif.message.reset();
    gif.stop_preparation();
}

// Whether the stopped job still runs; any end of it is thrown away.
bool stopped_job_pending(GifExportState& gif, RepaintScheduler& repaint) {
    if (!gif.stopped_job) return false;
    if (poll_gif_preparation(*gif.stopped_job, repaint).kind == GifPreparationPoll::Pending) return true;
    gif.stopped_job.reset();
    return false;
}

void start(GifExportState& gif, RepaintScheduler& repaint) {
    // Set before anything can fail: after a failure started equals requested with no job, so the
    // message stays and nothing is retried until the settings change.
    gif.started = gif.requested;
    auto created = GifExportJob::create(gif.document, gif.requested->scale, gif.requested->loop);
    if (!created) {
        gif.message = created.error().message();
        return;
    }
    auto spawned = spawn_job(GifPreparation(std::move(*created)), *gif.spawner);
    if (!spawned) {
        gif.message = job_start_failure_text(JobKind::GifPreparation, spawned.error());
        return;
    }
    gif.job.emplace(std::move(*spawned));
    repaint.request_repaint();
}

void poll(GifExportState& gif, RepaintScheduler& repaint) {
    auto polled = poll_gif_preparation(*gif.job, repaint);
    switch (polled.kind) {
        case GifPreparationPoll::Pending:
            return;
        case GifPreparationPoll::Ready:
            gif.player.emplace(std::move(*polled.prepared));
            break;
        case GifPreparationPoll::Failed:
            gif.message = std::move(polled.error);
            break;
        case GifPreparationPoll::Ended:
            gif.message = "GIF preparation could not finish.";
            break;
    }
    gif.job.reset();
}

}  // namespace

void advance_gif_preparation(GifExportState& gif, std::uint32_t scale, TextureStore& textures,
                             RepaintScheduler& repaint) {
    check_settings(gif, GifSettings{scale, gif.loop_gif}, textures);
    // Asked even in a deferred frame, because this call is also what clears a stopped job that has
    // ended.
    const bool waiting = stopped_job_pending(gif, repaint);
    if (gif.started != gif.requested) {
        if (gif.restart_deferred) {
            gif.restart_deferred = false;
            repaint.request_repaint();
        } else if (!waiting) {
            start(gif, repaint);
        }
    } else if (gif.job) {
        poll(gif, repaint);
    }
}

void show_gif_status(UiContext& ui, const GifExportState& gif) {
    if (gif.message) {
        label(ui, *gif.message);
    } else if (gif.job) {
        const JobProgress progress = gif.job->progress();
        label(ui, fmt::format("Preparing GIF\u2026 {} / {}", progress.steps_done, progress.steps_total));
    } else if (gif.requested && !gif.player) {
        label(ui, "Preparing GIF\u2026");
    }
}

}  // namespace vorlatine
