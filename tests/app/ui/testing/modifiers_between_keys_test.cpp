// A script of keys, texts and clipboard events whose modifiers change between them, given to the headless driver as
// one frame, as they wait together after a slow frame: each is taken with the modifiers it came with.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/headless_fields.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

Modifiers ctrl() {
    Modifiers held;
    held.ctrl = held.command = true;
    return held;
}

KeyEvent press(Key key, Modifiers modifiers = {}) { return KeyEvent{key, true, false, modifiers}; }
KeyEvent release(Key key, Modifiers modifiers = {}) { return KeyEvent{key, false, false, modifiers}; }

// A letter typed with no modifier held: its press, its text and its release.
InputEvents letter(Key key, const char* text) { return {press(key), TextEvent{text}, release(key)}; }

InputEvents joined(std::initializer_list<InputEvents> parts) {
    InputEvents all;
    for (const InputEvents& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(ModifiersBetweenKeys, EachKeyTextAndClipboardEventOfAFrameTakesTheModifiersItCameWith) {
    const InputEvents paste = {PasteEvent{"XYZ", ctrl()}};
    const struct {
        const char* name;
        InputEvents events;
        const char* text;
        std::vector<std::string> copied;
    } cases[] = {
        {"Ctrl+A, Ctrl let go, b and a typed",
         joined({{press(Key::A, ctrl()), release(Key::A)}, letter(Key::B, "b"), letter(Key::A, "a")}),
         "ba",
         {}},
        {"a typed, then Ctrl pressed for a paste", joined({letter(Key::A, "a"), paste}), "aXYZ", {}},
        {"a typed, Ctrl pressed before its key is let go, then a paste",
         joined({{press(Key::A), TextEvent{"a"}, release(Key::A, ctrl())}, paste}),
         "aXYZ",
         {}},
        {"a paste, Ctrl let go, c and d typed", joined({paste, letter(Key::C, "c"), letter(Key::D, "d")}), "XYZcd", {}},
        {"a copy, Ctrl let go, d typed", joined({{CopyEvent{ctrl()}}, letter(Key::D, "d")}), "d", {"Layer"}},
        {"Ctrl+A b a Ctrl+V c d Ctrl+V e",
         joined({{press(Key::A, ctrl()), release(Key::A)},
                 letter(Key::B, "b"),
                 letter(Key::A, "a"),
                 paste,
                 letter(Key::C, "c"),
                 letter(Key::D, "d"),
                 paste,
                 letter(Key::E, "e")}),
         "baXYZcdXYZe",
         {}},
        {"a letter typed with Ctrl and Alt held, as AltGr types it, between plain ones",
         joined({letter(Key::A, "a"),
                 {TextEvent{"\u0142",
                            [] {
                                Modifiers alt_gr = ctrl();
                                alt_gr.alt = true;
                                return alt_gr;
                            }()}},
                 letter(Key::B, "b")}),
         "a\u0142b",
         {}},
    };
    for (const auto& c : cases) {
        HeadlessGui gui;
        testing::TextFieldWindow field("Layer");
        const HeadlessGui::Body body = field.body();
        // The field takes the keyboard in the first frame, its text selected, and is active from the second; Dear ImGui
        // 1.90 gives it a shortcut only in a frame after one in which it asked for it.
        for (int frame = 0; frame < 3; ++frame) gui.frame(body);
        std::vector<std::string> copied;
        gui.frame(c.events, body);
        if (std::optional<std::string> copy = gui.take_copied_text()) copied.push_back(*copy);
        gui.frame(body);
        EXPECT_EQ(field.text, c.text) << c.name;
        EXPECT_EQ(copied, c.copied) << c.name;
    }
}

}  // namespace
}  // namespace vorlatine
