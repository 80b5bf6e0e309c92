#include "vorlatine_app/platform/input_sdl.hpp"

#include "vorlatine_app/platform/system_input_x11.hpp"
#include "vorlatine_app/platform/window_wake_sdl.hpp"

#include <cstdlib>
#include <optional>
#include <utility>

namespace vorlatine {

namespace {

Modifiers modifiers_from(Uint16 mod) {
    Modifiers m;
    m.alt = (mod & KMOD_ALT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.command = m.ctrl;
    return m;
}

// The modifier a modifier key holds, as SDL's modifier state has it; 0 for any other key.
Uint16 modifier_of(SDL_Keycode code) {
    switch (code) {
        case SDLK_LCTRL:
            return KMOD_LCTRL;
        case SDLK_RCTRL:
            return KMOD_RCTRL;
        case SDLK_LSHIFT:
            return KMOD_LSHIFT;
        case SDLK_RSHIFT:
            return KMOD_RSHIFT;
        case SDLK_LALT:
            return KMOD_LALT;
        case SDLK_RALT:
            return KMOD_RALT;
        case SDLK_LGUI:
            return KMOD_LGUI;
        case SDLK_RGUI:
            return KMOD_RGUI;
        default:
            return 0;
    }
}

std::optional<Key> key_from(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    }
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
        return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDLK_KP_1));
    }
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    }
    if (code >= SDLK_F13 && code <= SDLK_F24) {
        return static_cast<Key>(static_cast<int>(Key::F13) + (code - SDLK_F13));
    }
    switch (code) {
        case SDLK_DOWN:
            return Key::ArrowDown;
        case SDLK_LEFT:
            return Key::ArrowLeft;
        case SDLK_RIGHT:
            return Key::ArrowRight;
        case SDLK_UP:
            return Key::ArrowUp;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_COPY:
            return Key::Copy;
        case SDLK_CUT:
            return Key::Cut;
        case SDLK_PASTE:
            return Key::Paste;
        case SDLK_COLON:
            return Key::Colon;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_BACKSLASH:
            return Key::Backslash;
        case SDLK_SLASH:
        case SDLK_KP_DIVIDE:
            return Key::Slash;
        case SDLK_QUESTION:
            return Key::Questionmark;
        case SDLK_EXCLAIM:
            return Key::Exclamationmark;
        case SDLK_LEFTBRACKET:
            return Key::OpenBracket;
        case SDLK_RIGHTBRACKET:
            return Key::CloseBracket;
        case SDLK_BACKQUOTE:
            return Key::Backtick;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return Key::Minus;
        case SDLK_PERIOD:
        case SDLK_KP_PERIOD:
            return Key::Period;
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            return Key::Plus;
        case SDLK_EQUALS:
        case SDLK_KP_EQUALS:
            return Key::Equals;
        case SDLK_SEMICOLON:
            return Key::Semicolon;
        case SDLK_QUOTE:
            return Key::Quote;
        case SDLK_KP_0:
            return Key::Num0;
        case SDLK_AC_BACK:
            return Key::BrowserBack;
        default:
            return std::nullopt;
    }
}

