/*
 * Words the message for a worker thread that could not be started, by kind of job, with the
 * system's error text at its end. Only ProjectOpen uses the label.
 */
#include "vorlatine_app/jobs/job.hpp"

#include <fmt/format.h>

namespace vorlatine {

std::string job_start_failure_text(JobKind kind, std::string_view system_error, std::string_view label) {
    switch (kind) {
        case JobKind::PngExport:
            return fmt::format("Could not start the export: {}", system_error);
        case JobKind::FontConversion:
            return fmt::format("Could not start font conversion: {}", system_error);
        case JobKind::FontFileRead:
            return fmt::format("Could not start reading the font: {}", system_error);
        case JobKind::ProjectOpen:
            return fmt::format("Could not start reading {}: {}", label, system_error);
        case JobKind::GifPreparation:
            return fmt::format("Could not start GIF export: {}", system_error);
    }
    // Reached only by a kind outside the enumerators, since each case above returns.
    return std::string(system_error);
}

}  // namespace vorlatine
