// Driving the Work modal's job: once a frame until it ends with an action.
#include <fmt/format.h>

#include "vorlatine_app/files.hpp"

namespace vorlatine {

namespace {

// Polls the job behind the Work modal and turns its outcome into the app's next action; no value
// means the job is still pending and the modal goes on. Each payload type has its own advance
// overload, and advance_work picks one by visiting the variant. A job that ended with neither a
// result nor an error becomes Dismiss.
std::optional<AppAction> advance(ProjectOpenWork& work, RepaintScheduler& repaint) {
    auto poll = poll_job(work.job, repaint);
    using Poll = decltype(poll);
    switch (poll.kind) {
        case Poll::Pending:
            return std::nullopt;
        case Poll::Done:
            return AppAction::OpenLoaded{work.path, std::move(*poll.result)};
        case Poll::Failed:
            return AppAction::ShowMessage{fmt::format("{}: {}", work.label, poll.error->display())};
        case Poll::Ended:
            break;
    }
    return AppAction::Dismiss{};
}

std::optional<AppAction> advance(PngExportWork& work, RepaintScheduler& repaint) {
    auto poll = poll_job(work.job, repaint);
    using Poll = decltype(poll);
    // poll.result holds a value only for Done and poll.error only for Failed, so each is
    // dereferenced in its own case alone.
    switch (poll.kind) {
        case Poll::Pending:
            return std::nullopt;
        case Poll::Done:
            return AppAction::WriteFile{work.target, SharedBytes(std::move(*poll.result))};
        case Poll::Failed:
            return AppAction::ShowMessage{poll.error->message()};
        case Poll::Ended:
            break;
    }
    return AppAction::Dismiss{};
}

}  // namespace

std::optional<AppAction> advance_work(WorkModal& work, RepaintScheduler& repaint) {
    return std::visit([&](auto& payload) { return advance(payload, repaint); }, static_cast<WorkModal::variant&>(work));
}

}  // namespace vorlatine
