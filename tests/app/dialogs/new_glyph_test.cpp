// The New glyph window: the check of the typed character, Create glyph and its refusals, and closing.
#include "vorlatine_app/dialogs/new_glyph.hpp"

#include <gtest/gtest.h>

#include "support/headless_editor.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {
namespace {

// A 1 x 1 font of `count` glyphs, the first mapped to 'A'.
Shared<Font> font_of(std::size_t count) {
    Shared<Font> font = *Font::create(1, 1);
    // Ids run from 0 to count - 1, and the glyphs after the first have no character. EXPECT_TRUE
    // is used because a fatal assertion cannot stand in a function that returns a value.
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_TRUE(
            Font::insert_glyph(font, GlyphId(i), i == 0 ? std::optional<char32_t>(U'A') : std::nullopt, Bitmap(1, 0)));
    return font;
}

// Only 'A' is taken in this font. The check counts code points, so the precomposed letter passes
// while the same letter as a base and an accent does not. Empty text passes because it asks for a
// glyph without a character.
TEST(NewGlyphText, PassesEmptyOrOneUnassignedUsableCharacter) {
    const Shared<Font> font = font_of(2);
    const struct {
        std::string_view text;
        bool passes;
    } cases[] = {
        {"", true},        {"A", false},        // mapped
        {"B", true},       {"e\u0301", false},  // a letter and a combining accent: two characters
        {"\u00e9", true},                       // the precomposed letter
        {" ", true},                            // no glyph has the space
        {"\u200b", false},                      // default-ignorable
        {"\u0301", false},                      // a combining mark alone
        {"\t", false},                          // control character
        {"ab", false},     {"\xff", false},     // not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(new_glyph_text_passes(c.text, *font), c.passes) << c.text;
}

// Holds the GUI, the session and the dialog's state together, so a test can set the state
// directly, draw a frame and look at the probed widgets.
struct Window {
    HeadlessGui gui;
    Session session;
    NewGlyphWindow window;

    // Opens the dialog and draws three frames, so that its layout has settled and the probe can
    // find the widgets before a test looks for them.
    explicit Window(Shared<Font> font) : session(Session::create(*Document::create(4, 3, std::move(font)))) {
        open_new_glyph_window(window, session);
        for (int settle = 0; settle < 3; ++settle) frame();
    }
    // The body refers to this object's members. It is handed to clicks as well as frames, so that
    // both draw the same dialog.
    HeadlessGui::Body body() {
        return [&](UiContext& ui) { show_new_glyph_window(window, ui, session); };
    }
    void frame(InputEvents events = {}) { gui.frame(std::move(events), body()); }
    // Gives null when the button is not drawn. Tests call this again after each frame instead of
    // keeping the pointer, since the widgets are probed anew.
    const ProbedWidget* create() const { return gui.probe().find("Create glyph"); }
};

// The probe looks labels up by their text, so this has to match the dialog's wording exactly.
constexpr std::string_view warning = "Use one unassigned, printable character.";

TEST(NewGlyphWindow, ATakenCharacterWarnsAndDisablesCreateUntilTheTextChanges) {
    Window w(font_of(2));
    ASSERT_NE(w.create(), nullptr);
    EXPECT_TRUE(w.create()->enabled);
    EXPECT_EQ(w.gui.probe().find(warning), nullptr);
    w.window.character = "A";
    w.frame();
    EXPECT_FALSE(w.create()->enabled);
    EXPECT_NE(w.gui.probe().find(warning), nullptr);
    // The click succeeds even on a disabled button, so only the unchanged glyph count shows that
    // nothing was done.
    ASSERT_TRUE(w.gui.click("Create glyph", w.body()));
    EXPECT_EQ(w.session.document.font->glyphs.size(), 2u) << "a disabled button adds nothing";
    w.window.character = "Z";
    w.frame();
    EXPECT_TRUE(w.create()->enabled) << "the warning goes in the same frame";
    EXPECT_EQ(w.gui.probe().find(warning), nullptr);
}

TEST(NewGlyphWindow, CreateAddsTheTypedCharactersGlyphAsTheBrushAndCloses) {
    Window w(font_of(2));
    const ProbedWidget* field = w.gui.probe().find("Character");
    ASSERT_NE(field, nullptr);
    // The click gives the field the focus, without which the typed text in the next frame would
    // not reach it.
    ASSERT_TRUE(w.gui.click("Character", w.body()));
    w.frame({TextEvent{"\u00e9"}});
    EXPECT_EQ(w.window.character, "\u00e9");
    ASSERT_TRUE(w.gui.click("Create glyph", w.body()));
    EXPECT_FALSE(w.window.open);
    // This reference is taken after the click, to see the new glyph, and is not used past the
    // undo, which may put another font in its place.
    const Font& font = *w.session.document.font;
    ASSERT_EQ(font.glyphs.size(), 3u);
    ASSERT_TRUE(font.character_map.contains(U'\u00e9'));
    EXPECT_EQ(w.session.brush_glyph, font.character_map.at(U'\u00e9'));
    // One undo step takes the glyph away again.
    w.session.undo();
    EXPECT_EQ(w.session.document.font->glyphs.size(), 2u);
}

// The new glyph is the last in the list and becomes the brush, just like one with a character. It
// has to be found by its position, as the character map has no entry for it.
TEST(NewGlyphWindow, AnEmptyTextAddsAGlyphWithoutCharacter) {
    Window w(font_of(2));
    ASSERT_TRUE(w.gui.click("Create glyph", w.body()));
    EXPECT_FALSE(w.window.open);
    const Font& font = *w.session.document.font;
    ASSERT_EQ(font.glyphs.size(), 3u);
    EXPECT_FALSE(font.glyphs.back().character.has_value());
    EXPECT_EQ(w.session.brush_glyph, font.glyphs.back().id);
}

TEST(NewGlyphWindow, AFullFontsRefusalShowsBelowTheButtonsAndTheWindowStays) {
    // The font is filled to its limit of 65536 glyphs, so the dialog lets the click through and
    // the refusal comes from adding the glyph.
    Window w(font_of(max_font_glyphs));
    ASSERT_TRUE(w.gui.click("Create glyph", w.body()));
    EXPECT_TRUE(w.window.open);
    EXPECT_EQ(w.window.error, "a font holds at most 65536 glyphs");
    // The click only stores the error, so another frame is drawn before its row is looked for.
    w.frame();
    const ProbedWidget* error = w.gui.probe().find("a font holds at most 65536 glyphs");
    ASSERT_NE(error, nullptr);
    EXPECT_GT(error->rect.min.y, w.create()->rect.max.y);
    EXPECT_EQ(w.session.document.font->glyphs.size(), max_font_glyphs);
}

// The loop closes a fresh dialog by Escape, by Cancel and by a press on the backdrop. The text and
// the error are planted first, to show that closing keeps the text and that opening is what clears
// both.
TEST(NewGlyphWindow, EscapeCancelOrTheBackdropCloseWithoutAGlyphAndReopeningIsEmpty) {
    for (int way = 0; way < 3; ++way) {
        Window w(font_of(2));
        w.window.character = "A";
        w.window.error = "old";
        // The frame grows by the warning and the error and centres itself again.
        for (int settle = 0; settle < 3; ++settle) w.frame();
        if (way == 0) w.frame({KeyEvent{Key::Escape, true, false, {}}});
        if (way == 1) {
            ASSERT_TRUE(w.gui.click("Cancel", w.body()));
        }
        if (way == 2) {
            // The point (2, 2) lies in the window's corner, outside the centred dialog. The
            // pointer moves there a frame before the press, and the press alone closes the dialog,
            // without a release.
            w.frame({PointerMoved{2, 2}});
            w.frame({PointerButtonEvent{2, 2, MouseButton::Primary, true, {}}});
        }
        EXPECT_FALSE(w.window.open) << way;
        EXPECT_EQ(w.session.document.font->glyphs.size(), 2u);
        EXPECT_EQ(w.window.character, "A") << "kept until the next opening";
        open_new_glyph_window(w.window, w.session);
        EXPECT_TRUE(w.window.character.empty());
        EXPECT_FALSE(w.window.error);
    }
}

TEST(NewGlyphWindow, HiddenButStillOpenWhileTheFontsWindowIsOpen) {
    testing::HeadlessEditor h;
    Editor& editor = h.editor;
    open_new_glyph_window(editor.new_glyph, editor.document.session);
    h.frame();
    h.frame();
    EXPECT_NE(h.gui.probe().find("Create glyph"), nullptr);
    // Only the flag of the Fonts window is set. The dialog stops being drawn but its own `open`
    // stays true, so it comes back as soon as the flag is cleared, without being opened again.
    editor.fonts.open = true;
    h.frame();
    EXPECT_EQ(h.gui.probe().find("Create glyph"), nullptr);
    EXPECT_TRUE(editor.new_glyph.open);
    editor.fonts.open = false;
    h.frame();
    EXPECT_NE(h.gui.probe().find("Create glyph"), nullptr);
}

}  // namespace
}  // namespace vorlatine
