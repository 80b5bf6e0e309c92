// The text field over a std::string.
#include "vorlatine_app/ui/text_field.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "vorlatine_app/ui/headless.hpp"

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
