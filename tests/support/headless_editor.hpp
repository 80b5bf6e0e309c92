#pragma once
// An editor with scripted file dialogs whose frames run through the headless
// GUI driver, as the window shell would run them.
#include <utility>

#include "support/editor_fixture.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine::testing {

struct HeadlessEditor {
    HeadlessGui gui;
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;

    // One frame of Editor::update with these events; what it asked of the shell.
    FrameRequests frame(InputEvents events = {}) {
        return gui.frame(std::move(events), [&](UiContext& ui) { editor.update(ui); });
    }
    // One frame in which the user asks to close the window.
    FrameRequests close_request() {
        gui.state().close_requested = true;
        return frame();
    }
    // Whether the window closes after a frame with those requests.
    static bool closes(const FrameRequests& requests, bool close_requested) {
        return requests.close || (close_requested && !requests.cancel_close);
    }
};

inline KeyEvent key_press(Key key, Modifiers modifiers = {}) { return KeyEvent{key, true, false, modifiers}; }

inline Modifiers ctrl() {
    Modifiers held;
    held.ctrl = true;
    held.command = true;
    return held;
}

}  // namespace vorlatine::testing
