#pragma once

// Turns SDL's events into the frame's own input events, in the order they arrived.

#include <SDL.h>

#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <string>

#include "vorlatine_app/platform/system_input_x11.hpp"
#include "vorlatine_app/shell/shell.hpp"

namespace vorlatine {

class SdlInput {
public:
    // Reads the system clipboard's text; SDL's own reader in the program, a fake in tests.
    using ClipboardReader = std::function<std::string()>;

    explicit SdlInput(ClipboardReader read_clipboard) : read_clipboard_(std::move(read_clipboard)) {}

    // Records one event. Every event asks for a frame, also those that change only the picture; the wake event
    // (platform/window_wake_sdl.hpp) asks for one without being input.
    void handle(const SDL_Event& event);
    // Records the events waiting in SDL's queue that belong to the next frame; true once that frame takes no more
    // until `take_events`. A press or release of a pointer button has a frame of its own, with the pointer where
    // the button changed: a slow frame would otherwise see a press, the moves after it and the release at once,
    // with the pointer at its last place, so that a stroke began where the pointer ended and a drag never moved.
    // The GUI toolkit sees each key as held or not once a frame and counts a press where a key it saw up is down;
    // its text fields act on one key a frame and take a frame's text before its keys. So a key press that follows
    // a key or text event of the frame starts the next one, and so does the press of a key that the frame before
    // showed held though it has been let go since, so that the frame it ends, which may have no events, shows the
    // key up. A text starts the next frame after a text, and after a key event unless it is the text of the press
    // just before. The toolkit sees the modifiers held at the frame's end with all of its keys and text, so a press
    // that changes the modifiers starts the next frame after a key or text event. The system's repeats of a held key
    // join any frame. SDL on X11 takes a release followed within two milliseconds of the server's clock by a press of
    // the same key for the system's repeat and gives only the press, as a repeat: under load, quick presses arrive that
    // way. A repeat sooner after the key's press than any system repeats a key is therefore taken as the release and
    // the press it was. SDL does the same when the press comes later, after other keys, and then holds the key, a
    // modifier too, over the keys between: X11's own message of the release puts it back in its place, and SDL's
    // repeat of a key let go is its press. A primary press is counted as the next of a multiple click by its own
    // time, X11's where it gives one, not by when a frame took it.
    bool take_queued_events();

    // The events since the last call, and whether anything arrived or the user asked to close since then.
    InputEvents take_events();
    // What is held now: keys, modifiers, buttons and the pointer's position.
    void fill_held_state(FrameInput& input) const;
    // Replaces the held keys, modifiers and buttons by SDL's own record (keys by scancode): while another
    // window, such as a native file dialog, had the keyboard, presses and releases went there.
    void take_held_state(const Uint8* scancodes, int scancode_count, SDL_Keymod modifiers, Uint32 mouse_buttons);
    // The same from SDL's current record.
    void take_held_state_from_sdl();
    bool take_input_arrived();
    // Whether a wake event arrived since the last call.
    bool take_wake();
    // Whether the window was exposed, shown, restored or resized since the last call: what it showed is gone,
    // and the next frame is drawn even when it draws what the last one did.
    bool take_picture_lost();
    bool take_close_request();
    bool input_arrived() const { return input_arrived_; }
    // Whether a key or pointer button went down or up that no frame has taken yet: in SDL's queue (what the window
    // system has sent is fetched first), or the press of a merged release and press.
    bool press_or_release_waiting() const;

private:
    void push_key(const SDL_KeyboardEvent& key);
    // Whether the event waiting in SDL's queue belongs to the next frame.
    bool starts_next_frame(const SDL_Event& event) const;
    // Whether SDL's repeat of a key came too soon after its press to be the system's repeat.
    bool is_merged_press(const SDL_KeyboardEvent& key) const;
    // Notes what X11's message says of the event that follows it; the release that SDL dropped, if it dropped one.
    std::optional<SDL_Event> take_system_message(const SystemInputMessage& message);
    // Counts a primary press at `at` milliseconds as the first of a click or the next of a multiple click.
    void count_primary_press(std::uint32_t at, Vec2 where);

    ClipboardReader read_clipboard_;
    InputEvents events_;
    std::bitset<key_count> keys_down_;
    // Keys whose press was a clipboard shortcut: their repeats and release are no key events either.
    std::bitset<key_count> shortcut_keys_;
    Modifiers modifiers_;
    std::array<bool, mouse_button_count> buttons_down_{};
    std::uint8_t primary_clicks_ = 0;
    std::uint32_t last_primary_press_at_ = 0;
    Vec2 last_primary_press_;
    std::optional<Vec2> pointer_;
    bool input_arrived_ = false;
    bool woken_ = false;
    bool picture_lost_ = false;
    bool close_requested_ = false;
    bool frame_closed_ = false;
    // The frame being collected holds a press or release of a key of ours, or typed or pasted text; the last event
    // it took is the press of a key of ours.
    bool key_in_frame_ = false;
    bool text_in_frame_ = false;
    bool after_key_press_ = false;
    std::bitset<key_count> pressed_in_frame_;
    // The keys the frame taken last showed held: those held at its end and those pressed in it, a clipboard
    // shortcut as the toolkit's C, X or V.
    std::bitset<key_count> shown_down_;
    // When each key was last pressed, not repeated, in SDL's milliseconds.
    std::array<Uint32, key_count> pressed_at_{};
    // What X11's messages said: the keycode of a key press and the time of a button press whose SDL event comes next,
    // and the key SDL gave for each keycode held (SDLK_UNKNOWN for one not held).
    std::optional<unsigned> system_press_;
    std::optional<std::uint32_t> system_click_;
    std::array<SDL_Keysym, 256> system_keys_{};
    // The modifiers of SDL's last key event, and those of them whose keys were let go though SDL holds them.
    Uint16 sdl_modifiers_ = 0;
    Uint16 dropped_modifiers_ = 0;
    // An event that comes before what SDL's queue holds: the press of a merged release and press once its release is
    // taken, in the frame it starts, or a release that SDL dropped.
    std::optional<SDL_Event> made_event_;
};

// SDL's clipboard text with Windows line breaks made "\n".
std::string sdl_clipboard_text();

}  // namespace vorlatine
