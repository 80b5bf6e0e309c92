#pragma once
// X11's own record of each key and pointer button event, which SDL passes on as a window system message just before
// the events it makes of it. SDL takes a key's release for the system's repeat, and drops it, when a press of the same
// key follows within two milliseconds of the server's clock anywhere among the events it has fetched, not only next,
// and it times its events by when it fetched them; the record has every release in its place, and the server's
// times. SDL queues the messages once the watch of the window's end (platform/display_x11) has
// asked for them.

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace vorlatine {

struct SystemInputMessage {
    enum class Kind : std::uint8_t { KeyDown, KeyUp, ButtonDown };
    Kind kind = Kind::KeyDown;
    // The X keycode of a key, the X button number of a button.
    unsigned code = 0;
    // The X server's milliseconds.
    std::uint32_t time = 0;
};

// The key or button event an X11 window system message carries; none for any other event or message.
std::optional<SystemInputMessage> system_input_message(const SDL_Event& event);

}  // namespace vorlatine
