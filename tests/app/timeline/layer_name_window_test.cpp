// Layer names given to the real program's rename field through its own X server, checked in the saved file:
// each key press counts however quickly the presses come, and every character typed or pasted is kept.
#include <gtest/gtest.h>

#include <string>

#include "support/driven_window.hpp"
#include "support/x_clipboard.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine::testing {
namespace {

struct LayerNameWindowTest : DrivenWindowTest {
    void SetUp() override {
        DrivenWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(start(*Document::create(12, 5, builtin_fonts().front().font)));
    }
    // Opens the field on the layer's name, selected, and waits until the window draws it: keys that come
    // before it would go elsewhere.
    void open_rename() {
        const auto before = capture();
        ASSERT_TRUE(before.has_value());
        click("Rename layer");
        const Rect field = replica_->rect("Layer name");
        ASSERT_TRUE(wait_for_picture([&](const Screenshot& now) {
            return now.pixels_in(field) != before->pixels_in(field);
        })) << "the layer name field never showed";
    }
    // Return applies the name; the name as the saved file holds it.
    std::string applied_name() {
        xdotool("key Return");
        wait_for_title(title(true));
        xdotool("key --clearmodifiers ctrl+s");
        wait_for_title(title());
        const auto saved = read_project(read_file(project()));
        if (!saved.has_value() || saved->layers.size() != 1) {
            ADD_FAILURE() << "the saved file does not read back with its one layer";
            return {};
        }
        return saved->layers[0].name;
    }
};

// Three Backspaces 5 ms apart come faster than the window draws; each removes a character.
TEST_F(LayerNameWindowTest, EveryBackspaceOfAQuickRunRemovesACharacter) {
    ASSERT_NO_FATAL_FAILURE(open_rename());
    xdotool("type --delay 50 xyz");
    xdotool("key --delay 5 BackSpace BackSpace BackSpace");
    xdotool("type q");
    EXPECT_EQ(applied_name(), "q");
    close();
}

TEST_F(LayerNameWindowTest, APastedEmojiAndTabAreKept) {
    const XClipboardText clipboard(display_->name(), "\U0001F600\tx");
    ASSERT_NO_FATAL_FAILURE(open_rename());
    xdotool("key --clearmodifiers ctrl+v");
    EXPECT_EQ(applied_name(), "\U0001F600\tx");
    close();
}

// Keys with no pause between them, as they wait together after a slow frame: each comes with the modifiers held
// when it was pressed, a letter typed after a Ctrl+V is no Ctrl+letter, and the clipboard changes only by a copy.
TEST_F(LayerNameWindowTest, KeysAndShortcutsWithNoPauseBetweenThemAllCountAsTheyCame) {
    const XClipboardText clipboard(display_->name(), "XYZ");
    ASSERT_NO_FATAL_FAILURE(open_rename());
    xdotool("key --delay 0 ctrl+a b a ctrl+v c d ctrl+v e");
    EXPECT_EQ(applied_name(), "baXYZcdXYZe");
    EXPECT_TRUE(clipboard.still_owned()) << "the program took over the clipboard";
    close();
}

// Pasted: xdotool types a character outside the keyboard's map by remapping a key, which races with the
// program's look-up of it.
TEST_F(LayerNameWindowTest, GreekAndCyrillicAreKept) {
    const XClipboardText clipboard(display_->name(), "\u0416\u0443\u043a \u03a9\u03bc\u03ad\u03b3\u03b1");
    ASSERT_NO_FATAL_FAILURE(open_rename());
    xdotool("key --clearmodifiers ctrl+v");
    keep_screenshot("layer-name-greek-cyrillic-typed");
    EXPECT_EQ(applied_name(), "\u0416\u0443\u043a \u03a9\u03bc\u03ad\u03b3\u03b1");
    keep_screenshot("layer-name-greek-cyrillic");
    close();
}

// A pasted name longer than the longest line a file could hold before names had a bound.
TEST_F(LayerNameWindowTest, AFortyThousandCharacterPasteIsSavedAsAFileThatReadsBack) {
    std::string pasted;
    while (pasted.size() < 40'000) pasted += "Wide name ";
    const XClipboardText clipboard(display_->name(), pasted);
    ASSERT_NO_FATAL_FAILURE(open_rename());
    xdotool("key --clearmodifiers ctrl+v");
    const std::string name = applied_name();
    EXPECT_EQ(name.size(), pasted.size());
    EXPECT_TRUE(name == pasted);
    keep_screenshot("layer-name-forty-thousand");
    close();
}

}  // namespace
}  // namespace vorlatine::testing
