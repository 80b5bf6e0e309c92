// Saving the document font into the user library and applying the candidate font.
#include "vorlatine_app/dialogs/fonts/save.hpp"

#include <gtest/gtest.h>

#include "support/font_files.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_io/fontblock.hpp"

namespace vorlatine {
namespace {

using testing::TempFolder;

// A name of 100 letters passes and one of 101 fails. The dot, the slash, the tab, the emoji, the
// empty name and a byte that is not UTF-8 are refused as well, since the name becomes part of a
// file path in add_font_to_library.
TEST(FontSaveName, LettersAndNumbersOfAnyScriptSpacesDashesAndUnderscores) {
    const std::pair<std::string, bool> cases[] = {
        {"Pixel Art", true},
        {"\u00c9t\u00e9 caf\u00e9_2", true},
        {"\u0416\u0443\u043a-\u65e5\u672c", true},
        {"x\u00b2 \u00bd \u0663", true},  // superscript two, one half, an Arabic-Indic digit
        {"a.b", false},
        {"a/b", false},
        {"a\tb", false},
        {"", false},
        {"emoji \U0001F600", false},
        {std::string(100, 'a'), true},
        {std::string(101, 'a'), false},
        {[] {
             // Forty two-byte letters make 80 bytes, within the length that the row of 100 passes
             // at.
             std::string s;
             for (int i = 0; i < 40; ++i) s += "\u00e9";
             return s;
         }(),
         true},
        {"bad\xFF", false},
    };
    for (const auto& [name, valid] : cases) EXPECT_EQ(is_valid_font_save_name(name), valid) << name;
}

// White space here goes beyond ASCII: the ideographic space U+3000 and the no-break space U+00A0
// are trimmed too. A name of blanks becomes empty, which the name check then refuses, while the
// two spaces inside "a  b" stay.
TEST(FontSaveName, TrimsWhiteSpaceAtBothEndsOnly) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"  Pixel Art  ", "Pixel Art"}, {"\tx\n", "x"}, {"\u3000y\u00a0", "y"}, {"   ", ""}, {"a  b", "a  b"}};
    for (const auto& [name, trimmed] : cases) EXPECT_EQ(trim_font_save_name(name), trimmed) << name;
}

// Each test gets a fixture and a temporary folder of its own. `fonts` is built from `folder`, so
// `folder` must stay declared first. The fixture only names the path and does not create it, so a
// test that needs files there makes the folders itself.
struct AddToLibrary : ::testing::Test {
    TempFolder folder;
    std::filesystem::path fonts = folder / "Vorlatine" / "fonts";
    Shared<Font> font = testing::font_with(8, 8, "AB");
};

TEST_F(AddToLibrary, WritesTheTrimmedNameWithWriteFontFilesBytesCreatingTheFolder) {
    auto added = add_font_to_library(fonts, "  Pixel Art  ", *font);
    // The assertion ends the test on a refusal, because reading `*added` without a value is
    // undefined.
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(*added, fonts / "Pixel Art.vorlafont");
    EXPECT_EQ(testing::read_file(*added), write_font_file(*font));
}

// The plain name counts as the first, so numbering starts at 2. With "My font" and "My font 2"
// taken, the new file is "My font 3".
TEST_F(AddToLibrary, TakesTheNextFreeNumberAndNeverChangesAFileThere) {
    std::filesystem::create_directories(fonts);
    testing::write_file(fonts / "My font.vorlafont", "first");
    testing::write_file(fonts / "My font 2.vorlafont", "second");
    auto added = add_font_to_library(fonts, "My font", *font);
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, fonts / "My font 3.vorlafont");
    EXPECT_EQ(testing::read_file(fonts / "My font.vorlafont"), "first");
    EXPECT_EQ(testing::read_file(fonts / "My font 2.vorlafont"), "second");
}

TEST_F(AddToLibrary, WhenAllTenThousandNamesAreTakenItAsksForAnother) {
    std::filesystem::create_directories(fonts);
    testing::write_file(fonts / "F.vorlafont", "");
    // The plain "F" and the numbers 2 to 10000 make 1 + 9999 = 10000 names.
    for (int k = 2; k <= 10000; ++k) testing::write_file(fonts / ("F " + std::to_string(k) + ".vorlafont"), "");
    EXPECT_EQ(add_font_to_library(fonts, "F", *font),
              std::unexpected(std::string("Choose a different name for this font.")));
    EXPECT_EQ(testing::read_file(fonts / "F 10000.vorlafont"), "");
}

