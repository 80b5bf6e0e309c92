#pragma once
// The export dialog's GIF work: the document snapshot every preparation reads,
// the Loop choice, and the preparation job with the one it stopped last.
#include <cstdint>
#include <optional>
#include <string>

#include "vorlatine_app/jobs/gif_preparation.hpp"
#include "vorlatine_app/jobs/job.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/shared.hpp"

namespace vorlatine {

// The scale and Loop choice a preparation is for.
struct GifSettings {
    std::uint32_t scale = 1;
    bool loop = true;
    bool operator==(const GifSettings&) const = default;
};

struct GifExportState {
    Shared<Document> document;
    bool loop_gif = true;
    std::optional<std::string> message;  // the last failure of the preparation
    std::optional<Job<GifPreparation>> job;
    // A cancelled preparation whose worker has not reported its end yet; a new
    // one starts only after it, so at most one worker computes at a time.
    std::optional<Job<GifPreparation>> stopped_job;
    std::optional<GifSettings> requested;
    std::optional<GifSettings> started;
    bool restart_deferred = false;

    // The running preparation is cancelled and kept as the stopped one; one
    // stopped before is dropped.
    void stop_preparation() {
        if (!job) return;
        job->cancel();
        // Dropped before the move, so that releasing the old slot cancels it.
        stopped_job.reset();
        stopped_job.emplace(std::move(*job));
        job.reset();
    }
};

}  // namespace vorlatine
