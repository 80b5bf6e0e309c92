// The frame's own input as Dear ImGui's text fields and key queries see it.

#include "vorlatine_app/ui/gui_input.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// A window with one text field that has the keyboard focus from the first frame on.
struct TextFieldWindow {
    char text[64] = "";

    HeadlessGui::Body body() {
        return [this](UiContext&) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(300, 100));
            ImGui::Begin("field", nullptr, ImGuiWindowFlags_NoDecoration);
            if (ImGui::GetFrameCount() == 1) ImGui::SetKeyboardFocusHere();
            ImGui::InputText("##text", text, sizeof text);
            ImGui::End();
        };
    }
};

TEST(GuiInput, TypedTextAndPastedTextReachTheFocusedTextField) {
    HeadlessGui gui;
    TextFieldWindow window;
    gui.frame(window.body());
    gui.frame(window.body());
    gui.frame({TextEvent{"ab"}, TextEvent{"c"}}, window.body());
    gui.frame(window.body());
    EXPECT_STREQ(window.text, "abc");
    // The paste shortcut's own text is what the field pastes, whatever the system clipboard holds later.
    gui.frame({PasteEvent{"-“x”"}}, window.body());
    gui.frame(window.body());
    EXPECT_STREQ(window.text, "abc-“x”");
}

// Dear ImGui decodes typed and pasted text up to its NUL and overran the text where a sequence was cut short
// there: such text reaches the field with its ill-formed bytes replaced, and nothing past it.
TEST(GuiInput, TypedAndPastedTextThatIsNotUtf8ArrivesWithReplacementCharacters) {
    const struct {
        std::string_view typed;
        bool pasted;
        const char* field;
    } cases[] = {
        {"a\xe2", false, "a\xef\xbf\xbd"},
        {"\xe2", true, "\xef\xbf\xbd"},
        {"\xf0\x9f\x98", true, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"x\xffy", false, "x\xef\xbf\xbdy"},
        {"\xc0\xaf", true, "\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        HeadlessGui gui;
        TextFieldWindow window;
        // As in a window: the field has held the focus for a few frames before the text comes.
        for (int frame = 0; frame < 4; ++frame) gui.frame(window.body());
        if (c.pasted)
            gui.frame({PasteEvent{std::string(c.typed)}}, window.body());
        else
            gui.frame({TextEvent{std::string(c.typed)}}, window.body());
        gui.frame(window.body());
        EXPECT_STREQ(window.text, c.field) << c.typed;
    }
}

TEST(GuiInput, CopyAndCutEventsWorkInTheTextFieldAsCtrlCAndCtrlX) {
    HeadlessGui gui;
    TextFieldWindow window;
    gui.frame(window.body());
    gui.frame(window.body());
    gui.frame({TextEvent{"hello"}}, window.body());
    gui.frame(window.body());
    // Select all with Ctrl+A, then the copy shortcut as the window shell reports it: a CopyEvent alone.
    const Modifiers ctrl{.ctrl = true, .command = true};
    gui.frame({KeyEvent{Key::A, true, false, ctrl}, KeyEvent{Key::A, false, false, ctrl}}, window.body());
    gui.frame({CopyEvent{}}, window.body());
    EXPECT_EQ(gui.take_copied_text(), "hello");
    gui.frame(window.body());
    gui.frame({CutEvent{}}, window.body());
    gui.frame(window.body());
    EXPECT_EQ(gui.take_copied_text(), "hello");
    EXPECT_STREQ(window.text, "");
}

TEST(GuiInput, AKeyPressedAndReleasedWithinOneFrameIsSeenPressed) {
    HeadlessGui gui;
    bool pressed = false;
    bool still_down = true;
    gui.frame({KeyEvent{Key::Escape, true, false, {}}, KeyEvent{Key::Escape, false, false, {}}},
              [&](UiContext&) { pressed = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)); });
    gui.frame([&](UiContext&) { still_down = ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_Escape)); });
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(still_down);
}

TEST(GuiInput, APressKeepsTheModifiersHeldAtItWhenTheyAreLetGoWithinTheFrame) {
    HeadlessGui gui;
    Modifiers held;
    held.ctrl = held.shift = true;
    bool ctrl_click = false, shift = false;
    gui.frame({PointerMoved{10, 10}, PointerButtonEvent{10, 10, MouseButton::Primary, true, held},
               PointerButtonEvent{10, 10, MouseButton::Primary, false, {}}},
              [&](UiContext&) {
                  ctrl_click = ImGui::IsMouseClicked(ImGuiMouseButton_Left) && ImGui::GetIO().KeyCtrl;
                  shift = ImGui::GetIO().KeyShift;
              });
    EXPECT_TRUE(ctrl_click);
    EXPECT_TRUE(shift);
    gui.frame([&](UiContext&) { EXPECT_FALSE(ImGui::GetIO().KeyCtrl); });
}

// The shell counts a double click by the presses' own times; the frames that take them may come far apart after a
// slow frame, or one right after the other for presses long apart. Dear ImGui's own count agrees with the shell's.
TEST(GuiInput, APrimaryPressCountsAsTheFrameInputSaysWhateverTheFramesTimes) {
    const struct {
        const char* name;
        double seconds_between_frames;
        std::uint8_t second_press_clicks;
        bool double_click;
    } cases[] = {
        {"a double click taken by frames two seconds apart", 2.0, 2, true},
        {"two clicks far apart taken by frames one right after the other", 0.0, 1, false},
    };
    for (const auto& c : cases) {
        HeadlessGui gui;
        int count = 0;
        bool double_clicked = false;
        const auto body = [&](UiContext&) {
            count = std::max(count, ImGui::GetMouseClickedCount(ImGuiMouseButton_Left));
            double_clicked = double_clicked || ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
        };
        gui.frame({PointerMoved{10, 10}}, body);
        const std::uint8_t clicks[] = {1, c.second_press_clicks};
        for (const std::uint8_t press_clicks : clicks) {
            gui.state().primary_clicks = press_clicks;
            gui.frame({PointerButtonEvent{10, 10, MouseButton::Primary, true, {}}}, body);
            gui.frame({PointerButtonEvent{10, 10, MouseButton::Primary, false, {}}}, body);
            gui.state().time += c.seconds_between_frames;
        }
        EXPECT_EQ(double_clicked, c.double_click) << c.name;
        EXPECT_EQ(count, c.double_click ? 2 : 1) << c.name;
    }
}

TEST(GuiInput, PointerWheelAndDisplayReachDearImGui) {
    HeadlessGui gui(800, 600);
    gui.frame({PointerMoved{12, 34}, WheelEvent{0.5f, 1.25f, {}}, WheelEvent{0, 1, {}}}, [](UiContext&) {
        const ImGuiIO& io = ImGui::GetIO();
        EXPECT_EQ(io.MousePos.x, 12);
        EXPECT_EQ(io.MousePos.y, 34);
        EXPECT_FLOAT_EQ(io.MouseWheel, 2.25f);
        EXPECT_FLOAT_EQ(io.MouseWheelH, 0.5f);
        EXPECT_EQ(io.DisplaySize.x, 800);
        EXPECT_EQ(io.DisplaySize.y, 600);
    });
    gui.frame({PointerGone{}}, [](UiContext&) {
        EXPECT_FALSE(ImGui::IsMousePosValid());
        EXPECT_EQ(ImGui::GetIO().MouseWheel, 0);
    });
}

}  // namespace
}  // namespace vorlatine
