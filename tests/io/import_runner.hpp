#pragma once
// Runs an outline-font import to its end, the way the job runner steps it.
#include <cstdint>
#include <expected>
#include <fstream>
#include <iterator>
#include <memory>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "vorlatine_io/import_font.hpp"

namespace vorlatine::testing {

inline std::vector<std::uint8_t> file_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ImportRun {
    std::expected<Shared<Font>, FontImportError> result = std::unexpected(FontImportError{FontImportError::NotAFont});
    std::uint32_t steps = 0;  // calls of step, the last one included
};

inline ImportRun run_import(std::vector<std::uint8_t> bytes, FontImportSettings settings = {},
                            FontImportLimits limits = {}) {
    ImportRun run;
    auto job = FontImportJob::create(Shared<std::vector<std::uint8_t>>(std::move(bytes)), settings, limits);
    if (!job) {
        run.result = std::unexpected(job.error());
        return run;
    }
    // Scanning takes 68 steps and conversion at most 1024 batches of 64 glyphs.
    for (int guard = 0; guard < 2000; ++guard) {
        auto step = job->step();
        ++run.steps;
        if (step.is_failed()) {
            run.result = std::unexpected(step.error());
            return run;
        }
        if (step.is_done()) {
            run.result = step.result();
            return run;
        }
    }
    ADD_FAILURE() << "the import did not end";
    return run;
}

// The character and glyph pairs a scan finds, or its error.
inline std::expected<std::vector<CharacterGlyph>, FontImportError> scan_pairs(std::vector<std::uint8_t> bytes) {
    auto job = FontImportJob::create(Shared<std::vector<std::uint8_t>>(std::move(bytes)), {});
    if (!job) return std::unexpected(job.error());
    while (std::holds_alternative<FontImportScanning>(job->phase)) {
        auto step = job->step();
        if (step.is_failed()) return std::unexpected(step.error());
    }
    return std::get<std::unique_ptr<FontConversion>>(job->phase)->pairs;
}

}  // namespace vorlatine::testing
