#pragma once
// The main window of a scripted editor in the headless driver, with the program's theme, and the command the
// last frame handed back (run when asked).
#include <optional>

#include "support/editor_fixture.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_app/ui/theme.hpp"
#include "vorlatine_app/window/layout.hpp"

namespace vorlatine::testing {

struct MainWindow {
    HeadlessGui gui;
    ScriptedEditor scripted;
    std::optional<Command> command;
    std::optional<std::string_view> message;
    // Each frame's command runs, as the per-frame update runs it.
    bool run_commands = false;

    MainWindow() { apply_theme(gui.gui()); }

    Editor& editor() { return scripted.editor; }
    Session& session() { return scripted.editor.document.session; }

    HeadlessGui::Body body() {
        return [this](UiContext& ui) {
            const Rect root{{0, 0}, {float(gui.state().window.inner_width), float(gui.state().window.inner_height)}};
            command = show_main_layout(ui, root, editor(), editor().workspace, message);
            if (run_commands && command) editor().run_command(*command);
        };
    }
    void frame(InputEvents events = {}) { gui.frame(std::move(events), body()); }
    // Clicks the widget of that label (three frames); false when the last frame had none.
    bool click(std::string_view label, MouseButton button = MouseButton::Primary) {
        return gui.click(label, body(), button);
    }
    static InputEvents key(Key pressed) {
        return {KeyEvent{pressed, true, false, {}}, KeyEvent{pressed, false, false, {}}};
    }
};

}  // namespace vorlatine::testing
