/*
 * Builds a GIF export of a tiny two-frame document and drives its preparation, first step by step
 * on the test's own thread and then as a job polled from a worker. The direct tests call the step
 * function until it reports done or failed, and expect the same fixed error from a further call.
 * The job test reads the outcome through polls, where a finished or cancelled slot reports Ended.
 */
#include "vorlatine_app/jobs/gif_preparation.hpp"

#include <gtest/gtest.h>

#include "support/job_spawners.hpp"

namespace vorlatine {
namespace {

// Polling needs a scheduler, but these tests look only at the poll's outcome, so requests are
// dropped.
struct NoRepaint : RepaintScheduler {
    void request_repaint_after(double) override {}
};

Shared<Document> two_frame_document() {
    auto font = *Font::create(2, 2);
    EXPECT_TRUE(Font::insert_glyph(font, 0, U'a', Bitmap{1, 0, 0, 1}));
    Document doc = *Document::create(3, 2, font);
    doc.frames.push_back(Frame{250});
    // The second cel goes with the frame pushed above; without it the write to cels[1] below would
    // be out of range.
    doc.cels.push_back(Grid::create(3, 2));
    doc.cels[0].set(0, 0, Cell{CellGlyph{0, 9}, 0});
    doc.cels[1].set(2, 1, Cell{CellGlyph{0, 12}, 3});
    return Shared<Document>(std::move(doc));
}

GifPreparation preparation() {
    auto job = GifExportJob::create(two_frame_document(), 2, true);
    EXPECT_TRUE(job);
    return GifPreparation(std::move(*job));
}

TEST(GifPreparation, StepsToAPreviewWithItsFirstFrame) {
    GifPreparation prep = preparation();
    const std::uint32_t total = prep.steps_total;
    EXPECT_GE(total, 2u);
    // The bound turns a preparation that never ends into a test failure instead of a hang.
    for (int i = 0; i < 10'000; ++i) {
        auto step = gif_preparation_step(prep);
        ASSERT_FALSE(step.is_failed()) << step.error();
        if (step.is_done()) {
            EXPECT_EQ(prep.steps_done, total);
            PreparedGif& gif = step.result();
            EXPECT_EQ(gif.length, gif.bytes->size());
            // 3 columns of 2-pixel glyphs at scale 2 give 3 * 2 * 2 = 12; the 2 rows give 2 * 2 *
            // 2 = 8.
            EXPECT_EQ(gif.preview.frame().width, 12u);
            EXPECT_EQ(gif.preview.frame().height, 8u);
            auto after = gif_preparation_step(prep);
            ASSERT_TRUE(after.is_failed());
            EXPECT_EQ(after.error(), "GIF preparation already finished");
            return;
        }
    }
    FAIL() << "never finished";
}

TEST(GifPreparation, FailedExportLeavesTheTaskSpent) {
    GifPreparation prep = preparation();
    // Corrupt the export so that its next step fails: a finished export job fails every step.
    std::get<GifPreparation::Exporting>(prep.phase).job.phase = GifFinished{};
    auto failed = gif_preparation_step(prep);
    ASSERT_TRUE(failed.is_failed());
    EXPECT_TRUE(failed.error().starts_with("GIF: "));
    auto again = gif_preparation_step(prep);
    // The failure itself uses the task up: the second call reports the general error, not the
    // export's again.
    ASSERT_TRUE(again.is_failed());
    EXPECT_EQ(again.error(), "GIF preparation already finished");
}

TEST(GifPreparation, PollOnAWorkerAndOnAStoppedSlot) {
    NoRepaint repaint;
    auto job = spawn_job(preparation());
    ASSERT_TRUE(job);
    const GifPreparationPoll poll = testing::poll_until_settled([&] { return poll_gif_preparation(*job, repaint); });
    ASSERT_EQ(poll.kind, GifPreparationPoll::Ready) << poll.error;
    EXPECT_TRUE(poll.prepared);
    EXPECT_TRUE(job->is_closed());
    EXPECT_EQ(poll_gif_preparation(*job, repaint).kind, GifPreparationPoll::Ended);

    auto stopped = spawn_job(preparation());
    ASSERT_TRUE(stopped);
    // The worker may be anywhere in its run at this point; the expected outcome is the same either
    // way, Ended with no result.
    stopped->cancel();
    const GifPreparationPoll end = testing::poll_until_settled([&] { return poll_gif_preparation(*stopped, repaint); });
    EXPECT_EQ(end.kind, GifPreparationPoll::Ended);
    EXPECT_FALSE(end.prepared);
}

}  // namespace
}  // namespace vorlatine
