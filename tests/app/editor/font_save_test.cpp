// Saving the document font to a file: the extension rule, the refusal to
// write over a project, and a failed write reported in the Fonts window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/editor_fixture.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_io/fontblock.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {
namespace {

using testing::DialogCall;
using testing::ScriptedEditor;
using testing::TempFolder;

const std::string font_over_project_refusal = "Refusing to overwrite a project with a font.";

TEST(FontSave, ANameWithoutExtensionGetsVorlafont) {
    ScriptedEditor scripted;
    TempFolder folder;
    // The scripted dialog hands out its answers in order, one for each time it is asked. The path
    // given here has no extension, so the save has to complete it.
    scripted.dialogs->answers = {folder / "letters"};
    scripted.editor.save_document_font();
    ASSERT_EQ(scripted.dialogs->calls, (std::vector<DialogCall>{{"save_font", "Untitled"}}));
    EXPECT_EQ(testing::read_file(folder / "letters.vorlafont"),
              write_font_file(*scripted.editor.document.session.document.font));
    EXPECT_FALSE(std::filesystem::exists(folder / "letters"));
    EXPECT_FALSE(scripted.editor.fonts.message);
}

// The dialog returns "letters", a name that does not exist, so nobody has yet agreed to replace
// letters.vorlafont. Completing the name hits that existing file, so the dialog is asked a second
// time with "letters" as its suggestion, and the second answer is the one written.
TEST(FontSave, AnExistingCompletedNameIsAskedAboutAgain) {
    ScriptedEditor scripted;
    TempFolder folder;
    testing::write_file(folder / "letters.vorlafont", "old");
    scripted.dialogs->answers = {folder / "letters", folder / "other.vorlafont"};
    scripted.editor.save_document_font();
    EXPECT_EQ(scripted.dialogs->calls, (std::vector<DialogCall>{{"save_font", "Untitled"}, {"save_font", "letters"}}));
    EXPECT_EQ(testing::read_file(folder / "letters.vorlafont"), "old");
    EXPECT_TRUE(std::filesystem::exists(folder / "other.vorlafont"));
}

TEST(FontSave, NeverOverAProject) {
    TempFolder folder;
    const std::string project_text = "the project";
    // The open project's own file, named without the project extension and reached by another spelling.
    testing::write_file(folder / "cat.art", project_text);
    testing::write_file(folder / "dog.vorlatine", project_text);
    // The two paths need different checks. dog.vorlatine is not the open project, so only its
    // extension gives it away. cat.art has no telling extension and is spelled with an extra ".",
    // so comparing the path text with document.path would miss it.
    const std::filesystem::path chosen[] = {folder / "dog.vorlatine", folder / "." / "cat.art"};
    for (const auto& path : chosen) {
        ScriptedEditor scripted;
        scripted.editor.document.path = folder / "cat.art";
        scripted.dialogs->answers = {path};
        scripted.editor.save_document_font();
        EXPECT_EQ(scripted.editor.fonts.message, font_over_project_refusal) << path;
    }
    // The message alone would not prove that nothing was written, so both files are read back.
    EXPECT_EQ(testing::read_file(folder / "cat.art"), project_text);
    EXPECT_EQ(testing::read_file(folder / "dog.vorlatine"), project_text);
}

TEST(FontSave, AFailedWriteNamesThePathAndCancelLeavesTheMessage) {
    ScriptedEditor scripted;
    TempFolder folder;
    scripted.editor.fonts.message = "earlier";
    // With no answers set the dialog returns nothing, which counts as a cancel. A message from an
    // earlier save must survive that.
    scripted.editor.save_document_font();  // cancelled
    EXPECT_EQ(scripted.editor.fonts.message, "earlier");
    // The folder "missing" is never created, so the write itself fails after the dialog has
    // succeeded.
    const auto target = folder / "missing" / "letters.vorlafont";
    scripted.dialogs->answers = {target};
    scripted.editor.save_document_font();
    ASSERT_TRUE(scripted.editor.fonts.message);
    // rfind with position 0 can only match at the start, so this tests the prefix. The rest of the
    // message is the system's reason and is left open.
    EXPECT_EQ(scripted.editor.fonts.message->rfind(target.string() + ": ", 0), 0u) << *scripted.editor.fonts.message;
}

}  // namespace
}  // namespace vorlatine
