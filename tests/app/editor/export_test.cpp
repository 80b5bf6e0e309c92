// Exports: where they go, the guard against overwriting a project, and the PNG job in the Work modal.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/editor_fixture.hpp"
#include "support/job_spawners.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_io/export.hpp"

namespace vorlatine {
namespace {

using testing::DialogCall;
using testing::message_in;
using testing::modal_as;
using testing::ScriptedEditor;
using testing::TempFolder;

SharedBytes bytes_of(std::string_view text) { return SharedBytes(std::vector<std::uint8_t>(text.begin(), text.end())); }

// The expected message names the path as it was chosen. When the target is a link, that is the
// link's own name and not the project it leads to.
std::string refusal(const std::filesystem::path& path) { return path.string() + ": refusing to overwrite a project"; }

TEST(CheckNotProject, ProjectFilesAndTheOpenProjectByAnyNameAreRefused) {
    TempFolder folder;
    // The folder has to exist for the sub/../drawing.txt case, since the system resolves the dots
    // by going through it.
    std::filesystem::create_directory(folder / "sub");
    testing::write_file(folder / "cat.vorlatine", "project");
    testing::write_file(folder / "drawing.txt", "open project without the extension");
    testing::write_file(folder / "other.txt", "some text");
    // The link's own name ends in .txt, so the refusal can only come from following it to a file
    // with the project extension.
    std::filesystem::create_symlink(folder / "cat.vorlatine", folder / "link.txt");
    std::filesystem::create_symlink(folder / "drawing.txt", folder / "to-drawing.png");
    struct Case {
        const char* what;
        std::filesystem::path open;
        std::filesystem::path target;
        bool refused;
    };
    // Two separate rules refuse a target. The project extension does so in any letter case and
    // even when the file does not exist, as with new.Vorlatine. Being the open project does so
    // whatever the name, reached directly, through relative parts or through a link. Other files
    // pass, existing or not.
    const Case cases[] = {
        {"the open project", folder / "cat.vorlatine", folder / "cat.vorlatine", true},
        {"the project extension in capitals, missing", folder / "cat.vorlatine", folder / "CAT.VORLATINE", true},
        {"another project", folder / "other.txt", folder / "sub" / "new.Vorlatine", true},
        {"a link to a project", folder / "other.txt", folder / "link.txt", true},
        {"the open project named without the extension", folder / "drawing.txt", folder / "drawing.txt", true},
        {"the open project through relative parts", folder / "drawing.txt", folder / "sub" / ".." / "drawing.txt",
         true},
        {"the open project through a link", folder / "drawing.txt", folder / "to-drawing.png", true},
        {"a missing file", folder / "drawing.txt", folder / "missing.txt", false},
        {"another existing file", folder / "drawing.txt", folder / "other.txt", false},
        {"no open project", {}, folder / "other.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedEditor scripted;
        // An empty path in a row stands for a document that was never saved, so the editor is left
        // without one.
        if (!c.open.empty()) scripted.editor.document.path = c.open;
        const auto checked = scripted.editor.check_not_project(c.target);
        EXPECT_EQ(!checked, c.refused);
        if (!checked) {
            EXPECT_EQ(checked.error(), refusal(c.target));
        }
    }
}

TEST(ExportFile, GifAndTextAskTheirDialogAndGetTheirExtension) {
    TempFolder folder;
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    editor.document.path = folder / "cat.vorlatine";
    // The answers are used up in order, one per dialog. The first two lack an extension and get
    // .gif and .txt; the third already has one, .text, which is kept and not changed to .txt.
    scripted.dialogs->answers = {folder / "drawing", folder / "notes", folder / "kept.text"};
    editor.export_file(ExportRequest::Gif{bytes_of("GIF89a")});
    editor.export_file(ExportRequest::Text{SharedText(std::string("ab\n"))});
    editor.export_file(ExportRequest::Text{SharedText(std::string("cd\n"))});
    EXPECT_EQ(scripted.dialogs->calls,
              (std::vector<DialogCall>{{"save_gif", "cat"}, {"save_text", "cat"}, {"save_text", "cat"}}));
    EXPECT_EQ(testing::read_file(folder / "drawing.gif"), "GIF89a");
    EXPECT_EQ(testing::read_file(folder / "notes.txt"), "ab\n");
    EXPECT_EQ(testing::read_file(folder / "kept.text"), "cd\n");
    EXPECT_FALSE(editor.modal);
}

TEST(ExportFile, ACancelledDialogEndsTheExportSilently) {
    TempFolder folder;
    // With no answers queued, the dialog behaves as cancelled. The empty Gif and Text requests are
    // enough because nothing gets as far as being written.
    for (ExportRequest request : {ExportRequest(ExportRequest::Png{2}), ExportRequest(ExportRequest::Gif{}),
                                  ExportRequest(ExportRequest::Text{})}) {
        ScriptedEditor scripted;
        scripted.editor.export_file(std::move(request));
        EXPECT_EQ(scripted.dialogs->calls.size(), 1u);
        EXPECT_FALSE(scripted.editor.modal);
    }
}

TEST(ExportFile, AnExportOntoAProjectWritesNothing) {
    TempFolder folder;
    testing::write_file(folder / "cat.vorlatine", "project");
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    editor.document.path = folder / "cat.vorlatine";
    // One answer for each of the two exports. Both are refused after the dialog and before any
    // output, so the PNG export shows the refusal where its Work modal would otherwise be.
    scripted.dialogs->answers = {folder / "cat.vorlatine", folder / "cat.vorlatine"};
    editor.export_file(ExportRequest::Text{SharedText(std::string("text"))});
    EXPECT_EQ(message_in(editor.modal), refusal(folder / "cat.vorlatine"));
    // Cleared so that the second check cannot pass on the message left by the first export.
    editor.modal.reset();
    editor.export_file(ExportRequest::Png{1});
    EXPECT_EQ(message_in(editor.modal), refusal(folder / "cat.vorlatine"));
    EXPECT_EQ(testing::read_file(folder / "cat.vorlatine"), "project");
}

TEST(ExportFile, AWriteFailureNamesThePath) {
    TempFolder folder;
    ScriptedEditor scripted;
    // The parent folder is never created, so the write fails with a missing file or directory. The
    // expected text comes from the standard library's message for that error, not from a copy of
    // it.
    const auto target = folder / "missing" / "out.gif";
    scripted.dialogs->answers.push_back(target);
    scripted.editor.export_file(ExportRequest::Gif{bytes_of("GIF")});
    EXPECT_EQ(message_in(scripted.editor.modal),
              target.string() + ": " + std::make_error_code(std::errc::no_such_file_or_directory).message());
}

TEST(ExportFile, AnExistingCompletedNameIsAskedAboutAgain) {
    TempFolder folder;
    testing::write_file(folder / "drawing.gif", "old");
    ScriptedEditor scripted;
    // The person picked "drawing", so the dialog could not warn about drawing.gif, the name after
    // completion. The editor asks again with "drawing" suggested; no second answer is queued,
    // which counts as cancelling, and the old file stays.
    scripted.dialogs->answers.push_back(folder / "drawing");
    scripted.editor.export_file(ExportRequest::Gif{bytes_of("new")});
    EXPECT_EQ(scripted.dialogs->calls, (std::vector<DialogCall>{{"save_gif", "Untitled"}, {"save_gif", "drawing"}}));
    EXPECT_EQ(testing::read_file(folder / "drawing.gif"), "old");
}

// Runs the export job to its end on the calling thread and returns the encoded bytes, as the
// reference for what the editor writes. A failed job gives an empty result.
std::vector<std::uint8_t> png_of(const Document& document, std::size_t frame, std::uint32_t scale) {
    // The job gets a clone, so the caller's document is not shared with it and can be changed
    // afterwards.
    auto job = PngExportJob::create(Shared<Document>(document.clone()), frame, scale);
    EXPECT_TRUE(job);
    for (;;) {
        auto step = job->step();
        if (step.is_done()) return step.result();
        if (step.is_failed()) return {};
    }
}

TEST(PngExport, AFloatingSelectionIsStampedFirstAndAppearsInTheImage) {
    TempFolder folder;
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    Session& session = editor.document.session;
    // Taken before the paste, so the last check can show that the stamp really altered the
    // picture; without it, an export that ignored the selection could still match its reference.
    const std::vector<std::uint8_t> unstamped = png_of(session.document, 0, 2);
    Cell cell;
    // Looked up by character to get a glyph that draws something. A blank one could leave the
    // image unchanged and defeat the comparison with the unstamped bytes.
    cell.glyph = CellGlyph{session.document.font->glyph_for_character(U'#')->id, session.glyph_color};
    session.clipboard = Clipboard{{cell, cell}, session.document.font, 2, 1};
    session.paste(3, 1);
    const std::size_t steps = session.history.undo_steps.size();
    scripted.dialogs->answers.push_back(folder / "frame");

    editor.run_action(AppAction::ExportPng{2});

    EXPECT_FALSE(session.floating);
    EXPECT_EQ(session.history.undo_steps.size(), steps + 1);
    auto* work = modal_as<Modal::Work>(editor.modal);
    ASSERT_NE(work, nullptr);
    ASSERT_TRUE(std::holds_alternative<PngExportWork>(*work));
    EXPECT_EQ(std::get<PngExportWork>(*work).target, folder / "frame.png");
    // The finished job only hands back an action holding the file to write. Nothing is on disk
    // until close_modal below receives that action, which also empties the modal that work points
    // into, so work must not be used after it.
    auto action = testing::wait_for_work(*work);
    ASSERT_TRUE(action);
    ASSERT_TRUE(std::holds_alternative<AppAction::WriteFile>(*action));
    editor.close_modal(std::move(*action));
    EXPECT_FALSE(editor.modal);
    const std::string written = testing::read_file(folder / "frame.png");
    // The session's document holds the stamped cells by now, so this reference, made at the same
    // frame and scale of 2, must equal the written file byte for byte.
    const std::vector<std::uint8_t> expected = png_of(session.document, 0, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), expected);
    EXPECT_NE(expected, unstamped);
}

TEST(PngExport, AnImageTooLargeOrAThreadThatCannotStartIsReported) {
    ScriptedEditor too_large;
    too_large.editor.start_png_export(64, "/tmp/never.png");
    // The same job is created here with the same document, frame and scale to get its error, so
    // the test follows the wording of the message and checks only that it reaches the person.
    EXPECT_EQ(message_in(too_large.editor.modal),
              PngExportJob::create(Shared<Document>(too_large.editor.document.session.document.clone()), 0, 64)
                  .error()
                  .message());

    ScriptedEditor no_thread;
    testing::FailingSpawner spawner;
    no_thread.editor.job_spawner = &spawner;
    no_thread.editor.start_png_export(1, "/tmp/never.png");
    // The second half is the system's text for EAGAIN, the error a thread start gives when
    // resources run out.
    EXPECT_EQ(message_in(no_thread.editor.modal), "Could not start the export: Resource temporarily unavailable");
}

TEST(PngExport, TheWorkModalReplacesTheShownDialogAndItsEndBecomesAnAction) {
    TempFolder folder;
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    editor.show_message("shown");
    // Inline jobs run on the calling thread, a step at a time from advance_work, so the number of
    // frames and repaint requests can be counted exactly.
    editor.inline_jobs = true;
    editor.inline_budget = 0;
    editor.start_png_export(1, folder / "inline.png");
    auto* work = modal_as<Modal::Work>(editor.modal);
    ASSERT_NE(work, nullptr);
    EXPECT_TRUE(std::get<PngExportWork>(*work).job.is_inline());
    testing::CountingRepaint repaint;
    std::optional<AppAction> action;
    // Counts only the calls that returned no action. The call that ends the job asks for a repaint
    // too but is not counted, hence the one added below: three empty calls and the last one make
    // four requests.
    int frames = 0;
    while (!(action = advance_work(*work, repaint))) ++frames;
    // A budget of 0 still takes one step a frame, and asks for the next frame at once; so does the end, for the
    // frame that shows what it brings.
    EXPECT_EQ(repaint.requests, frames + 1);
    ASSERT_TRUE(std::holds_alternative<AppAction::WriteFile>(*action));
    EXPECT_EQ(std::get<AppAction::WriteFile>(*action).target, folder / "inline.png");
    // A job that has ended hands back nothing more than a dismissal, and asks for no more frames.
    EXPECT_TRUE(std::holds_alternative<AppAction::Dismiss>(*advance_work(*work, repaint)));
    EXPECT_EQ(repaint.requests, frames + 1);
}

}  // namespace
}  // namespace vorlatine
