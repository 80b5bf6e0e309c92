// Outline-font import of arbitrary bytes: creating the job and stepping it to
// its end must give a font or one of its errors, within its step bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vorlatine_io/import_font.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorlatine;
    // Small cells, a small type size and small budgets keep each run short:
    // larger ones only repeat the same work over more glyphs and pixels. The
    // whole code space is looked up, so that the surrogate block, the top of
    // the 16-bit character-map segments and the supplementary planes are all
    // reached; a range that maps much of it to the missing glyph makes a run
    // tens of milliseconds, which the reach is worth. Two batches of glyphs
    // carry the budgets from one step to the next; four subtables let an
    // earlier one decide over a later one, and a fifth reach the limit.
    const FontImportSettings settings{.cell_width = 8, .cell_height = 8, .pixel_height = 6.0f, .threshold = 128};
    const FontImportLimits limits{.code_space_end = import_code_space_end,
                                  .subtables = 4,
                                  .characters = 2 * FontImportJob::glyphs_per_step,
                                  .raster_pixels = 16 * 1024,
                                  .commands = 16 * 1024,
                                  .parts = 64 * 1024};
    auto job = FontImportJob::create(Shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(data, data + size)),
                                     settings, limits);
    if (!job) return 0;
    // The scanning steps and at most two batches of glyphs.
    for (std::uint32_t steps = 0; steps < FontImportJob::scanning_steps + 2; ++steps) {
        auto step = job->step();
        if (step.is_failed()) {
            if (step.error().kind == FontImportError::AlreadyFinished) std::abort();
            return 0;
        }
        if (step.is_done()) return 0;
    }
    std::abort();  // a job that does not end
}
