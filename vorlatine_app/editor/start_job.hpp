#pragma once
// How the editor starts a job for the Work modal; included by the sources that start one.
#include <optional>
#include <string_view>
#include <utility>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/jobs/job.hpp"

namespace vorlatine {

template <class Task>
std::optional<Job<Task>> Editor::start_job(Task task, JobKind kind, std::string_view label) {
    if (inline_jobs) return inline_job(std::move(task), inline_budget);
    auto spawned = spawn_job(std::move(task), *job_spawner);
    if (!spawned) {
        show_message(job_start_failure_text(kind, spawned.error(), label));
        return std::nullopt;
    }
    return std::move(*spawned);
}

}  // namespace vorlatine
