#include "vorlatine_app/platform/window_wake_sdl.hpp"

namespace vorlatine {

Uint32 wake_event_type() {
    // SDL hands out event types of its own once per call, for the whole process.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void push_wake_event() {
    SDL_Event event{};
    event.type = wake_event_type();
    // A full queue drops the event; the frame it holds is drawn all the same.
    static_cast<void>(SDL_PushEvent(&event));
}

}  // namespace vorlatine
