#pragma once
// The export dialog's GIF preparation: the GIF export, then opening the bytes
// for the preview with its first frame decoded.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vorlatine_app/jobs/job.hpp"
#include "vorlatine_io/gif_export.hpp"
#include "vorlatine_io/gif_export/decode.hpp"

namespace vorlatine {

struct PreparedGif {
    GifPreview preview;  // its first frame already decoded
    Shared<std::vector<std::uint8_t>> bytes;
    std::size_t length = 0;
    bool timing_adjusted = false;
};

struct GifPreparation {
    struct Exporting {
        GifExportJob job;
    };
    struct Encoded {
        std::vector<std::uint8_t> bytes;
        bool timing_adjusted = false;
    };
    struct Spent {};

    std::variant<Exporting, Encoded, Spent> phase;
    std::uint32_t steps_done = 0;
    std::uint32_t steps_total = 0;

    explicit GifPreparation(GifExportJob job) : phase(Exporting{std::move(job)}), steps_total(phase_job_steps() + 1) {}

    JobStep<PreparedGif, std::string> step();

private:
    std::uint32_t phase_job_steps() const { return std::get<Exporting>(phase).job.steps_total; }
};

inline JobStep<PreparedGif, std::string> gif_preparation_step(GifPreparation& preparation) {
    return preparation.step();
}

struct GifPreparationPoll {
    enum Kind { Ready, Pending, Failed, Ended };
    Kind kind = Pending;
    std::optional<PreparedGif> prepared;
    std::string error;
};

// Polls the export dialog's slot once a frame; anything but Pending leaves it Closed.
GifPreparationPoll poll_gif_preparation(Job<GifPreparation>& slot, RepaintScheduler& repaint);

}  // namespace vorlatine
