// Opening a project in steps: the first step in the frame, the rest in the Work modal.
#include <gtest/gtest.h>

#include "support/editor_fixture.hpp"
#include "support/job_spawners.hpp"
#include "support/project_steps.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_app/files/project_file.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {
namespace {

using testing::message_in;
using testing::modal_as;
using testing::ScriptedEditor;
using testing::TempFolder;

// The result of create is dereferenced unchecked, so the size must be one it accepts.
std::string project_text(std::uint32_t width, std::uint32_t height) {
    return write_project(*Document::create(width, height, builtin_fonts().front().font));
}

// About 1.4 MiB: three steps of 512 KiB for ProjectLoad's own steps, more of the editor's smaller ones.
const std::string& large_text() {
    // Built on first use and then shared, since several tests need this text and writing it takes
    // time.
    static const std::string text = project_text(1024, 700);
    return text;
}

using testing::one_piece;

// The count the editor shows as its total. It rests on the editor's own piece size, so it differs
// from ProjectLoad's steps_total for the same text.
std::uint32_t editor_steps(const std::string& text) {
    return estimated_load_steps(text.size(), project_text_step_bytes);
}

// Null both when no Work modal is shown and when the modal runs some other work. The result points
// into editor.modal and is dead once the modal closes or is replaced.
ProjectOpenWork* project_work(Editor& editor) {
    auto* work = modal_as<Modal::Work>(editor.modal);
    return work ? std::get_if<ProjectOpenWork>(work) : nullptr;
}

TEST(ProjectOpen, ASmallProjectOpensInTheSameFrameWithoutAModal) {
    TempFolder folder;
    testing::write_file(folder / "small.vorlatine", project_text(20, 10));
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    testing::FailingSpawner no_threads;  // no thread is needed
    editor.job_spawner = &no_threads;
    // An hour is as good as no limit, so the first step reads the project to its end within the
    // call.
    editor.project_step_time = std::chrono::hours(1);
    editor.open_project_path(folder / "small.vorlatine");
    EXPECT_FALSE(editor.modal);
    EXPECT_EQ(editor.document.session.document.width, 20u);
    EXPECT_EQ(editor.document.path, folder / "small.vorlatine");
    EXPECT_EQ(editor.title_name(), "small");
    // Opening resets the view and asks for a fit, so the zoom used on the earlier document does
    // not carry over.
    EXPECT_EQ(editor.document.canvas_view.zoom, 1.0f);
    EXPECT_TRUE(editor.document.canvas_view.fit_requested);
}

// The first step is bounded by its time, not by its bytes: given the time, the default document, a project of
// more than one piece of text, opens at once from a text as from a file, and so does a large one.
TEST(ProjectOpen, AProjectTheFirstStepHasTheTimeForOpensAtOnce) {
    const std::string untitled = project_text(80, 25);
    // Guards the premise: if the default project shrank to a single piece, the test would pass
    // without showing that the first step reads on past one.
    ASSERT_GT(untitled.size(), project_text_step_bytes);
    TempFolder folder;
    testing::write_file(folder / "untitled.vorlatine", untitled);
    for (const std::string* text : {&untitled, &large_text()}) {
        ScriptedEditor scripted;
        Editor& editor = scripted.editor;
        testing::FailingSpawner no_threads;
        editor.job_spawner = &no_threads;
        editor.project_step_time = std::chrono::hours(1);
        // The text is handed over directly and the path only names the document, so no file has to
        // exist there.
        editor.start_project_open("page", *text, "/p/page.vorlatine");
        EXPECT_FALSE(editor.modal) << text->size();
        EXPECT_EQ(editor.document.path, std::filesystem::path("/p/page.vorlatine"));
    }
    // The same project again, this time read from disk, since that route enters through
    // open_project_path.
    ScriptedEditor scripted;
    testing::FailingSpawner no_threads;
    scripted.editor.job_spawner = &no_threads;
    scripted.editor.project_step_time = std::chrono::hours(1);
    scripted.editor.open_project_path(folder / "untitled.vorlatine");
    EXPECT_FALSE(scripted.editor.modal);
    EXPECT_EQ(scripted.editor.document.path, folder / "untitled.vorlatine");
}

TEST(ProjectOpen, ALargerProjectGoesOnInTheWorkModalAfterItsFirstStep) {
    // More than two and at most three steps' worth of bytes round up to the three steps expected
    // below. If the format changes the size of the text, these lines fail first and say why.
    ASSERT_GT(large_text().size(), 2u * load_step_bytes);
    ASSERT_LE(large_text().size(), 3u * load_step_bytes);
    EXPECT_EQ(ProjectLoad::create(std::make_shared<const std::string>(large_text())).steps_total, 3u);
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    // Ends the first step after one piece of text, which leaves the rest for a job.
    editor.project_step_time = one_piece;
    // Keeps the job's body instead of running it, so the state just after the start can be
    // examined without a race.
    testing::HoldingSpawner spawner;
    editor.job_spawner = &spawner;
    editor.start_project_open("large.vorlatine", large_text(), "/tmp/large.vorlatine");
    ProjectOpenWork* work = project_work(editor);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->label, "large.vorlatine");
    EXPECT_EQ(work->path, std::filesystem::path("/tmp/large.vorlatine"));
    EXPECT_TRUE(work->job.is_running());
    // The piece read in the frame already counts as step 1, so the progress bar does not start
    // again at zero.
    EXPECT_EQ(work->job.progress(), (JobProgress{1, editor_steps(large_text())}));
    EXPECT_EQ(spawner.bodies.size(), 1u);
    // Nothing is replaced until the project has been read.
    EXPECT_EQ(editor.document.session.document.width, 80u);
}

