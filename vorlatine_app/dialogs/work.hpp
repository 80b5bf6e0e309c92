#pragma once
// What a Work modal holds while a project opens or a PNG export runs.
// Dropping either releases its job, which asks the worker to stop.
#include <cstdint>
#include <filesystem>
#include <string>

#include "vorlatine_app/jobs/job.hpp"
#include "vorlatine_io/export.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {

struct ProjectOpenWork {
    std::string label;           // names the file in messages
    std::filesystem::path path;  // the path the opened document carries
    Job<ProjectLoad> job;
    std::uint64_t inline_budget = 0;  // work per frame of an inline job
};

struct PngExportWork {
    std::filesystem::path target;
    Job<PngExportJob> job;
};

}  // namespace vorlatine
