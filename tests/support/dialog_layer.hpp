#pragma once
// One modal in the dialog layer of a headless window, its answer kept once given, with the frames a person's
// clicks and keys take.
#include <optional>
#include <string_view>
#include <utility>

#include "vorlatine_app/dialogs/dialog_layer.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_app/ui/theme.hpp"

namespace vorlatine::testing {

struct DialogLayer {
    HeadlessGui gui;
    Modal modal;
    std::optional<AppAction> answer;

    explicit DialogLayer(Modal shown, int width = default_window_width, int height = default_window_height)
        : gui(width, height), modal(std::move(shown)) {
        apply_theme(gui.gui());
        // A new window takes its size and place over its first frames, a scroll area's content one frame later.
        for (int settle = 0; settle < 4; ++settle) frame();
    }
    HeadlessGui::Body body() {
        return [&](UiContext& ui) {
            auto given = show_dialog_layer(ui, modal);
            if (given && !answer) answer = std::move(given);
        };
    }
    void frame(InputEvents events = {}) { gui.frame(std::move(events), body()); }
    bool click(std::string_view label) { return gui.click(label, body()); }
    void key(Key pressed, Modifiers modifiers = {}) {
        frame({KeyEvent{pressed, true, false, modifiers}, KeyEvent{pressed, false, false, modifiers}});
    }
    // Presses at the window's top-left corner, on the backdrop.
    void press_backdrop() {
        frame({PointerMoved{2, 2}});
        frame({PointerButtonEvent{2, 2, MouseButton::Primary, true, {}}});
        frame({PointerButtonEvent{2, 2, MouseButton::Primary, false, {}}});
    }
    template <class T>
    const T* answered() const {
        return answer ? std::get_if<T>(&*answer) : nullptr;
    }
    bool dismissed() const { return answered<AppAction::Dismiss>() != nullptr; }
};

}  // namespace vorlatine::testing