TEST(ProjectOpen, AWorkerReadsTheRestAndTheDocumentOpensSaved) {
    TempFolder folder;
    testing::write_file(folder / "large.vorlatine", large_text());
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    // No spawner is replaced here, so the rest of the text goes through the editor's usual job.
    editor.project_step_time = one_piece;
    editor.open_project_path(folder / "large.vorlatine");
    ProjectOpenWork* work = project_work(editor);
    ASSERT_NE(work, nullptr);
    auto action = testing::wait_for_work(*modal_as<Modal::Work>(editor.modal));
    ASSERT_TRUE(action);
    ASSERT_TRUE(std::holds_alternative<AppAction::OpenLoaded>(*action));
    // The job just hands back the loaded document as an action. Closing the modal with that action
    // is what installs it.
    editor.close_modal(std::move(*action));
    EXPECT_FALSE(editor.modal);
    EXPECT_EQ(editor.document.session.document.width, 1024u);
    EXPECT_EQ(editor.document.session.document.height, 700u);
    EXPECT_EQ(editor.document.path, folder / "large.vorlatine");
    EXPECT_FALSE(editor.has_unsaved_changes());
}

TEST(ProjectOpen, AnEmptyFileFailsItsFirstStepWithTheHeaderError) {
    TempFolder folder;
    testing::write_file(folder / "empty.vorlatine", "");
    // Empty text still makes one step; with zero steps nothing would run that could report the
    // missing header.
    EXPECT_EQ(ProjectLoad::create(std::make_shared<const std::string>()).steps_total, 1u);
    ScriptedEditor scripted;
    scripted.editor.open_project_path(folder / "empty.vorlatine");
    // The expected text comes from read_project, so the stepped reader must report the same error
    // as the reader that takes the text in one go. A file opened by path is named by its full
    // path.
    EXPECT_EQ(message_in(scripted.editor.modal),
              (folder / "empty.vorlatine").string() + ": " + read_project("").error().display());
    EXPECT_EQ(scripted.editor.title_name(), "Untitled");
}

TEST(ProjectOpen, ALateFormatErrorCarriesItsLineNumber) {
    // The project in front is complete and valid, so the error appears only at the very end.
    const std::string text = large_text() + "garbage\n";
    // Read in one go to learn the right line number. The stepped read must count lines across its
    // pieces to arrive at the same one.
    const FormatError error = read_project(text).error();
    // The error lies beyond what the first step reads.
    ASSERT_GT(text.rfind("garbage"), load_step_bytes);
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    editor.project_step_time = one_piece;
    editor.start_project_open("broken.vorlatine", text, "/tmp/broken.vorlatine");
    ASSERT_NE(project_work(editor), nullptr);
    auto action = testing::wait_for_work(*modal_as<Modal::Work>(editor.modal));
    ASSERT_TRUE(action);
    ASSERT_TRUE(std::holds_alternative<AppAction::ShowMessage>(*action));
    // The message begins with the label given to start_project_open, not with the path.
    EXPECT_EQ(std::get<AppAction::ShowMessage>(*action).text,
              "broken.vorlatine: line " + std::to_string(error.line) + ": " + error.message);
    editor.close_modal(std::move(*action));
    EXPECT_TRUE(message_in(editor.modal));
    // A failed read leaves the old document in place, even though most of the text had been read.
    EXPECT_EQ(editor.document.session.document.width, 80u);
}

