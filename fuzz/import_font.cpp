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
    // larger ones only repeat the same work over more glyphs, code points and
    // pixels. Looking up code points to the end of plane 1 still reaches the
    // 32-bit character-map formats.
    const FontImportSettings settings{.cell_width = 8, .cell_height = 8, .pixel_height = 6.0f, .threshold = 128};
    const FontImportLimits limits{.code_space_end = 0x20000,
                                  .subtables = 8,
                                  .characters = 4 * FontImportJob::glyphs_per_step,
                                  .raster_pixels = 16 * 1024,
                                  .commands = 16 * 1024,
                                  .parts = 64 * 1024};
    auto job = FontImportJob::create(Shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(data, data + size)),
                                     settings, limits);
    if (!job) return 0;
    // The scanning steps and at most four batches of glyphs.
    for (std::uint32_t steps = 0; steps < FontImportJob::scanning_steps + 4; ++steps) {
        auto step = job->step();
        if (step.is_failed()) {
            if (step.error().kind == FontImportError::AlreadyFinished) std::abort();
            return 0;
        }
        if (step.is_done()) return 0;
    }
    std::abort();  // a job that does not end
}