std::optional<MouseButton> button_from(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Primary;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Secondary;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

enum class ClipboardShortcut { None, Copy, Cut, Paste };

// The platform's clipboard shortcuts, including the old Insert/Delete forms.
ClipboardShortcut clipboard_shortcut(Key key, const Modifiers& m) {
    if (key == Key::Copy || (m.command && (key == Key::C || key == Key::Insert))) {
        return ClipboardShortcut::Copy;
    }
    if (key == Key::Cut || (m.command && key == Key::X) || (m.shift && key == Key::Delete)) {
        return ClipboardShortcut::Cut;
    }
    if (key == Key::Paste || (m.command && key == Key::V) || (m.shift && key == Key::Insert)) {
        return ClipboardShortcut::Paste;
    }
    return ClipboardShortcut::None;
}

// The key the GUI toolkit sees pressed: its text fields know the clipboard shortcuts as C, X and V.
Key toolkit_key(Key key, const Modifiers& m) {
    switch (clipboard_shortcut(key, m)) {
        case ClipboardShortcut::Copy:
            return Key::C;
        case ClipboardShortcut::Cut:
            return Key::X;
        case ClipboardShortcut::Paste:
            return Key::V;
        case ClipboardShortcut::None:
            break;
    }
    return key;
}

// The window events after which the window holds nothing of what was drawn, or holds it at another size.
bool loses_picture(Uint8 window_event) {
    switch (window_event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string sdl_clipboard_text() {
    char* raw = SDL_GetClipboardText();
    std::string text = raw != nullptr ? raw : "";
    SDL_free(raw);
    std::string normalised;
    normalised.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            normalised += text[i];
        }
    }
    return normalised;
}

void SdlInput::handle(const SDL_Event& event) {
    if (event.type == wake_event_type()) {
        // A frame asked for, not input: it brings no settling frames after it.
        woken_ = true;
        return;
    }
    // The key press message is of the event that comes right after it.
    const std::optional<unsigned> system_press = std::exchange(system_press_, std::nullopt);
    const std::optional<std::uint32_t> system_click = std::exchange(system_click_, std::nullopt);
    after_key_press_ = false;
    switch (event.type) {
        case SDL_QUIT:
            close_requested_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                close_requested_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                pointer_.reset();
                events_.emplace_back(PointerGone{});
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                // SDL has asked the system what is held; nothing pressed elsewhere stays held here.
                take_held_state_from_sdl();
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The key releases go to whichever window has the focus now.
                keys_down_.reset();
                shortcut_keys_.reset();
                modifiers_ = {};
            } else if (loses_picture(event.window.event)) {
                picture_lost_ = true;
            }
            break;
        case SDL_MOUSEMOTION:
            pointer_ = Vec2{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            events_.emplace_back(PointerMoved{pointer_->x, pointer_->y});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (auto button = button_from(event.button.button)) {
                const bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
                pointer_ = Vec2{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
                buttons_down_[static_cast<std::size_t>(*button)] = pressed;
                if (pressed && *button == MouseButton::Primary)
                    count_primary_press(system_click.value_or(event.button.timestamp), *pointer_);
                events_.emplace_back(PointerButtonEvent{pointer_->x, pointer_->y, *button, pressed, modifiers_});
            }
            break;
        case SDL_MOUSEWHEEL: {
            const float direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            events_.emplace_back(
                WheelEvent{event.wheel.preciseX * direction, event.wheel.preciseY * direction, modifiers_});
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (system_press && event.type == SDL_KEYDOWN)
                system_keys_[*system_press % system_keys_.size()] = event.key.keysym;
            push_key(event.key);
            break;
        case SDL_TEXTINPUT:
            if (event.text.text[0] != '\0') {
                events_.emplace_back(TextEvent{event.text.text, modifiers_});
                text_in_frame_ = true;
            }
            break;
        default:
            // Other events (exposure, focus, resizing) change nothing but the picture: they only ask for a frame.
            break;
    }
    input_arrived_ = true;
}

void SdlInput::push_key(const SDL_KeyboardEvent& key) {
    // A modifier whose release SDL dropped is held in its record until the key is pressed again.
    if (key.type == SDL_KEYDOWN) dropped_modifiers_ &= static_cast<Uint16>(~modifier_of(key.keysym.sym));
    sdl_modifiers_ = key.keysym.mod;
    // SDL gives the modifiers as they are once this event is counted, the modifier keys' own events included.
    modifiers_ = modifiers_from(key.keysym.mod & ~dropped_modifiers_);
    const auto logical = key_from(key.keysym.sym);
    if (!logical) return;
    const auto index = static_cast<std::size_t>(*logical);
    const bool pressed = key.type == SDL_KEYDOWN;
    // SDL's repeat of a key whose release it dropped is a press.
    const bool repeat = pressed && key.repeat != 0 && keys_down_.test(index);
    if (pressed && !repeat) pressed_at_[index] = key.timestamp;
    keys_down_.set(index, pressed);
    key_in_frame_ = true;
    after_key_press_ = pressed;
    if (pressed) pressed_in_frame_.set(static_cast<std::size_t>(toolkit_key(*logical, modifiers_)));
    if (!pressed) {
        // The release of a clipboard shortcut's key is no key event: the shortcut was the clipboard event.
        if (!shortcut_keys_.test(index)) events_.emplace_back(KeyEvent{*logical, false, false, modifiers_});
        shortcut_keys_.reset(index);
        return;
    }
    switch (clipboard_shortcut(*logical, modifiers_)) {
        case ClipboardShortcut::Copy:
            shortcut_keys_.set(index);
            events_.emplace_back(CopyEvent{modifiers_});
            return;
        case ClipboardShortcut::Cut:
            shortcut_keys_.set(index);
            events_.emplace_back(CutEvent{modifiers_});
            return;
        case ClipboardShortcut::Paste:
            shortcut_keys_.set(index);
            if (std::string text = read_clipboard_(); !text.empty()) {
                events_.emplace_back(PasteEvent{std::move(text), modifiers_});
                text_in_frame_ = true;
            }
            return;
        case ClipboardShortcut::None:
            break;
    }
    // A key held down from a shortcut whose modifier was let go goes on as a shortcut key until released.
    if (shortcut_keys_.test(index)) return;
    events_.emplace_back(KeyEvent{*logical, true, repeat, modifiers_});
}

void SdlInput::take_held_state(const Uint8* scancodes, int scancode_count, SDL_Keymod modifiers, Uint32 mouse_buttons) {
    keys_down_.reset();
    for (int code = 0; code < scancode_count; ++code) {
        if (scancodes[code] == 0) continue;
        if (const auto key = key_from(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code))))
            keys_down_.set(static_cast<std::size_t>(*key));
    }
    // A clipboard shortcut's key that is no longer held has had its release.
    shortcut_keys_ &= keys_down_;
    modifiers_ = modifiers_from(static_cast<Uint16>(modifiers) & ~dropped_modifiers_);
    buttons_down_[static_cast<std::size_t>(MouseButton::Primary)] = (mouse_buttons & SDL_BUTTON_LMASK) != 0;
    buttons_down_[static_cast<std::size_t>(MouseButton::Secondary)] = (mouse_buttons & SDL_BUTTON_RMASK) != 0;
    buttons_down_[static_cast<std::size_t>(MouseButton::Middle)] = (mouse_buttons & SDL_BUTTON_MMASK) != 0;
}

void SdlInput::take_held_state_from_sdl() {
    int count = 0;
    const Uint8* scancodes = SDL_GetKeyboardState(&count);
    take_held_state(scancodes, count, SDL_GetModState(), SDL_GetMouseState(nullptr, nullptr));
}

void SdlInput::fill_held_state(FrameInput& input) const {
    input.keys_down = keys_down_;
    input.modifiers = modifiers_;
    input.buttons_down = buttons_down_;
    input.primary_clicks = primary_clicks_;
    input.pointer = pointer_;
}

bool SdlInput::starts_next_frame(const SDL_Event& event) const {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // What came before the button's change is the frame before it.
            return input_arrived_;
        case SDL_KEYDOWN: {
            const Modifiers after =
                modifiers_from((event.key.keysym.mod & ~dropped_modifiers_) | modifier_of(event.key.keysym.sym));
            const auto key = key_from(event.key.keysym.sym);
            // The toolkit sees the modifiers held at the frame's end with each of its keys and texts: Ctrl pressed
            // after an A would make it Ctrl+A, and Dear ImGui drops text typed with Ctrl held.
            if (!key) return (key_in_frame_ || text_in_frame_) && after != modifiers_;
            // A repeat leaves the key held, as the toolkit saw it: it repeats a held key by its own clock. SDL's repeat
            // of a key whose release it dropped is a press.
            if (event.key.repeat != 0 && keys_down_.test(static_cast<std::size_t>(*key))) return false;
            const auto index = static_cast<std::size_t>(toolkit_key(*key, after));
            // A key the frame before showed held, though let go since, is shown up in this frame first.
            return key_in_frame_ || text_in_frame_ || (shown_down_.test(index) && !keys_down_.test(index));
        }
        case SDL_TEXTINPUT:
            // The text of the key pressed just before goes with it; after any other key it would come first.
            return event.text.text[0] != '\0' && (text_in_frame_ || (key_in_frame_ && !after_key_press_));
        default:
            return false;
    }
}

