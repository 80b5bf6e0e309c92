// The text field over a std::string.
#include "vorlatine_app/ui/text_field.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// Dear ImGui reads the field's text up to its NUL and overran it where a sequence was cut short there: a text
// that is not UTF-8 is edited with its ill-formed bytes replaced, and the change is reported.
TEST(TextField, TextThatIsNotUtf8IsEditedWithReplacementCharacters) {
    HeadlessGui gui;
    std::string text = "name \xe2";
    bool changed = false;
    const HeadlessGui::Body body = [&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 100));
        ImGui::Begin("field", nullptr, ImGuiWindowFlags_NoDecoration);
        TextFieldOptions options;
        options.take_focus = ImGui::GetFrameCount() == 1;
        changed = text_field(ui, "Name", text, 300, options).changed;
        ImGui::End();
    };
    gui.frame(body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(text, "name \xef\xbf\xbd");
    // Focusing the field selects its text; End goes past it.
    gui.frame(body);
    gui.frame({KeyEvent{Key::End, true, false, {}}, KeyEvent{Key::End, false, false, {}}}, body);
    gui.frame({TextEvent{"x"}}, body);
    gui.frame(body);
    EXPECT_EQ(text, "name \xef\xbf\xbdx");
    EXPECT_FALSE(changed);
}

}  // namespace
}  // namespace vorlatine

namespace vorlatine {
namespace {

InputEvents press(Key key, Modifiers modifiers = {}) {
    return {KeyEvent{key, true, false, modifiers}, KeyEvent{key, false, false, modifiers}};
}

// What the field holds after it takes the keyboard (its text selected) and gets each group of events in a frame
// of its own.
std::string edited(std::string text, const std::vector<InputEvents>& frames) {
    HeadlessGui gui;
    const HeadlessGui::Body body = [&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 100));
        ImGui::Begin("field", nullptr, ImGuiWindowFlags_NoDecoration);
        TextFieldOptions options;
        options.take_focus = ImGui::GetFrameCount() == 1;
        options.select_on_focus = true;
        text_field(ui, "Name", text, 300, options);
        ImGui::End();
    };
    gui.frame(body);
    gui.frame(body);
    for (const InputEvents& events : frames) gui.frame(events, body);
    gui.frame(body);
    return text;
}

// Dear ImGui's own input drops control and private-use characters and, with its 16-bit characters, turns those
// beyond U+FFFF into U+FFFD: none of that may reach the text.
TEST(TextField, KeepsEveryCharacterTypedOrPasted) {
    const std::string emoji = "\U0001F600";
    const struct {
        const char* name;
        std::string text;
        std::vector<InputEvents> frames;
        std::string expected;
    } cases[] = {
        {"an emoji, a tab and a letter pasted over the selection", "old", {{PasteEvent{emoji + "\tx"}}}, emoji + "\tx"},
        {"an emoji typed after the text",
         "a",
         {press(Key::End), {TextEvent{emoji}}, {TextEvent{"b"}}},
         "a" + emoji + "b"},
        {"a private-use character and a line break pasted",
         "",
         {{PasteEvent{"\uE000\n\U00010348"}}},
         "\uE000\n\U00010348"},
        {"Greek and Cyrillic, which Dear ImGui takes itself", "", {{TextEvent{"\u03A9\u0416"}}}, "\u03A9\u0416"},
        {"a text with an emoji kept while the field edits around it",
         "a" + emoji + "b",
         {press(Key::End), press(Key::Backspace), {TextEvent{"c"}}},
         "a" + emoji + "c"},
        {"Backspace removes an emoji whole", "a" + emoji, {press(Key::End), press(Key::Backspace)}, "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(edited(c.text, c.frames), c.expected) << c.name;
}

}  // namespace
}  // namespace vorlatine
