#pragma once
// Fields in the headless driver: a text field alone in a window, and the steps that type into a number field.
// Without GoogleTest, so that the fuzz harnesses use them too.
#include <imgui.h>

#include <string>
#include <utility>
#include <vector>

#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine::testing {

// A text field "Name", 300 points wide, over `text`, alone in a 400 x 100 window; asked in the first frame to take
// the keyboard. The bodies hold on to the record: it stays where it is while they run.
struct TextFieldWindow {
    std::string text;
    bool select_on_focus = false;
    TextFieldResponse response;  // the last frame's

    explicit TextFieldWindow(std::string start = {}, bool select = false)
        : text(std::move(start)), select_on_focus(select) {}

    HeadlessGui::Body body() {
        return [this](UiContext& ui) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(400, 100));
            ImGui::Begin("field", nullptr, ImGuiWindowFlags_NoDecoration);
            TextFieldOptions options;
            options.take_focus = ImGui::GetFrameCount() == 1;
            options.select_on_focus = select_on_focus;
            response = text_field(ui, "Name", text, 300, options);
            ImGui::End();
        };
    }
};

// A Ctrl-click (Cmd on Apple) at `at` opens the number field there for typing with its text selected; each piece
// is typed in a frame of its own, then Enter ends the edit and one more frame is drawn.
inline void ctrl_click_and_type(HeadlessGui& gui, Vec2 at, const std::vector<std::string>& pieces,
                                const HeadlessGui::Body& body) {
    Modifiers ctrl;
    ctrl.ctrl = true;
    ctrl.command = true;
    gui.frame({PointerMoved{at.x, at.y}}, body);
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, ctrl}}, body);
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}}, body);
    for (const std::string& piece : pieces) gui.frame({TextEvent{piece}}, body);
    gui.frame({KeyEvent{Key::Enter, true, false, {}}, KeyEvent{Key::Enter, false, false, {}}}, body);
    gui.frame(body);
}

}  // namespace vorlatine::testing