bool SdlInput::is_merged_press(const SDL_KeyboardEvent& key) const {
    // No desktop repeats a held key sooner than this after its press.
    constexpr Uint32 earliest_system_repeat_ms = 100;
    if (key.type != SDL_KEYDOWN || key.repeat == 0) return false;
    const auto logical = key_from(key.keysym.sym);
    if (!logical) return false;
    const auto index = static_cast<std::size_t>(*logical);
    return keys_down_.test(index) && key.timestamp - pressed_at_[index] < earliest_system_repeat_ms;
}

std::optional<SDL_Event> SdlInput::take_system_message(const SystemInputMessage& message) {
    const std::size_t code = message.code % system_keys_.size();
    switch (message.kind) {
        case SystemInputMessage::Kind::KeyDown:
            system_press_ = message.code;
            return std::nullopt;
        case SystemInputMessage::Kind::ButtonDown:
            system_click_ = message.time;
            return std::nullopt;
        case SystemInputMessage::Kind::KeyUp:
            break;
    }
    const SDL_Keysym key = std::exchange(system_keys_[code], SDL_Keysym{});
    // The events SDL made of the message are queued with it.
    SDL_Event next{};
    const bool any = SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
    if (any && next.type == SDL_KEYUP) return std::nullopt;
    if (const auto following = any ? system_input_message(next) : std::nullopt;
        following && following->kind == SystemInputMessage::Kind::KeyDown && following->code == message.code) {
        // A release right before a press of the same key, which SDL gives as one repeat: the system's own repeat, or
        // a quick second press that `is_merged_press` finds.
        system_keys_[code] = key;
        return std::nullopt;
    }
    // SDL dropped the release of a key it had given the press of: it comes here, in its place.
    if (key.sym == SDLK_UNKNOWN) return std::nullopt;
    dropped_modifiers_ |= modifier_of(key.sym);
    SDL_Event release{};
    release.type = SDL_KEYUP;
    release.key.type = SDL_KEYUP;
    release.key.state = SDL_RELEASED;
    release.key.keysym = key;
    release.key.keysym.mod = sdl_modifiers_;
    release.key.timestamp = SDL_GetTicks();
    return release;
}