TEST_F(AddToLibrary, RefusalsChangeNoFile) {
    EXPECT_EQ(add_font_to_library(std::nullopt, "Fine", *font),
              std::unexpected(std::string("The user font folder is unavailable.")));
    // The two blanks are trimmed to an empty name and so get the same refusal as "".
    for (const char* name : {"a.b", "", "  ", "a/b"})
        EXPECT_EQ(
            add_font_to_library(fonts, name, *font),
            std::unexpected(std::string("Use a short font name with letters, numbers, spaces, dashes or underscores.")))
            << name;
    // The folder must not appear for a refused name, so the checks have to come before it is
    // created.
    EXPECT_FALSE(std::filesystem::exists(fonts));
}

TEST_F(AddToLibrary, AFailedWriteRemovesOnlyTheFileItReserved) {
    std::filesystem::create_directories(fonts);
    testing::write_file(fonts / "Pixel Art.vorlafont", "kept");
    // This writer touches no file, so a leftover "Pixel Art 2.vorlafont" could come only from
    // add_font_to_library, which reserves the name before it writes.
    const FontFileWriter failing = [](const std::filesystem::path&, std::string_view) -> std::expected<void, IoError> {
        return std::unexpected(IoError::from_errno(ENOSPC));
    };
    EXPECT_EQ(add_font_to_library(fonts, "Pixel Art", *font, failing),
              std::unexpected(std::string("No space left on device")));
    EXPECT_EQ(testing::folder_names(fonts), std::vector<std::string>{"Pixel Art.vorlafont"});
    EXPECT_EQ(testing::read_file(fonts / "Pixel Art.vorlafont"), "kept");
}

TEST_F(AddToLibrary, TheWindowListsTheNewFontAndClearsItsMessage) {
    Session session = Session::create(*Document::create(4, 4, font));
    FontsWindow window;
    window.save_name = "Pixel Art";
    window.message = "old";
    add_document_font_to_library(window, session, fonts);
    // The name field keeps its text after a save, so the second call meets the first one's file
    // and takes the number 2.
    add_document_font_to_library(window, session, fonts);
    EXPECT_FALSE(window.message);
    ASSERT_EQ(window.library.size(), 2u);
    EXPECT_EQ(window.library[0].name, "Pixel Art");
    EXPECT_EQ(window.library[1].name, "Pixel Art 2");
    EXPECT_EQ(window.save_name, "Pixel Art");
}

// Saving with a stroke still open has to end the stroke first. Otherwise the file would lack its
// pixel, or a later undo would find the step still open.
TEST_F(AddToLibrary, AnOpenGlyphStrokeIsSavedAndBecomesAnUndoStepOfItsOwn) {
    Session session = Session::create(*Document::create(4, 4, font));
    const GlyphId glyph = session.document.font->glyphs.front().id;
    ASSERT_TRUE(session.begin_glyph_stroke(glyph, 3, 3, 1));
    FontsWindow window;
    add_document_font_to_library(window, session, fonts);
    EXPECT_FALSE(session.gesture);
    EXPECT_FALSE(session.history.open_step);
    EXPECT_EQ(session.history.undo_steps.size(), 1u);
    ASSERT_EQ(window.library.size(), 1u);
    // The file must equal the session's font after the stroke and differ from `font`, which still
    // holds the glyphs from before it.
    const std::string saved = testing::read_file(window.library[0].path);
    EXPECT_EQ(saved, write_font_file(*session.document.font));
    EXPECT_NE(saved, write_font_file(*font)) << "the stroke's pixel is in the file";
}

TEST(ApplyFont, EnabledWithACandidateNoJobAndCurrentSettings) {
    FontsWindow window;
    EXPECT_FALSE(apply_font_enabled(window));
    window.candidate = testing::font_with(8, 8, "A");
    EXPECT_TRUE(apply_font_enabled(window));
    window.source = Shared<std::vector<std::uint8_t>>();
    EXPECT_FALSE(apply_font_enabled(window)) << "converted, but with no known settings";
    window.preview_settings = window.settings;
    EXPECT_TRUE(apply_font_enabled(window));
    window.settings.pixel_height = 14.5f;
    EXPECT_FALSE(apply_font_enabled(window));
    window.settings.pixel_height = 14.0f;
    EXPECT_TRUE(apply_font_enabled(window));
}

}  // namespace
}  // namespace vorlatine
