#pragma once
// What a Work modal holds while a project opens or a PNG export runs, its
// body, and the poll that turns the job's end into an action. Dropping either
// payload releases its job, which asks the worker to stop.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "vorlatine_app/dialogs/action.hpp"
#include "vorlatine_app/files/project_file.hpp"
#include "vorlatine_app/jobs/job.hpp"
#include "vorlatine_app/shell/repaint.hpp"
#include "vorlatine_io/export.hpp"

namespace vorlatine {

class UiContext;

struct ProjectOpenWork {
    std::string label;           // names the file in messages
    std::filesystem::path path;  // the path the opened document carries
    Job<ProjectFileLoad> job;
    std::uint64_t inline_budget = 0;  // work per frame of an inline job
};

struct PngExportWork {
    std::filesystem::path target;
    Job<PngExportJob> job;
};

// Blocks the window while its job runs.
struct WorkModal : std::variant<ProjectOpenWork, PngExportWork> {
    using variant::variant;
};

// Polls or steps the Work modal's job once: the action it ends with, or none
// while it runs (a new frame is then asked for).
std::optional<AppAction> advance_work(WorkModal& work, RepaintScheduler& repaint);

// The bar's fill: done over at least one step, never past full.
float work_progress_fraction(JobProgress progress);

// The heading, the bar as the job stood before this frame's poll, the poll,
// and Cancel while the job runs.
std::optional<AppAction> show_work(UiContext& ui, WorkModal& work);

}  // namespace vorlatine
