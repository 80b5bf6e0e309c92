// The Work modal: its heading and bar, and the job driven once a frame until it ends with an action.
#include "vorlatine_app/dialogs/work.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_app/ui/progress.hpp"

namespace vorlatine {

namespace {

// One poll of the job: nothing while it runs, then the action its end calls for; a job that ended without a
// message (cancelled) just closes the modal.
template <class Task, class Done, class Failed>
std::optional<AppAction> advance_job(Job<Task>& job, RepaintScheduler& repaint, Done done, Failed failed) {
    auto poll = poll_job(job, repaint);
    using Poll = decltype(poll);
    switch (poll.kind) {
        case Poll::Pending:
            return std::nullopt;
        case Poll::Done:
            return done(std::move(*poll.result));
        case Poll::Failed:
            return failed(*poll.error);
        case Poll::Ended:
            break;
    }
    return AppAction::Dismiss{};
}

std::optional<AppAction> advance(ProjectOpenWork& work, RepaintScheduler& repaint) {
    return advance_job(
        work.job, repaint,
        [&](auto loaded) -> AppAction {
            return AppAction::OpenLoaded{work.path, std::move(loaded)};
        },
        [&](const auto& error) -> AppAction {
            return AppAction::ShowMessage{fmt::format("{}: {}", work.label, error.display())};
        });
}

std::optional<AppAction> advance(PngExportWork& work, RepaintScheduler& repaint) {
    return advance_job(
        work.job, repaint,
        [&](auto bytes) -> AppAction {
            return AppAction::WriteFile{work.target, SharedBytes(std::move(bytes))};
        },
        [](const auto& error) -> AppAction { return AppAction::ShowMessage{error.message()}; });
}

std::string_view work_heading(const ProjectOpenWork&) { return "Opening project"; }
std::string_view work_heading(const PngExportWork&) { return "Exporting PNG"; }

constexpr float work_bar_width = 320;

}  // namespace

float work_progress_fraction(JobProgress progress) {
    const float fraction =
        static_cast<float>(progress.steps_done) / static_cast<float>(std::max<std::uint32_t>(progress.steps_total, 1));
    return std::min(fraction, 1.0f);
}

std::optional<AppAction> show_work(UiContext& ui, WorkModal& work) {
    auto& payload = static_cast<WorkModal::variant&>(work);
    std::visit([&](const auto& job) { heading(ui, work_heading(job)); }, payload);
    // As the job stood before this frame's poll.
    const JobProgress before = std::visit([](const auto& job) { return job.job.progress(); }, payload);
    progress_bar(ui, work_progress_fraction(before), work_bar_width);
    if (auto ended = advance_work(work, ui.frame())) return ended;
    // A plain button: Return, which may still be held from a file dialog, never cancels the job.
    if (button(ui, "Cancel")) return AppAction::Dismiss{};
    return std::nullopt;
}

std::optional<AppAction> advance_work(WorkModal& work, RepaintScheduler& repaint) {
    return std::visit([&](auto& payload) { return advance(payload, repaint); }, static_cast<WorkModal::variant&>(work));
}

}  // namespace vorlatine
