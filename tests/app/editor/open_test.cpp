// Reading projects at once: the start-up file and any project text.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/editor_fixture.hpp"
#include "support/font_files.hpp"
#include "support/headless_editor.hpp"
#include "support/job_spawners.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/editor/open.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {
namespace {

using testing::HeadlessEditor;
using testing::message_in;
using testing::ScriptedEditor;
using testing::TempFolder;

// The default of 9 by 4 differs from the 80 columns of the untitled document, so a width of 9
// proves that the file was taken over.
std::string small_project(std::uint32_t width = 9, std::uint32_t height = 4) {
    return write_project(*Document::create(width, height, builtin_fonts().front().font));
}

// Expected messages are built from the error code, because the wording of system errors differs
// between platforms.
std::string system_text(std::errc error) { return std::make_error_code(error).message(); }

// Larger than the first step reads: about 4 MiB, two cels of 1024 x 1024 empty cells.
std::string large_project() {
    Document document = *Document::create(1024, 1024, builtin_fonts().front().font);
    // The second frame comes with a second cel, copied from the first, so the document has one for
    // each frame. Together they hold 2 * 1024 * 1024 = 2,097,152 cells, at about two bytes each in
    // the written text.
    document.frames.push_back(Frame{100});
    document.cels.push_back(document.cels.front());
    return write_project(document);
}

// Frames until the probe finds the text or the deadline passes.
bool frames_until_shown(HeadlessEditor& run, const std::string& text) {
    // A steady clock, so that a change of the system time can neither cut the wait short nor
    // stretch it.
    const auto until = std::chrono::steady_clock::now() + testing::job_deadline;
    while (std::chrono::steady_clock::now() < until) {
        // Running frames is what moves the opening forward, so the loop does not merely wait. The
        // probe is asked after each frame because it reports what that frame drew.
        run.frame();
        if (run.gui.probe().find(text) != nullptr) return true;
    }
    return false;
}

TEST(OpenProjectFile, ReadsAProjectAsASavedDocumentWithItsPath) {
    TempFolder folder;
    testing::write_file(folder / "cat.vorlatine", small_project());
    auto opened = open_project_file(folder / "cat.vorlatine");
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->session.document.width, 9u);
    EXPECT_EQ(opened->path, folder / "cat.vorlatine");
    // Equal markers mean the document counts as saved: a project just read has no changes to ask
    // about.
    EXPECT_EQ(opened->saved_marker, opened->current_marker());
    EXPECT_EQ(opened->canvas_view.zoom, 1.0f);
    // The zoom is still 1 because reading only asks for a fit.
    EXPECT_TRUE(opened->canvas_view.fit_requested);
}

