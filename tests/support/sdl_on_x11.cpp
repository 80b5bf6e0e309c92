/*
 * Turns a written run of keys into the list of SDL events it would cause. strokes_of splits the
 * text into presses and releases, and keys walks them, putting the X11 message of a stroke ahead
 * of the key and text events that follow from it. Along the way it keeps two views of the
 * keyboard, SDL's and X11's, which drift apart when SDL drops a release. The system events point
 * at messages owned by the SdlOnX11 object, so it must outlive their use.
 */
#include "support/sdl_on_x11.hpp"

#include <SDL_syswm.h>

#include <algorithm>
#include <string>

namespace vorlatine::testing {

namespace {

// One key going down or up; a chord of two keys makes four of these.
struct Stroke {
    SDL_Keycode key;
    bool pressed;
};

SDL_Keycode keycode_of(std::string_view name) {
    if (name == "ctrl") return SDLK_LCTRL;
    if (name == "shift") return SDLK_LSHIFT;
    if (name == "alt") return SDLK_LALT;
    return SDL_GetKeyFromName(std::string(name).c_str());
}

std::vector<Stroke> strokes_of(std::string_view keys) {
    std::vector<Stroke> strokes;
    while (!keys.empty()) {
        // When no space is left, find gives npos and the minimum turns it into the end of the
        // text, so the last chord needs no space after it. The search for '+' below works the same
        // way.
        const std::size_t end = std::min(keys.find(' '), keys.size());
        std::vector<SDL_Keycode> chord;
        for (std::string_view rest = keys.substr(0, end); !rest.empty();) {
            const std::size_t plus = std::min(rest.find('+'), rest.size());
            chord.push_back(keycode_of(rest.substr(0, plus)));
            rest.remove_prefix(std::min(plus + 1, rest.size()));
        }
        // The presses come first, then the releases in the same order: "ctrl+a" is ctrl down, a
        // down, ctrl up, a up.
        for (const SDL_Keycode key : chord) strokes.push_back({key, true});
        for (const SDL_Keycode key : chord) strokes.push_back({key, false});
        keys.remove_prefix(std::min(end + 1, keys.size()));
    }
    return strokes;
}

// The X keycode, one per key in these tests.
unsigned x_code(SDL_Keycode key) { return static_cast<unsigned>(key & 0xff) % 248 + 8; }

// The result is 0 for a key that is no modifier, and keys relies on that to tell which keys may
// type text.
Uint16 modifier_of(SDL_Keycode key) {
    switch (key) {
        case SDLK_LCTRL:
            return KMOD_LCTRL;
        case SDLK_LSHIFT:
            return KMOD_LSHIFT;
        case SDLK_LALT:
            return KMOD_LALT;
        default:
            return 0;
    }
}

}  // namespace

SDL_Event key_event(SDL_Keycode key, bool pressed, Uint16 mod, bool repeat) {
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

SdlOnX11::SdlOnX11() : messages_(std::make_unique<std::deque<SDL_SysWMmsg>>()) {}

SdlOnX11::~SdlOnX11() = default;

SDL_Event SdlOnX11::message(int type, unsigned code, std::uint32_t time) {
    // A deque does not move its elements when it grows at the end, so the pointers in events
    // handed out earlier stay good.
    SDL_SysWMmsg& message = messages_->emplace_back();
    SDL_VERSION(&message.version);
    message.subsystem = SDL_SYSWM_X11;
    XEvent& x = message.msg.x11.event;
    x.type = type;
    if (type == ButtonPress) {
        x.xbutton.button = code;
        x.xbutton.time = time;
    } else {
        x.xkey.keycode = code;
        x.xkey.time = time;
    }
    SDL_Event event{};
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &message;
    return event;
}

SDL_Event SdlOnX11::button_message(unsigned button, std::uint32_t time) { return message(ButtonPress, button, time); }

std::vector<SDL_Event> SdlOnX11::keys(std::string_view keys) {
    const std::vector<Stroke> strokes = strokes_of(keys);
    std::vector<SDL_Event> events;
    // The keys SDL believes to be down, each listed once, even if X11 has already let them go.
    std::vector<SDL_Keycode> sdl_held;
    Uint16 sdl_mod = 0;
    bool x_ctrl = false;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const Stroke& stroke = strokes[i];
        const bool held = std::ranges::find(sdl_held, stroke.key) != sdl_held.end();
        events.push_back(message(stroke.pressed ? KeyPress : KeyRelease, x_code(stroke.key), 0));
        if (stroke.pressed) {
            if (!held) sdl_held.push_back(stroke.key);
            sdl_mod |= modifier_of(stroke.key);
            events.push_back(key_event(stroke.key, true, sdl_mod, held));
            // X11 looks the text up with its own state of the modifiers.
            const char* name = SDL_GetKeyName(stroke.key);
            // SDL names a letter key by its single letter, so "A" types an "a", while a longer
            // name such as "Return" types nothing.
            if (!x_ctrl && modifier_of(stroke.key) == 0 && name[0] != '\0' && name[1] == '\0') {
                SDL_Event text{};
                text.type = SDL_TEXTINPUT;
                text.text.text[0] = static_cast<char>(SDL_tolower(name[0]));
                events.push_back(text);
            }
            if (stroke.key == SDLK_LCTRL) x_ctrl = true;
            continue;
        }
        if (stroke.key == SDLK_LCTRL) x_ctrl = false;
        // In "ctrl+a b ctrl+c" the first release of ctrl is dropped, since ctrl is pressed again
        // later. The b then carries SDL's ctrl modifier and still types its text, because X11 has
        // let ctrl go; the second ctrl press comes out as a repeat.
        const bool pressed_later =
            std::any_of(strokes.begin() + static_cast<std::ptrdiff_t>(i) + 1, strokes.end(),
                        [&](const Stroke& later) { return later.pressed && later.key == stroke.key; });
        if (pressed_later || !held) continue;
        std::erase(sdl_held, stroke.key);
        // The modifier is cleared before the event is made, so a release of ctrl no longer reports
        // ctrl as held.
        sdl_mod &= static_cast<Uint16>(~modifier_of(stroke.key));
        events.push_back(key_event(stroke.key, false, sdl_mod, false));
    }
    return events;
}

}  // namespace vorlatine::testing
