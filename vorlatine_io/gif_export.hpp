#pragma once
// Exporting the whole animation as a GIF89a file with exact colours, as a
// stepped job: one step per frame to gather colours, one per frame to write,
// and a last one for the trailer.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "vorlatine_core/document.hpp"
#include "vorlatine_core/shared.hpp"
#include "vorlatine_io/gif_export/error.hpp"
#include "vorlatine_io/gif_export/frames.hpp"
#include "vorlatine_io/job_step.hpp"

namespace vorlatine {

// Each side at most 65,535 pixels, and at most 16 Mi pixels in all.
inline constexpr std::uint64_t max_gif_side = 65535;
inline constexpr std::uint64_t max_gif_pixels = 0x1000000;

inline constexpr const char* timing_adjusted_notice = "Timing adjusted to GIF's 10 ms steps (minimum 20 ms).";

// First pass: every frame's colours, while they fit one global table.
struct GifPreparing {
    std::optional<ExactColorTable> global_table;  // none once the colours overflowed it
    std::size_t next_frame = 0;
    bool has_transparency = false;
};

struct GifWriting {
    std::unique_ptr<GifEncodeState> state;
};

struct GifFinished {};

using GifExportPhase = std::variant<GifPreparing, GifWriting, GifFinished>;

struct GifExportOutput {
    std::vector<std::uint8_t> bytes;
    bool timing_adjusted = false;  // show timing_adjusted_notice
};

struct GifExportJob {
    GifExportPhase phase;
    std::uint32_t scale = 1;
    bool looping = true;
    Shared<Document> document;
    std::uint32_t steps_done = 0;
    std::uint32_t steps_total = 0;
    std::uint16_t width = 0;  // image pixels at the scale
    std::uint16_t height = 0;

    static std::expected<GifExportJob, GifExportError> create(Shared<Document> document, std::uint32_t scale,
                                                              bool looping);

    // Any failure finishes the job; every step after the end fails with AlreadyFinished.
    JobStep<GifExportOutput, GifExportError> step();

private:
    JobStep<GifExportOutput, GifExportError> prepare(GifPreparing& preparing);
    JobStep<GifExportOutput, GifExportError> write(GifWriting& writing);
    std::uint64_t image_work() const;
};

}  // namespace vorlatine
