#pragma once

// Turns SDL's events into the frame's own input events, in the order they arrived.

#include <SDL.h>

#include <functional>
#include <string>

#include "vorlatine_app/app/input.hpp"

namespace vorlatine {

class SdlInput {
public:
    // Reads the system clipboard's text; SDL's own reader in the program, a fake in tests.
    using ClipboardReader = std::function<std::string()>;

    explicit SdlInput(ClipboardReader read_clipboard) : read_clipboard_(std::move(read_clipboard)) {}

    // Records one event. Every event asks for a frame, also those that change only the picture.
    void handle(const SDL_Event& event);

    // The events since the last call, and whether anything arrived or the user asked to close since then.
    InputEvents take_events();
    bool take_input_arrived();
    bool take_close_request();
    bool input_arrived() const { return input_arrived_; }

private:
    void push_key(const SDL_KeyboardEvent& key);

    ClipboardReader read_clipboard_;
    InputEvents events_;
    bool input_arrived_ = false;
    bool close_requested_ = false;
};

// SDL's clipboard text with Windows line breaks made "\n".
std::string sdl_clipboard_text();

}  // namespace vorlatine
