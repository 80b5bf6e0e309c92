// Opening a project in steps: the first step at once, so that a small file
// opens in the frame it was chosen in; the rest in the Work modal.
#include <fmt/format.h>

#include <memory>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/editor/start_job.hpp"
#include "vorlatine_app/files/files.hpp"

namespace vorlatine {

void Editor::start_project_open(std::string label, std::string bytes, std::filesystem::path path) {
    start_project_load(
        std::move(label),
        ProjectFileLoad::from_text(std::make_shared<const std::string>(std::move(bytes)), project_step_time),
        std::move(path));
}

void Editor::start_project_load(std::string label, ProjectFileLoad load, std::filesystem::path path) {
    ProjectFileLoad::Step first = load.step();
    if (first.is_failed()) {
        show_message(fmt::format("{}: {}", label, first.error().display()));
        return;
    }
    if (first.is_done()) {
        run_action(AppAction::OpenLoaded{std::move(path), std::move(first.result())});
        return;
    }
    auto job = start_job(std::move(load), JobKind::ProjectOpen, label);
    if (!job) return;
    open_modal(Modal::Work{ProjectOpenWork{std::move(label), std::move(path), std::move(*job), inline_budget}});
}

}  // namespace vorlatine
