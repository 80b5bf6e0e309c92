// Outline-font import of arbitrary bytes: creating the job and stepping it to
// its end must give a font or one of its errors, within its step bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vorlatine_io/import_font.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorlatine;
    auto job = FontImportJob::create(Shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(data, data + size)),
                                     FontImportSettings{});
    if (!job) return 0;
    // 68 scanning steps and at most 1024 batches of 64 glyphs.
    for (int steps = 0; steps < 68 + 1024; ++steps) {
        auto step = job->step();
        if (step.is_failed()) {
            if (step.error().kind == FontImportError::AlreadyFinished) std::abort();
            return 0;
        }
        if (step.is_done()) return 0;
    }
    std::abort();  // a job that does not end
}
