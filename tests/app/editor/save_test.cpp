// Save and Save as: where the file goes, what is written, and what a failure leaves.
#include <gtest/gtest.h>

#include "core/edit_fixture.hpp"
#include "support/editor_fixture.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {
namespace {

using testing::DialogCall;
using testing::message_in;
using testing::ScriptedEditor;
using testing::stroke;
using testing::TempFolder;

// Only the last part of the path counts, and within it the last dot decides unless it is the
// name's first character. So "/a.b/cat" and ".hidden" have no extension, "..hidden" has one
// because its last dot comes second, and a bare trailing dot as in "cat." counts too.
TEST(FileExtension, OnlyANameWithoutAnyExtensionGetsOne) {
    const std::pair<const char*, bool> cases[] = {
        {"cat", false},
        {"cat.txt", true},
        {"cat.", true},
        {".hidden", false},
        {"..hidden", true},
        {"/a.b/cat", false},
        {"/a/cat.old.vorlatine", true},
    };
    for (const auto& [name, has] : cases) EXPECT_EQ(has_file_extension(name), has) << name;
}

TEST(Save, ANewDocumentAsksAndTheChosenNameFollowsTheExtensionRule) {
    struct Case {
        const char* typed;
        const char* written;
        // The title is the written name without its last extension: ".hidden.vorlatine" gives
        // ".hidden", while "cat.txt" and "cat." both give "cat".
        const char* title;
    };
    const Case cases[] = {
        {"cat", "cat.vorlatine", "cat"},
        {"cat.txt", "cat.txt", "cat"},
        {"cat.", "cat.", "cat"},
        {".hidden", ".hidden.vorlatine", ".hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TempFolder folder;
        ScriptedEditor scripted;
        Editor& editor = scripted.editor;
        // The stroke leaves an unsaved change, so the last check of the loop shows that saving
        // cleared it.
        stroke(editor.document.session, 2, 2);
        // Answers are queued before the save because the scripted dialog replies at once. Each
        // dialog takes the next one, and an empty queue counts as cancelling.
        scripted.dialogs->answers.push_back(folder / c.typed);
        EXPECT_TRUE(editor.save(false));
        EXPECT_EQ(scripted.dialogs->calls, (std::vector<DialogCall>{{"save_project", "Untitled"}}));
        // Comparing the whole folder listing also shows that neither the bare typed name nor a
        // temporary file is left beside the result.
        EXPECT_EQ(testing::folder_names(folder.path()), std::vector<std::string>{c.written});
        EXPECT_EQ(editor.document.path, folder / c.written);
        EXPECT_EQ(editor.title_name(), c.title);
        EXPECT_FALSE(editor.has_unsaved_changes());
    }
}

TEST(Save, AKnownPathIsWrittenWithoutADialogAndSaveAsAlwaysAsks) {
    TempFolder folder;
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    // Setting the path by hand is enough to make the document count as named. The file itself does
    // not exist until the save below creates it.
    editor.document.path = folder / "drawing.vorlatine";
    stroke(editor.document.session, 1, 1);
    EXPECT_TRUE(editor.save(false));
    EXPECT_TRUE(scripted.dialogs->calls.empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "drawing.vorlatine"));

    scripted.dialogs->answers.push_back(folder / "copy");
    EXPECT_TRUE(editor.save(true));
    // The dialog is offered the current name without its extension, and the answer "copy" is then
    // completed like the name of a new document.
    EXPECT_EQ(scripted.dialogs->calls, (std::vector<DialogCall>{{"save_project", "drawing"}}));
    EXPECT_EQ(editor.document.path, folder / "copy.vorlatine");
    EXPECT_EQ(editor.title_name(), "copy");

    // The one queued answer is used up, so this dialog is cancelled. That returns false, but it is
    // no failure: the path stays and no message opens.
    EXPECT_FALSE(editor.save(true));  // cancelled
    EXPECT_EQ(editor.document.path, folder / "copy.vorlatine");
    EXPECT_FALSE(editor.modal);
}

TEST(Save, ASavedFileReadsBackEqual) {
    TempFolder folder;
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    Session& session = editor.document.session;
    stroke(session, 4, 3);
    // An added colour and an added layer make the document differ from a fresh one, so a reader
    // that fell back to defaults would not compare equal.
    session.find_or_add_color(Rgb{12, 34, 56});
    session.add_layer();
    stroke(session, 7, 1);
    ASSERT_TRUE(editor.save_to_path(folder / "round.vorlatine"));
    auto read = read_project(testing::read_file(folder / "round.vorlatine"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(testing::documents_equal(*read, session.document));
    EXPECT_FALSE(editor.has_unsaved_changes());
}

TEST(Save, PendingWorkIsSettledIntoTheFile) {
    TempFolder folder;
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    Session& session = editor.document.session;
    Cell cell;
    cell.glyph = CellGlyph{session.document.font->glyphs.front().id, 2};
    session.clipboard = Clipboard{{cell}, session.document.font, 1, 1};
    // The pasted cell is still floating above the layer at this point, and the palette edit opened
    // next is also left unfinished. Saving has to end both before it writes, or the file would
    // miss the glyph at 5, 5 or the new colour.
    session.paste(5, 5);
    ASSERT_TRUE(session.begin_palette_edit(3));
    session.document.palette[3] = Rgb{1, 1, 1};
    editor.document.path = folder / "settled.vorlatine";
    ASSERT_TRUE(editor.save(false));
    EXPECT_FALSE(session.floating);
    EXPECT_FALSE(session.palette_edit);
    auto read = read_project(testing::read_file(folder / "settled.vorlatine"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->cel(0, 0)->at(5, 5).glyph);
    EXPECT_EQ(read->palette[3], (Rgb{1, 1, 1}));
    // Settling changes the document, so it has to come before the saved state is recorded. In the
    // other order the document would look unsaved right after its own save.
    EXPECT_FALSE(editor.has_unsaved_changes());
}

TEST(Save, AFailedWriteStaysUnsavedAndNamesThePath) {
    TempFolder folder;
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    stroke(editor.document.session, 1, 1);
    // The parent folder is never created, and saving does not create it, so the write fails with a
    // known error.
    const auto target = folder / "no-such-folder" / "cat.vorlatine";
    scripted.dialogs->answers.push_back(target);
    const auto marker = editor.document.saved_marker;
    EXPECT_FALSE(editor.save(false));
    EXPECT_EQ(message_in(editor.modal),
              target.string() + ": " + std::make_error_code(std::errc::no_such_file_or_directory).message());
    // The path is set only after a successful write. Had the failed target been kept, the next
    // plain save would go there without asking.
    EXPECT_FALSE(editor.document.path);
    EXPECT_EQ(editor.document.saved_marker, marker);
    EXPECT_TRUE(editor.has_unsaved_changes());
    EXPECT_EQ(editor.title_name(), "Untitled *");
}

TEST(Save, AFailedWriteKeepsTheOldFileAndItsPath) {
    TempFolder folder;
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    // A folder where the file should be: the rename over it fails.
    std::filesystem::create_directory(folder / "taken.vorlatine");
    editor.document.path = folder / "taken.vorlatine";
    stroke(editor.document.session, 1, 1);
    EXPECT_FALSE(editor.save(false));
    const auto message = message_in(editor.modal);
    ASSERT_TRUE(message);
    // Only the path and the colon are compared, since the system's reason for refusing the rename
    // may differ.
    EXPECT_TRUE(message->starts_with((folder / "taken.vorlatine").string() + ": ")) << *message;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.vorlatine"));
    EXPECT_TRUE(editor.has_unsaved_changes());
}

// The dialog's overwrite question covers only the name that was typed; the
// completed name must be asked about before an existing file is replaced.
TEST(Save, AnExistingCompletedNameIsAskedAboutAgain) {
    TempFolder folder;
    testing::write_file(folder / "cat.vorlatine", "old");

    ScriptedEditor cancelled;
    stroke(cancelled.editor.document.session, 1, 1);
    // One answer for two dialogs: "cat" is completed to "cat.vorlatine", which exists, so a second
    // dialog opens, finds the queue empty and counts as cancelled.
    cancelled.dialogs->answers.push_back(folder / "cat");
    EXPECT_FALSE(cancelled.editor.save(false));
    EXPECT_EQ(cancelled.dialogs->calls,
              (std::vector<DialogCall>{{"save_project", "Untitled"}, {"save_project", "cat"}}));
    EXPECT_EQ(testing::read_file(folder / "cat.vorlatine"), "old");
    EXPECT_TRUE(cancelled.editor.has_unsaved_changes());

    // Accepting the completed name in the second dialog (whose question covered it) replaces the file.
    ScriptedEditor confirmed;
    confirmed.dialogs->answers.push_back(folder / "cat");
    // This answer already has an extension, so it is used as it stands and no third dialog is
    // needed.
    confirmed.dialogs->answers.push_back(folder / "cat.vorlatine");
    EXPECT_TRUE(confirmed.editor.save(false));
    EXPECT_NE(testing::read_file(folder / "cat.vorlatine"), "old");
    EXPECT_EQ(confirmed.editor.document.path, folder / "cat.vorlatine");
}

TEST(Save, ANameWhoseCompletionIsFreeIsNotAskedAgain) {
    TempFolder folder;
    // The typed name exists but is not the file that gets written. "cat" becomes "cat.vorlatine",
    // which is free, so one dialog is enough and the old "cat" must keep its text.
    testing::write_file(folder / "cat", "a file without extension");
    ScriptedEditor scripted;
    scripted.dialogs->answers.push_back(folder / "cat");
    EXPECT_TRUE(scripted.editor.save(false));
    EXPECT_EQ(scripted.dialogs->calls.size(), 1u);
    EXPECT_EQ(testing::read_file(folder / "cat"), "a file without extension");
    EXPECT_TRUE(std::filesystem::exists(folder / "cat.vorlatine"));
}

}  // namespace
}  // namespace vorlatine
