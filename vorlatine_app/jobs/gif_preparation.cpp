/*
 * Runs the GIF export and the opening of its preview as one stepped task, and reports the outcome
 * to the dialog. GifPreparation::step moves phase from Exporting through Encoded to Spent, doing
 * one piece of work per call, and poll_gif_preparation translates the generic job poll into the
 * dialog's own result type.
 */
#include "vorlatine_app/jobs/gif_preparation.hpp"

namespace vorlatine {

JobStep<PreparedGif, std::string> GifPreparation::step() {
    using Step = JobStep<PreparedGif, std::string>;
    // A failure leaves nothing behind: the phase is taken out first.
    auto current = std::exchange(phase, Spent{});
    if (auto exporting = std::get_if<Exporting>(&current)) {
        auto exported = exporting->job.step();
        if (exported.is_failed()) return Step::failed(exported.error().message());
        const std::uint64_t work = exported.work();
        if (exported.is_working()) {
            // Put back because phase was taken out above; otherwise the next step would find Spent
            // and fail.
            phase = std::move(*exporting);
        } else {
            GifExportOutput& out = exported.result();
            phase = Encoded{std::move(out.bytes), out.timing_adjusted};
        }
        // Counts the export's last step too. Opening the bytes is one step more, which is the + 1
        // in steps_total.
        ++steps_done;
        return Step::working(work);
    }
    if (auto encoded = std::get_if<Encoded>(&current)) {
        Shared<std::vector<std::uint8_t>> bytes(std::move(encoded->bytes));
        auto preview = GifPreview::create(bytes);
        if (!preview) return Step::failed(preview.error().message());
        // Decoding the first frame here makes a decode error fail the job before a preview is
        // handed out.
        if (auto first = preview->next_frame(); !first) return Step::failed(first.error().message());
        ++steps_done;
        const std::size_t length = bytes->size();
        return Step::done(PreparedGif{std::move(*preview), std::move(bytes), length, encoded->timing_adjusted});
    }
    return Step::failed("GIF preparation already finished");
}

GifPreparationPoll poll_gif_preparation(Job<GifPreparation>& slot, RepaintScheduler& repaint) {
    auto poll = poll_job(slot, repaint);
    GifPreparationPoll out;
    switch (poll.kind) {
        case decltype(poll)::Pending:
            out.kind = GifPreparationPoll::Pending;
            break;
        case decltype(poll)::Done:
            out.kind = GifPreparationPoll::Ready;
            out.prepared = std::move(poll.result);
            break;
        case decltype(poll)::Failed:
            out.kind = GifPreparationPoll::Failed;
            out.error = std::move(*poll.error);
            break;
        case decltype(poll)::Ended:
            out.kind = GifPreparationPoll::Ended;
            break;
    }
    return out;
}

}  // namespace vorlatine
