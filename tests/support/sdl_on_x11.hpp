#pragma once
// Keys as SDL on X11 queues them, for the input's tests: X11's own message of each key event before the events SDL
// makes of it, and SDL's way with a quick run of keys that it fetches at once, all within two milliseconds of the
// server's clock. SDL drops a key's release when a press of the same key follows anywhere among them, gives that
// press as a repeat, and holds the key meanwhile, in its modifiers too when it is one.
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

struct SDL_SysWMmsg;

namespace vorlatine::testing {

// SDL's event of a key's press or release with those modifiers; a repeat when `repeat`.
SDL_Event key_event(SDL_Keycode key, bool pressed, Uint16 mod = KMOD_NONE, bool repeat = false);

class SdlOnX11 {
public:
    SdlOnX11();
    ~SdlOnX11();
    SdlOnX11(const SdlOnX11&) = delete;
    SdlOnX11& operator=(const SdlOnX11&) = delete;

    // The events of keys given as xdotool's key command takes them ("ctrl+a b Return" as "ctrl+a", "b", "Return"):
    // a chord presses its keys in order and lets them go in the same order, as xdotool does. Letters type themselves
    // unless Ctrl is held.
    std::vector<SDL_Event> keys(std::string_view strokes);
    // X11's message of a press of that pointer button (1 the primary) at the server's `time`, in milliseconds.
    SDL_Event button_message(unsigned button, std::uint32_t time);

private:
    SDL_Event message(int type, unsigned code, std::uint32_t time);

    // SDL copies a message that is pushed; until then it is kept here.
    std::unique_ptr<std::deque<SDL_SysWMmsg>> messages_;
};

}  // namespace vorlatine::testing