void SdlInput::count_primary_press(std::uint32_t at, Vec2 where) {
    // As SDL counts them, but by the press's own time: SDL times a press by when the shell fetched it.
    constexpr std::uint32_t double_click_ms = 500;
    constexpr float double_click_radius = 32;
    const bool repeated = primary_clicks_ > 0 && at - last_primary_press_at_ <= double_click_ms &&
                          std::abs(where.x - last_primary_press_.x) <= double_click_radius &&
                          std::abs(where.y - last_primary_press_.y) <= double_click_radius;
    primary_clicks_ = repeated && primary_clicks_ < 255 ? static_cast<std::uint8_t>(primary_clicks_ + 1) : 1;
    last_primary_press_at_ = at;
    last_primary_press_ = where;
}

bool SdlInput::take_queued_events() {
    SDL_PumpEvents();
    SDL_Event event;
    while (!frame_closed_) {
        if (made_event_) {
            event = *made_event_;
        } else if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) {
            break;
        } else if (event.type == SDL_SYSWMEVENT) {
            const std::optional<SystemInputMessage> message = system_input_message(event);
            SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
            if (message) made_event_ = take_system_message(*message);
            continue;
        } else if (event.type == SDL_KEYDOWN && is_merged_press(event.key)) {
            SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
            made_event_ = event;
            made_event_->key.repeat = 0;
            // The release joins the frame, as any release does; the press then comes as any press does.
            event.type = SDL_KEYUP;
            event.key.state = SDL_RELEASED;
            event.key.repeat = 0;
            handle(event);
            continue;
        }
        if (starts_next_frame(event)) {
            // The frame is drawn even without events: the toolkit sees a key up in it before it is pressed again.
            input_arrived_ = true;
            frame_closed_ = true;
            break;
        }
        if (made_event_)
            made_event_.reset();
        else
            SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        handle(event);
        frame_closed_ = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
    }
    return frame_closed_;
}

bool SdlInput::press_or_release_waiting() const {
    if (made_event_) return true;
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0 ||
           SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) > 0;
}

InputEvents SdlInput::take_events() {
    shown_down_ = keys_down_ | pressed_in_frame_;
    frame_closed_ = false;
    key_in_frame_ = false;
    text_in_frame_ = false;
    after_key_press_ = false;
    pressed_in_frame_.reset();
    return std::exchange(events_, {});
}

bool SdlInput::take_input_arrived() { return std::exchange(input_arrived_, false); }

bool SdlInput::take_wake() { return std::exchange(woken_, false); }

bool SdlInput::take_picture_lost() { return std::exchange(picture_lost_, false); }

bool SdlInput::take_close_request() { return std::exchange(close_requested_, false); }

}  // namespace vorlatine