TEST(OpenProjectFile, ErrorsNameTheFile) {
    TempFolder folder;
    testing::write_file(folder / "broken.vorlatine", "vorlatine 1\nnonsense\n");
    testing::write_file(folder / "empty.vorlatine", "");
    // A folder with a project's extension shows that the name alone does not make something a file
    // to read.
    std::filesystem::create_directory(folder / "folder.vorlatine");
    // Without a writer, an ordinary open of a FIFO would wait for good.
    ASSERT_EQ(::mkfifo((folder / "fifo.vorlatine").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        std::string message;
    };
    // What each message must be after the path comes from its source: the system for errors of
    // opening, a fixed text for things that are not regular files, and read_project for bad
    // contents. An empty file counts as bad contents, not as an empty project.
    const Case cases[] = {
        {folder / "missing.vorlatine",
         (folder / "missing.vorlatine").string() + ": " + system_text(std::errc::no_such_file_or_directory)},
        {folder / "folder.vorlatine",
         (folder / "folder.vorlatine").string() + ": " + system_text(std::errc::is_a_directory)},
        {folder / "fifo.vorlatine", (folder / "fifo.vorlatine").string() + ": not a regular file"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {folder / "broken.vorlatine",
         (folder / "broken.vorlatine").string() + ": " + read_project("vorlatine 1\nnonsense\n").error().display()},
        {folder / "empty.vorlatine", (folder / "empty.vorlatine").string() + ": " + read_project("").error().display()},
    };
    // /dev/zero has no end, so the loop finishes only if the kind of file is checked before its
    // contents are read.
    for (const Case& c : cases) {
        auto opened = open_project_file(c.path);
        ASSERT_FALSE(opened) << c.path;
        EXPECT_EQ(opened.error(), c.message);
    }
}

TEST(SessionFromProjectText, ErrorsNameTheLabelAndTheLine) {
    auto read = session_from_project_text("drawing", "vorlatine 1\ncanvas 5 5\n");
    ASSERT_FALSE(read);
    // The expected line and message come from the parser itself, so this test fixes only how
    // label, line and message are put together.
    const FormatError error = read_project("vorlatine 1\ncanvas 5 5\n").error();
    EXPECT_EQ(read.error(), "drawing: line " + std::to_string(error.line) + ": " + error.message);

    auto fine = session_from_project_text("drawing", small_project(3, 2));
    ASSERT_TRUE(fine);
    // Text that was handed over directly belongs to no file, so the document has no path to save
    // back to.
    EXPECT_FALSE(fine->path);
    EXPECT_EQ(fine->session.document.height, 2u);
}

TEST(OpenStartupFile, AnOpenedFileTakesOverAndItsFolderIsRemembered) {
    TempFolder folder;
    testing::write_file(folder / "cat.vorlatine", small_project());
    ScriptedEditor scripted;
    scripted.editor.open_startup_file(folder / "cat.vorlatine");
    // The name in the title is the file name without its extension.
    EXPECT_EQ(scripted.editor.title_name(), "cat");
    EXPECT_EQ(scripted.editor.document.session.document.width, 9u);
    // The dialogs are given the folder of the opened file, not the path of the file itself.
    EXPECT_EQ(scripted.dialogs->folder, folder.path());
    EXPECT_FALSE(scripted.editor.modal);
}

TEST(OpenStartupFile, AFileThatCannotBeOpenedLeavesUntitledAndItsErrorWaiting) {
    TempFolder folder;
    ScriptedEditor scripted;
    scripted.editor.open_startup_file(folder / "missing.vorlatine");
    EXPECT_EQ(scripted.editor.title_name(), "Untitled");
    // No frame has run yet, so the message is held in the modal until the window can show it.
    EXPECT_EQ(message_in(scripted.editor.modal),
              (folder / "missing.vorlatine").string() + ": " + system_text(std::errc::no_such_file_or_directory));
    // A failed opening must not change where the next dialog starts.
    EXPECT_FALSE(scripted.dialogs->folder);
}

TEST(OpenStartupFile, TheErrorIsToldInADialogOverTheUntitledWindow) {
    TempFolder folder;
    testing::write_file(folder / "broken.vorlatine", "not a project\n");
    const FormatError broken = read_project("not a project\n").error();
    // One file is missing and the other is readable but not a project, so both a system error and
    // a parser error are followed all the way to the screen.
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {"missing.vorlatine",
         (folder / "missing.vorlatine").string() + ": " + system_text(std::errc::no_such_file_or_directory)},
        {"broken.vorlatine",
         (folder / "broken.vorlatine").string() + ": line " + std::to_string(broken.line) + ": " + broken.message},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        HeadlessEditor run;
        run.editor.open_startup_file(folder / c.file);
        // A dialog opens in one frame and is laid out in the next.
        EXPECT_EQ(run.frame().title, "Untitled \u2014 Vorlatine");
        run.frame();
        // The probe looks for the text as drawn, so this covers the display and not only the
        // modal's stored message.
        EXPECT_NE(run.gui.probe().find(c.message), nullptr) << "the message shown is not \"" << c.message << "\"";
        EXPECT_NE(run.gui.probe().find("OK"), nullptr);
    }
}

TEST(OpenStartupFile, ALargeFileOpensBehindTheWorkModalAndItsFolderIsRemembered) {
    TempFolder folder;
    testing::write_file(folder / "big.vorlatine", large_project());
    HeadlessEditor run;
    // This spawner keeps the job's body instead of running it, so the test can look at the window
    // while the opening is unfinished and then decide when the work happens.
    testing::HoldingSpawner spawner;
    run.editor.job_spawner = &spawner;
    // Set before the opening begins, because the first step is already taken inside
    // open_startup_file. With more time that step could finish the file and no job would be
    // spawned.
    run.editor.project_step_time = {};  // one piece a step: the first cannot finish it
    run.editor.open_startup_file(folder / "big.vorlatine");
    // An ASSERT, because front() on an empty list further down would be undefined.
    ASSERT_EQ(spawner.bodies.size(), 1u);
    // The window is drawn at once, the opening shown over it.
    EXPECT_EQ(run.frame().title, "Untitled \u2014 Vorlatine");
    run.frame();
    EXPECT_NE(run.gui.probe().find("Opening project"), nullptr);
    EXPECT_NE(run.gui.probe().find("Cancel"), nullptr);
    (*spawner.bodies.front())();  // the worker's whole run
    // The result is taken over by frames on the editor's side, not by the worker's run. The title
    // is checked on the second frame after that run.
    run.frame();
    EXPECT_EQ(run.frame().title, "big \u2014 Vorlatine");
    EXPECT_FALSE(run.editor.modal);
    EXPECT_EQ(run.editor.document.session.document.width, 1024u);
    EXPECT_FALSE(run.editor.has_unsaved_changes());
    EXPECT_EQ(run.scripted.dialogs->folder, folder.path());
}

TEST(OpenStartupFile, ADamagedLargeFileStillTellsItsLine) {
    TempFolder folder;
    // The damage comes after a complete project, so the reader gets through some 4 MiB before it
    // meets the bad line. The line number must therefore be counted across all the steps.
    const std::string text = large_project() + "garbage\n";
    const FormatError error = read_project(text).error();
    testing::write_file(folder / "damaged.vorlatine", text);
    HeadlessEditor run;
    run.editor.project_step_time = {};  // one piece a step: the first cannot finish it
    run.editor.open_startup_file(folder / "damaged.vorlatine");
    // The work modal shows that the file was not finished in the first step. Otherwise this would
    // only repeat the test of a small broken file.
    ASSERT_NE(testing::modal_as<Modal::Work>(run.editor.modal), nullptr);
    const std::string message =
        (folder / "damaged.vorlatine").string() + ": line " + std::to_string(error.line) + ": " + error.message;
    // No holding spawner is set here, so the job runs in its own time and the frames are repeated
    // until the message appears.
    EXPECT_TRUE(frames_until_shown(run, message)) << "the message shown is not \"" << message << "\"";
    EXPECT_EQ(run.editor.title_name(), "Untitled");
    EXPECT_FALSE(run.scripted.dialogs->folder);
}

// Neither road waits on a FIFO nor reads a file of zeros to its end; the current document stays.
TEST(OpenProjectPath, WhatIsNoProjectIsRefusedAtOnceAndTheDocumentStays) {
    TempFolder folder;
    const auto pipe = folder / "pipe.vorlatine";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto zeros = folder / "zeros.vorlatine";
    // 2 << 30 bytes are 2 GiB, enough for a full read to be noticed.
    testing::write_sized_file(zeros, std::uint64_t{2} << 30);  // sparse: no disk used
    const struct {
        std::filesystem::path path;
        // For the zeros the expected error is that of a text with a single zero byte, so the
        // refusal must not depend on how much of the file follows.
        std::string message;
    } cases[] = {
        {pipe, pipe.string() + ": not a regular file"},
        {zeros, zeros.string() + ": " + read_project(std::string(1, '\0')).error().display()},
    };
    for (const auto& c : cases) {
        // The start-up file and the path from the dialog enter through different methods, and both
        // have to refuse in the same way.
        for (const bool startup : {false, true}) {
            SCOPED_TRACE(c.path.filename().string() + (startup ? " on the command line" : " from the dialog"));
            ScriptedEditor scripted;
            Editor& editor = scripted.editor;
            // This file is never created. The path only marks the current document, so that a
            // replaced document would be noticed.
            editor.document.path = folder / "current.vorlatine";
            if (startup)
                editor.open_startup_file(c.path);
            else
                editor.open_project_path(c.path);
            EXPECT_EQ(message_in(editor.modal), c.message);
            EXPECT_EQ(editor.document.path, folder / "current.vorlatine");
            // 80 is the width of the untitled document that the editor starts with.
            EXPECT_EQ(editor.document.session.document.width, 80u);
        }
    }
}

TEST(OpenProjectPath, AReadErrorIsShownAndNothingElseChanges) {
    TempFolder folder;
    ScriptedEditor scripted;
    scripted.editor.document.path = folder / "current.vorlatine";
    scripted.editor.open_project_path(folder / "missing.vorlatine");
    EXPECT_EQ(message_in(scripted.editor.modal),
              (folder / "missing.vorlatine").string() + ": " + system_text(std::errc::no_such_file_or_directory));
    EXPECT_EQ(scripted.editor.document.path, folder / "current.vorlatine");

    ASSERT_EQ(::mkfifo((folder / "fifo.vorlatine").c_str(), 0600), 0);
    // A second editor, so that the message from the missing file cannot be taken for this one. Its
    // document has no path at the start, and the refused file must not give it one.
    ScriptedEditor fifo;
    fifo.editor.open_project_path(folder / "fifo.vorlatine");
    EXPECT_EQ(message_in(fifo.editor.modal), (folder / "fifo.vorlatine").string() + ": not a regular file");
    EXPECT_FALSE(fifo.editor.document.path);
}

}  // namespace
}  // namespace vorlatine
