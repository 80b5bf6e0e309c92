// Driving the Work modal's job: once a frame until it ends with an action.
#include <fmt/format.h>

#include "vorlatine_app/dialogs/modal.hpp"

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

}  // namespace

std::optional<AppAction> advance_work(WorkModal& work, RepaintScheduler& repaint) {
    return std::visit([&](auto& payload) { return advance(payload, repaint); }, static_cast<WorkModal::variant&>(work));
}

}  // namespace vorlatine
