#pragma once

// Hands the frame's own input to Dear ImGui 1.86, which keeps only a per-frame state: held keys, buttons, the
// pointer position, wheel sums and typed characters. A press and a release within one frame still show as
// held in that frame, so Dear ImGui sees every click and every key press.

#include <optional>
#include <string>

#include "vorlatine_app/shell/shell.hpp"

struct ImGuiIO;

namespace vorlatine {

class GuiInput {
public:
    // Points Dear ImGui's key map at our keys and its clipboard at this object; once per GUI context. The
    // object must outlive the context's use.
    void attach(ImGuiIO& io);
    // Before ImGui::NewFrame: display size and scale, time step, keys, modifiers, buttons, pointer, wheel and
    // text. A paste shortcut's text is what Dear ImGui's text fields paste in this frame. A primary press counts as
    // the frame input's `primary_clicks` says, where it says.
    void feed(ImGuiIO& io, const FrameInput& input);
    // The text a Dear ImGui text field copied or cut in the frame, for the system clipboard.
    std::optional<std::string> take_copied_text();

private:
    static const char* clipboard_text(void* self);
    static void set_clipboard_text(void* self, const char* text);

    std::optional<double> last_time_;
    std::string paste_text_;
    std::optional<std::string> copied_;
};

}  // namespace vorlatine
