// The Work modal: its heading and bar, the end of its job as an action, and Cancel, Escape or the backdrop
// cancelling the job.
#include "vorlatine_app/dialogs/work.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "support/dialog_layer.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {
namespace {

using testing::DialogLayer;

// The total counts as at least 1 and the result is capped at 1: 3 of 0 becomes 3/1 and is cut to
// 1, 0 of 0 becomes 0/1 and stays 0 with no division by zero, and 5 of 3 is cut to 1, while 1 of 4
// gives a plain 0.25.
TEST(WorkProgress, DoneOverAtLeastOneStepNeverPastFull) {
    const struct {
        std::uint32_t done, total;
        float fraction;
    } cases[] = {{3, 0, 1.0f}, {0, 0, 0.0f}, {5, 3, 1.0f}, {1, 4, 0.25f}, {4, 4, 1.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(work_progress_fraction({c.done, c.total}), c.fraction) << c.done;
}

// A job whose worker the test plays: it sends the one message or goes away without one.
template <class Task>
struct ScriptedWorker {
    using Channel = MessageChannel<typename Job<Task>::Message>;
    // Optional so that a test can end the worker by resetting it, which closes the channel without
    // a message.
    std::optional<typename Channel::Sender> sender;
    // Held here as well as by the job, so the cancel flag can still be read once the job is
    // destroyed.
    std::shared_ptr<JobShared> shared = std::make_shared<JobShared>();

    // Keeps the sending end here and gives the receiving end to the job. The progress is stored
    // before the job exists, so the dialog's first frame already has it. A second call would
    // replace the sender and so cut off the job made before.
    Job<Task> job(std::uint32_t done, std::uint32_t total) {
        auto [send, receive] = Channel::open();
        sender.emplace(std::move(send));
        shared->progress.store(pack_progress(done, total));
        return Job<Task>(typename Job<Task>::Running{std::move(receive), shared});
    }
};

// The job stands at step 1 of 3. The worker passed in has to outlive the part of the test that
// needs a running job, since its sender goes away with it.
Modal project_opening(ScriptedWorker<ProjectFileLoad>& worker) {
    return Modal::Work{ProjectOpenWork{"cat.vorlatine", "/p/cat.vorlatine", worker.job(1, 3), 0}};
}

Modal png_export(ScriptedWorker<PngExportJob>& worker) {
    return Modal::Work{PngExportWork{"/p/cat.png", worker.job(0, 0)}};
}

TEST(WorkDialog, HeadingBarAndCancelWhileTheJobRuns) {
    ScriptedWorker<ProjectFileLoad> opening;
    DialogLayer project(project_opening(opening));
    EXPECT_NE(project.gui.probe().find("Opening project"), nullptr);
    EXPECT_NE(project.gui.probe().find("Progress"), nullptr);
    EXPECT_NE(project.gui.probe().find("Cancel"), nullptr);
    EXPECT_FALSE(project.answer);
    // A running job keeps frames coming.
    const FrameRequests requests = project.gui.frame({}, project.body());
    // Checked before the dereference below: an empty value would mean that no further frame was
    // asked for, and the job's end would go unseen without input.
    ASSERT_TRUE(requests.repaint_after.has_value());
    // The next frame is due within 40 ms; the tiny margin only absorbs rounding of the
    // floating-point seconds.
    EXPECT_LE(*requests.repaint_after, 0.040 + 1e-9);

    ScriptedWorker<PngExportJob> exporting;
    DialogLayer png(png_export(exporting));
    EXPECT_NE(png.gui.probe().find("Exporting PNG"), nullptr);
}

TEST(WorkDialog, CancelEscapeOrTheBackdropDismissAndCancelTheJob) {
    // One round for each way out, with a fresh worker and dialog, so that a cancel flag set in one
    // round cannot satisfy the next.
    for (int way = 0; way < 3; ++way) {
        ScriptedWorker<ProjectFileLoad> worker;
        // Optional so that the dialog, and the job inside it, can be destroyed on purpose while
        // the worker is still there to be looked at.
        std::optional<DialogLayer> layer(std::in_place, project_opening(worker));
        if (way == 0) {
            ASSERT_TRUE(layer->click("Cancel"));
        }
        if (way == 1) layer->key(Key::Escape);
        if (way == 2) layer->press_backdrop();
        ASSERT_TRUE(layer->dismissed()) << way;
        // The shell drops the closed modal, and with it the job.
        layer.reset();
        // Read after the layer is gone: the flag has to be set by the time the modal and its job
        // have been destroyed.
        EXPECT_TRUE(worker.shared->cancel.load()) << way;
    }
}

TEST(WorkDialog, TheJobsEndBecomesTheAction) {
    // A fault of the text names its line; an error reading the file is the system's.
    const struct {
        ProjectOpenError error;
        // The system's wording for EIO differs between platforms, so the second expected text is
        // built from the same error and not written out.
        std::string shown;
    } failures[] = {
        {{FormatError{12, "unknown glyph 900"}}, "cat.vorlatine: line 12: unknown glyph 900"},
        {{IoError::from_errno(EIO)}, "cat.vorlatine: " + IoError::from_errno(EIO).message()},
    };
    for (const auto& failure : failures) {
        ScriptedWorker<ProjectFileLoad> worker;
        DialogLayer layer(project_opening(worker));
        // Sent after the dialog is built, so the frame that follows is the one that picks the
        // message up and turns it into the dialog's answer.
        worker.sender->send(JobFailed<ProjectOpenError>{failure.error});
        layer.frame();
        const auto* shown = layer.answered<AppAction::ShowMessage>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text, failure.shown);
    }
    {
        ScriptedWorker<ProjectFileLoad> worker;
        DialogLayer layer(project_opening(worker));
        worker.sender->send(JobDone<Document>{*Document::create(40, 10, builtin_fonts().front().font)});
        layer.frame();
        const auto* loaded = layer.answered<AppAction::OpenLoaded>();
        ASSERT_NE(loaded, nullptr);
        // The action carries the full path given to the work, while the failures above show just
        // the name "cat.vorlatine".
        EXPECT_EQ(loaded->path, "/p/cat.vorlatine");
        EXPECT_EQ(loaded->document.width, 40u);
    }
    {
        ScriptedWorker<PngExportJob> worker;
        DialogLayer layer(png_export(worker));
        worker.sender->send(JobFailed<PngExportError>{PngExportError::failed("the frame cannot be drawn: boom")});
        layer.frame();
        const auto* shown = layer.answered<AppAction::ShowMessage>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text, PngExportError::failed("the frame cannot be drawn: boom").message());
        // An export's error stands alone, unlike an opening's, which is put behind the file name
        // and a colon.
        EXPECT_EQ(shown->text.find("cat.png"), std::string::npos) << "only the export's text";
    }
    {
        ScriptedWorker<PngExportJob> worker;
        DialogLayer layer(png_export(worker));
        worker.sender->send(JobDone<std::vector<std::uint8_t>>{{1, 2, 3}});
        layer.frame();
        const auto* write = layer.answered<AppAction::WriteFile>();
        ASSERT_NE(write, nullptr);
        EXPECT_EQ(write->target, "/p/cat.png");
        // The action holds the bytes behind a handle, so the contents are compared through the
        // dereference.
        EXPECT_EQ(*write->bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    }
    {
        // The worker stopped abnormally: no message, and the dialog just closes.
        ScriptedWorker<PngExportJob> worker;
        DialogLayer layer(png_export(worker));
        // Dropping the sender closes the channel with nothing in it, which the dialog must tell
        // apart from a job that is still running.
        worker.sender.reset();
        layer.frame();
        EXPECT_TRUE(layer.dismissed());
    }
}

}  // namespace
}  // namespace vorlatine