TEST(ProjectOpen, ANewOpenReplacesTheShownDialogAndCancelsItsJob) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    editor.project_step_time = one_piece;
    testing::HoldingSpawner spawner;
    editor.job_spawner = &spawner;
    editor.start_project_open("first", large_text(), "/tmp/first.vorlatine");
    // Holds on to the job's shared state, so its cancel flag can still be read after the modal
    // that owned the job is gone.
    const auto first = testing::running_shared(*modal_as<Modal::Work>(editor.modal));
    ASSERT_TRUE(first);
    // The Work modal is shown, so this message waits in next_modal.
    editor.show_message("waiting");
    // The new open takes the place of the first Work modal but leaves the waiting message where it
    // is, as the last check shows.
    editor.start_project_open("second", large_text(), "/tmp/second.vorlatine");
    EXPECT_TRUE(first->cancel.load());
    ASSERT_NE(project_work(editor), nullptr);
    EXPECT_EQ(project_work(editor)->label, "second");
    const auto second = testing::running_shared(*modal_as<Modal::Work>(editor.modal));
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->cancel.load());
    EXPECT_EQ(message_in(editor.next_modal), "waiting");
}

TEST(ProjectOpen, ClosingTheWorkModalCancelsItsJob) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    editor.project_step_time = one_piece;
    // The held job cannot finish by itself, so the flag checked below can only come from closing
    // the modal.
    testing::HoldingSpawner spawner;
    editor.job_spawner = &spawner;
    editor.start_project_open("first", large_text(), "/tmp/first.vorlatine");
    const auto shared = testing::running_shared(*modal_as<Modal::Work>(editor.modal));
    editor.close_modal(AppAction::Dismiss{});
    EXPECT_TRUE(shared->cancel.load());
    EXPECT_FALSE(editor.modal);
}

TEST(ProjectOpen, AThreadThatCannotStartIsReportedAndNoWorkModalOpens) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    editor.project_step_time = one_piece;
    testing::FailingSpawner spawner;
    editor.job_spawner = &spawner;
    // With a dialog already open, the failure must queue behind it instead of replacing it.
    editor.open_modal(Modal::Shortcuts{});
    editor.start_project_open("large.vorlatine", large_text(), "/tmp/large.vorlatine");
    EXPECT_NE(modal_as<Modal::Shortcuts>(editor.modal), nullptr);
    EXPECT_EQ(message_in(editor.next_modal),
              "Could not start reading large.vorlatine: Resource temporarily unavailable");
}

TEST(ProjectOpen, InlineJobsAreSteppedOnTheInterfaceThread) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    editor.project_step_time = one_piece;
    editor.inline_jobs = true;
    // The smallest budget, so a frame gets through a single step and the frames can be counted.
    editor.inline_budget = 1;
    editor.start_project_open("large", large_text(), "/tmp/large.vorlatine");
    ProjectOpenWork* work = project_work(editor);
    ASSERT_NE(work, nullptr);
    EXPECT_TRUE(work->job.is_inline());
    EXPECT_EQ(work->inline_budget, 1u);
    const std::uint32_t steps = editor_steps(large_text());
    EXPECT_EQ(work->job.progress(), (JobProgress{1, steps}));
    testing::CountingRepaint repaint;
    std::optional<AppAction> action;
    std::uint32_t frames = 0;
    while (!(action = advance_work(*modal_as<Modal::Work>(editor.modal), repaint))) ++frames;
    // One step a frame within the budget: after the first, a frame for each but the last, which hands back
    // the document.
    EXPECT_EQ(frames, steps - 2);
    ASSERT_TRUE(std::holds_alternative<AppAction::OpenLoaded>(*action));
    EXPECT_EQ(std::get<AppAction::OpenLoaded>(*action).document.width, 1024u);
}

}  // namespace
}  // namespace vorlatine
