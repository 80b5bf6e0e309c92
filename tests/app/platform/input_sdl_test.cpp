// SDL's events as the frame's own input: clipboard shortcuts become clipboard events only, what is held is
// tracked between frames, and the events waiting in SDL's queue fall into frames in which the toolkit misses no
// press.

#include "vorlatine_app/platform/input_sdl.hpp"

#include "vorlatine_app/platform/window_wake_sdl.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/headless_fields.hpp"
#include "support/sdl_on_x11.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

using testing::key_event;

// The system repeats a held key only some time after its press, and SDL stamps each event as it is queued: a
// repeat queued sooner is taken for a press whose release SDL merged away.
void wait_out_system_repeat_delay() { std::this_thread::sleep_for(std::chrono::milliseconds(110)); }

// What a sequence of events gives, written as short words: "copy", "cut", "paste:TEXT", "press:KEY",
// "repeat:KEY", "release:KEY".
std::vector<std::string> words_of(const InputEvents& events) {
    std::vector<std::string> words;
    for (const InputEvent& event : events) {
        if (std::holds_alternative<CopyEvent>(event)) {
            words.push_back("copy");
        } else if (std::holds_alternative<CutEvent>(event)) {
            words.push_back("cut");
        } else if (const auto* paste = std::get_if<PasteEvent>(&event)) {
            words.push_back("paste:" + paste->text);
        } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
            const char* kind = !key->pressed ? "release:" : key->repeat ? "repeat:" : "press:";
            words.push_back(kind + std::to_string(static_cast<int>(key->key)));
        } else {
            words.push_back("other");
        }
    }
    return words;
}

std::string key_word(const char* kind, Key key) { return kind + std::to_string(static_cast<int>(key)); }

TEST(SdlInput, ClipboardShortcutsGiveOnlyTheirClipboardEvents) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::string clipboard;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Ctrl+C",
         {key_event(SDLK_LCTRL, true, KMOD_LCTRL), key_event(SDLK_c, true, KMOD_LCTRL),
          key_event(SDLK_c, false, KMOD_LCTRL), key_event(SDLK_LCTRL, false)},
         "",
         {"copy"}},
        {"Ctrl+X held with repeats",
         {key_event(SDLK_x, true, KMOD_LCTRL), key_event(SDLK_x, true, KMOD_LCTRL, true),
          key_event(SDLK_x, false, KMOD_LCTRL)},
         "",
         {"cut", "cut"}},
        {"Ctrl+V with text",
         {key_event(SDLK_v, true, KMOD_RCTRL), key_event(SDLK_v, false, KMOD_RCTRL)},
         "a\nb",
         {"paste:a\nb"}},
        {"Ctrl+V with an empty clipboard", {key_event(SDLK_v, true, KMOD_LCTRL), key_event(SDLK_v, false)}, "", {}},
        {"Copy key", {key_event(SDLK_COPY, true), key_event(SDLK_COPY, false)}, "", {"copy"}},
        {"Cut key", {key_event(SDLK_CUT, true), key_event(SDLK_CUT, false)}, "", {"cut"}},
        {"Paste key", {key_event(SDLK_PASTE, true), key_event(SDLK_PASTE, false)}, "t", {"paste:t"}},
        {"Ctrl+Insert", {key_event(SDLK_INSERT, true, KMOD_LCTRL)}, "", {"copy"}},
        {"Shift+Delete", {key_event(SDLK_DELETE, true, KMOD_LSHIFT)}, "", {"cut"}},
        {"Shift+Insert", {key_event(SDLK_INSERT, true, KMOD_LSHIFT)}, "s", {"paste:s"}},
        // Ctrl let go before C: C stays the shortcut's key until it is released.
        {"Ctrl released first",
         {key_event(SDLK_c, true, KMOD_LCTRL), key_event(SDLK_LCTRL, false), key_event(SDLK_c, true, KMOD_NONE, true),
          key_event(SDLK_c, false)},
         "",
         {"copy"}},
        {"plain C",
         {key_event(SDLK_c, true), key_event(SDLK_c, true, KMOD_NONE, true), key_event(SDLK_c, false)},
         "",
         {key_word("press:", Key::C), key_word("repeat:", Key::C), key_word("release:", Key::C)}},
        {"Ctrl+Z",
         {key_event(SDLK_z, true, KMOD_LCTRL), key_event(SDLK_z, false, KMOD_LCTRL)},
         "",
         {key_word("press:", Key::Z), key_word("release:", Key::Z)}},
    };
    for (const Case& c : cases) {
        SdlInput input([&] { return c.clipboard; });
        for (const SDL_Event& event : c.events) input.handle(event);
        EXPECT_EQ(words_of(input.take_events()), c.expected) << c.name;
    }
}

TEST(SdlInput, HeldKeysButtonsAndPointerOutlastTheFrameThatBroughtThem) {
    SdlInput input([] { return std::string(); });
    input.handle(key_event(SDLK_LSHIFT, true, KMOD_LSHIFT));
    input.handle(key_event(SDLK_SPACE, true, KMOD_LSHIFT));
    input.handle(key_event(SDLK_c, true, KMOD_LCTRL));
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_MIDDLE;
    press.button.x = 30;
    press.button.y = 40;
    input.handle(press);
    static_cast<void>(input.take_events());

    FrameInput frame;
    input.fill_held_state(frame);
    EXPECT_TRUE(frame.key_down(Key::Space));
    EXPECT_TRUE(frame.key_down(Key::C));  // held, though its press was the copy shortcut
    EXPECT_TRUE(frame.modifiers.ctrl);
    EXPECT_TRUE(frame.button_down(MouseButton::Middle));
    EXPECT_FALSE(frame.button_down(MouseButton::Primary));
    EXPECT_EQ(frame.pointer, (Vec2{30, 40}));

    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    input.handle(leave);
    SDL_Event focus_lost = leave;
    focus_lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.handle(focus_lost);
    input.fill_held_state(frame);
    EXPECT_FALSE(frame.pointer.has_value());
    EXPECT_TRUE(frame.keys_down.none());
    EXPECT_EQ(words_of(input.take_events()), std::vector<std::string>{"other"});  // the pointer left
}

TEST(SdlInput, EveryEventAsksForAFrameAndACloseIsReportedOnce) {
    SdlInput input([] { return std::string(); });
    EXPECT_FALSE(input.input_arrived());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    input.handle(close);
    EXPECT_TRUE(input.take_input_arrived());
    EXPECT_FALSE(input.take_input_arrived());
    EXPECT_TRUE(input.take_close_request());
    EXPECT_FALSE(input.take_close_request());
}

TEST(SdlInput, AnExposedShownOrResizedWindowHasLostItsPicture) {
    struct Case {
        SDL_WindowEventID event;
        bool lost;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_EXPOSED, true},     {SDL_WINDOWEVENT_SHOWN, true},        {SDL_WINDOWEVENT_RESTORED, true},
        {SDL_WINDOWEVENT_MAXIMIZED, true},   {SDL_WINDOWEVENT_SIZE_CHANGED, true}, {SDL_WINDOWEVENT_RESIZED, true},
        {SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_LEAVE, false},       {SDL_WINDOWEVENT_MOVED, false},
    };
    for (const Case& c : cases) {
        SdlInput input([] { return std::string(); });
        SDL_Event window{};
        window.type = SDL_WINDOWEVENT;
        window.window.event = static_cast<Uint8>(c.event);
        input.handle(window);
        EXPECT_EQ(input.take_picture_lost(), c.lost) << int(c.event);
        EXPECT_FALSE(input.take_picture_lost()) << "reported once: " << int(c.event);
    }
    // Input alone leaves the picture where it is.
    SdlInput input([] { return std::string(); });
    const SDL_Event key = key_event(SDLK_a, true);
    input.handle(key);
    EXPECT_FALSE(input.take_picture_lost());
}

}  // namespace
}  // namespace vorlatine

namespace vorlatine {
namespace {

// Ctrl+S opened a native dialog, whose Return closed it: the releases went to the dialog.
TEST(SdlInput, SdlsRecordReplacesWhatTheEventsLeftHeld) {
    // Scancodes become keys through SDL's keymap, which its video system sets up; the dummy driver needs no display.
    // Its hint is reset afterwards, so no later test sees it. A video system an earlier test started stays up and
    // serves: quitting it under its user would leave SDL counting a video system that is gone.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    struct VideoQuit {
        ~VideoQuit() {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        }
    } video_quit;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SdlInput input([] { return std::string(); });
    input.handle(key_event(SDLK_LCTRL, true, KMOD_LCTRL));
    input.handle(key_event(SDLK_s, true, KMOD_LCTRL));
    input.handle(key_event(SDLK_SPACE, true, KMOD_LCTRL));
    FrameInput before;
    input.fill_held_state(before);
    ASSERT_TRUE(before.modifiers.ctrl);
    ASSERT_TRUE(before.key_down(Key::S));

    std::vector<Uint8> scancodes(SDL_NUM_SCANCODES, 0);
    scancodes[SDL_SCANCODE_B] = 1;
    input.take_held_state(scancodes.data(), int(scancodes.size()), KMOD_LSHIFT, SDL_BUTTON_LMASK);
    FrameInput after;
    input.fill_held_state(after);
    EXPECT_FALSE(after.modifiers.ctrl);
    EXPECT_FALSE(after.modifiers.command);
    EXPECT_TRUE(after.modifiers.shift);
    EXPECT_FALSE(after.key_down(Key::S));
    EXPECT_FALSE(after.key_down(Key::Space));
    EXPECT_TRUE(after.key_down(Key::B));
    EXPECT_TRUE(after.button_down(MouseButton::Primary));
    EXPECT_FALSE(after.button_down(MouseButton::Secondary));

    // Nothing held at all, as after the dialog closed.
    std::ranges::fill(scancodes, Uint8{0});
    input.take_held_state(scancodes.data(), int(scancodes.size()), KMOD_NONE, 0);
    FrameInput cleared;
    input.fill_held_state(cleared);
    EXPECT_FALSE(cleared.modifiers.shift);
    EXPECT_FALSE(cleared.key_down(Key::B));
    EXPECT_FALSE(cleared.button_down(MouseButton::Primary));
}

}  // namespace
}  // namespace vorlatine

namespace vorlatine {
namespace {

SDL_Event pointer_event(Uint32 type, std::int32_t x, std::int32_t y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

// One frame's events as words: "move:X,Y", "press:X,Y", "release:X,Y", "key"; then whether the button is held
// and where the pointer is once they are over.
std::string frame_words(SdlInput& input) {
    std::string words;
    for (const InputEvent& event : input.take_events()) {
        if (const auto* move = std::get_if<PointerMoved>(&event)) {
            words += fmt::format("move:{},{} ", move->x, move->y);
        } else if (const auto* button = std::get_if<PointerButtonEvent>(&event)) {
            words += fmt::format("{}:{},{} ", button->pressed ? "press" : "release", button->x, button->y);
        } else {
            words += "key ";
        }
    }
    static_cast<void>(input.take_input_arrived());
    FrameInput held;
    input.fill_held_state(held);
    words += held.button_down(MouseButton::Primary) ? "| held" : "| up";
    if (held.pointer) words += fmt::format(" at {},{}", held.pointer->x, held.pointer->y);
    return words;
}

// A thread's wake asks for a frame without being input: no events, no settling frames after it; the events around
// it are input as ever.
TEST(SdlInput, AWakeFromAnotherThreadAsksForAFrameWithoutBeingInput) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    struct EventsQuit {
        ~EventsQuit() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    } events_quit;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::thread(push_wake_event).join();

    SdlInput input([] { return std::string(); });
    EXPECT_FALSE(input.take_queued_events());
    EXPECT_TRUE(input.take_wake());
    EXPECT_FALSE(input.take_wake()) << "taken once";
    EXPECT_FALSE(input.input_arrived());
    EXPECT_TRUE(input.take_events().empty());

    SDL_Event key = key_event(SDLK_a, true);
    ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
    push_wake_event();
    EXPECT_FALSE(input.take_queued_events());
    EXPECT_TRUE(input.take_wake());
    EXPECT_TRUE(input.input_arrived());
    EXPECT_EQ(words_of(input.take_events()), std::vector<std::string>{key_word("press:", Key::A)});
}

// A press, a drag and a release that all wait in SDL's queue, as they do after a slow frame.
TEST(SdlInput, APointerButtonsChangeHasAFrameOfItsOwnWithThePointerWhereItHappened) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    struct EventsQuit {
        ~EventsQuit() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    } events_quit;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event event : {pointer_event(SDL_MOUSEMOTION, 1, 1), pointer_event(SDL_MOUSEBUTTONDOWN, 2, 2),
                            pointer_event(SDL_MOUSEMOTION, 3, 3), pointer_event(SDL_MOUSEMOTION, 4, 4),
                            pointer_event(SDL_MOUSEBUTTONUP, 5, 5), pointer_event(SDL_MOUSEBUTTONDOWN, 5, 5),
                            pointer_event(SDL_MOUSEBUTTONUP, 5, 5), pointer_event(SDL_MOUSEMOTION, 6, 6),
                            key_event(SDLK_a, true), key_event(SDLK_a, false)})
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();

    SdlInput input([] { return std::string(); });
    const std::vector<std::string> expected{
        "move:1,1 | up at 1,1",         "press:2,2 | held at 2,2", "move:3,3 move:4,4 | held at 4,4",
        "release:5,5 | up at 5,5",      "press:5,5 | held at 5,5", "release:5,5 | up at 5,5",
        "move:6,6 key key | up at 6,6",
    };
    std::vector<std::string> frames;
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        const bool complete = input.take_queued_events();
        // A complete frame takes nothing more, however often it is asked.
        EXPECT_EQ(input.take_queued_events(), complete);
        EXPECT_EQ(complete, frame + 1 < expected.size()) << "frame " << frame;
        frames.push_back(frame_words(input));
    }
    EXPECT_EQ(frames, expected);
    EXPECT_FALSE(input.take_queued_events());
    EXPECT_FALSE(input.input_arrived());
}

// The window shell draws the frame after a press or release that waited through the last one at once: it asks
// whether one is still untaken once a frame has taken its events. Pointer moves do not count.
TEST(SdlInput, APressOrReleaseNoFrameHasTakenIsWaiting) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    struct EventsQuit {
        ~EventsQuit() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    } events_quit;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event event : {pointer_event(SDL_MOUSEMOTION, 1, 1), pointer_event(SDL_MOUSEBUTTONDOWN, 2, 2),
                            pointer_event(SDL_MOUSEBUTTONUP, 2, 2), pointer_event(SDL_MOUSEMOTION, 3, 3)})
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();

    SdlInput input([] { return std::string(); });
    std::vector<std::pair<std::string, bool>> frames;
    for (int frame = 0; frame < 4; ++frame) {
        static_cast<void>(input.take_queued_events());
        const std::string words = frame_words(input);
        frames.emplace_back(words, input.press_or_release_waiting());
    }
    const std::vector<std::pair<std::string, bool>> expected{{"move:1,1 | up at 1,1", true},
                                                             {"press:2,2 | held at 2,2", true},
                                                             {"release:2,2 | up at 2,2", false},
                                                             {"move:3,3 | up at 3,3", false}};
    EXPECT_EQ(frames, expected);

    SDL_Event key = key_event(SDLK_a, true);
    ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
    EXPECT_TRUE(input.press_or_release_waiting());
}

// A double click is two primary presses close together in time and place, timed by X11's own clock: a slow frame
// takes the presses long after they came, both at once or one long after the other. SDL's own count, which times
// them by when it fetched them, is left aside.
TEST(SdlInput, APrimaryPressIsCountedAsTheNextOfAMultipleClickByItsOwnTime) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    struct EventsQuit {
        ~EventsQuit() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    } events_quit;
    struct Press {
        Uint8 button;
        std::uint32_t server_time;
        std::int32_t x;
        // Milliseconds the shell takes to fetch it after the press before; SDL counts by that.
        int fetched_after = 0;
        Uint8 sdl_clicks = 1;
    };
    const struct {
        const char* name;
        std::vector<Press> presses;
        std::vector<int> counts;
    } cases[] = {
        {"two presses 80 ms apart, fetched one right after the other", {{1, 1000, 10}, {1, 1080, 10, 0, 2}}, {1, 2}},
        {"two presses 80 ms apart, the second fetched 700 ms after the first",
         {{1, 1000, 10}, {1, 1080, 10, 700, 1}},
         {1, 2}},
        {"three presses 100 ms apart", {{1, 1000, 10}, {1, 1100, 10, 0, 2}, {1, 1200, 10, 0, 3}}, {1, 2, 3}},
        {"two presses 800 ms apart, fetched one right after the other", {{1, 1000, 10}, {1, 1800, 10, 0, 2}}, {1, 1}},
        {"two presses 80 ms apart and 40 points apart", {{1, 1000, 10}, {1, 1080, 50}}, {1, 1}},
        {"a secondary press between two primary ones", {{1, 1000, 10}, {3, 1040, 10}, {1, 1080, 10, 0, 2}}, {1, 1, 2}},
    };
    for (const auto& c : cases) {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        testing::SdlOnX11 x11;
        SdlInput input([] { return std::string(); });
        std::vector<int> counts;
        for (const Press& press : c.presses) {
            std::this_thread::sleep_for(std::chrono::milliseconds(press.fetched_after));
            SDL_Event message = x11.button_message(press.button, press.server_time);
            SDL_Event down = pointer_event(SDL_MOUSEBUTTONDOWN, press.x, 10);
            down.button.button = press.button;
            down.button.clicks = press.sdl_clicks;
            down.button.timestamp = SDL_GetTicks();
            SDL_Event up = pointer_event(SDL_MOUSEBUTTONUP, press.x, 10);
            up.button.button = press.button;
            for (SDL_Event* event : {&message, &down, &up}) ASSERT_EQ(SDL_PushEvent(event), 1) << SDL_GetError();
            for (int frame = 0; frame < 2; ++frame) {
                static_cast<void>(input.take_queued_events());
                static_cast<void>(input.take_events());
                static_cast<void>(input.take_input_arrived());
                if (frame == 0) {
                    FrameInput held;
                    input.fill_held_state(held);
                    counts.push_back(held.primary_clicks);
                }
            }
        }
        EXPECT_EQ(counts, c.counts) << c.name;
    }
}

}  // namespace
}  // namespace vorlatine

namespace vorlatine {
namespace {

// Each frame's key events as words: "press:KEY", "repeat:KEY", "release:KEY", "paste:TEXT", "text:TEXT"; "" for a
// frame without events, which lets a key pressed and let go in the frame before show as up; then "[ctrl]", "[shift]"
// and "[alt]" for the modifiers held at the frame's end. While a complete frame waits for its time, the window shell
// asks for the queued events again.
std::vector<std::string> key_frames(const std::vector<SDL_Event>& events) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The first of a run of repeats comes after the system's delay.
    bool repeating = false;
    for (SDL_Event event : events) {
        const bool repeat = event.type == SDL_KEYDOWN && event.key.repeat != 0;
        if (repeat && !repeating) wait_out_system_repeat_delay();
        repeating = repeat;
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    SdlInput input([] { return std::string("clip"); });
    std::vector<std::string> frames;
    for (int frame = 0; frame < 20; ++frame) {
        const bool complete = input.take_queued_events();
        EXPECT_EQ(input.take_queued_events(), complete);
        std::string words;
        for (const InputEvent& event : input.take_events()) {
            if (const auto* text = std::get_if<TextEvent>(&event)) {
                words += "text:" + text->text + " ";
            } else {
                for (const std::string& word : words_of({event})) words += word + " ";
            }
        }
        static_cast<void>(input.take_input_arrived());
        if (!complete && words.empty()) break;
        FrameInput held;
        input.fill_held_state(held);
        if (held.modifiers.ctrl) words += "[ctrl] ";
        if (held.modifiers.shift) words += "[shift] ";
        if (held.modifiers.alt) words += "[alt] ";
        frames.push_back(words);
        if (!complete) break;
    }
    return frames;
}

SDL_Event text_event(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    return event;
}

std::vector<SDL_Event> joined_events(std::initializer_list<std::vector<SDL_Event>> parts) {
    std::vector<SDL_Event> all;
    for (const std::vector<SDL_Event>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Keys pressed faster than frames are drawn, as they wait in SDL's queue after a slow frame or come from a quick
// hand: the GUI toolkit counts a key once a frame and takes a frame's text before its keys, so each press that
// follows a key or text event, and each text that follows a text, has a frame of its own. The system's repeats of
// a held key are no new presses for the toolkit, which repeats a held key by its own clock. The toolkit sees the
// modifiers held at the frame's end with all of its keys, so a modifier pressed after a key or text starts the next
// frame too: a letter typed just before Ctrl+V would otherwise be Ctrl with that letter.
TEST(SdlInput, AKeyPressOrTextAfterAnotherStartsTheNextFrame) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    struct EventsQuit {
        ~EventsQuit() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    } events_quit;
    const std::string backspace = key_word("press:", Key::Backspace) + " " + key_word("release:", Key::Backspace) + " ";
    const SDL_Event ctrl_down = key_event(SDLK_LCTRL, true, KMOD_LCTRL);
    // As xdotool and many hands give it: Ctrl is let go before V.
    const std::vector<SDL_Event> ctrl_v = {ctrl_down, key_event(SDLK_v, true, KMOD_LCTRL), key_event(SDLK_LCTRL, false),
                                           key_event(SDLK_v, false)};
    const struct {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<std::string> expected;
    } cases[] = {
        {"three Backspaces",
         {key_event(SDLK_BACKSPACE, true), key_event(SDLK_BACKSPACE, false), key_event(SDLK_BACKSPACE, true),
          key_event(SDLK_BACKSPACE, false), key_event(SDLK_BACKSPACE, true), key_event(SDLK_BACKSPACE, false)},
         {backspace, "", backspace, "", backspace}},
        {"repeats",
         {key_event(SDLK_LEFT, true), key_event(SDLK_LEFT, true, KMOD_NONE, true),
          key_event(SDLK_LEFT, true, KMOD_NONE, true), key_event(SDLK_LEFT, false)},
         {key_word("press:", Key::ArrowLeft) + " " + key_word("repeat:", Key::ArrowLeft) + " " +
          key_word("repeat:", Key::ArrowLeft) + " " + key_word("release:", Key::ArrowLeft) + " "}},
        {"two keys with their text",
         {key_event(SDLK_x, true), text_event("x"), key_event(SDLK_x, false), key_event(SDLK_BACKSPACE, true),
          key_event(SDLK_BACKSPACE, false)},
         {key_word("press:", Key::X) + " text:x " + key_word("release:", Key::X) + " ", backspace}},
        {"a release and a press of the key held before",
         {key_event(SDLK_DELETE, false), key_event(SDLK_DELETE, true)},
         {key_word("release:", Key::Delete) + " ", key_word("press:", Key::Delete) + " "}},
        {"texts without key presses and a Backspace after them",
         {text_event("\U0001F600"), text_event("a"), key_event(SDLK_BACKSPACE, true), key_event(SDLK_BACKSPACE, false)},
         {"text:\U0001F600 ", "text:a ", backspace}},
        {"two pastes",
         {key_event(SDLK_LCTRL, true, KMOD_LCTRL), key_event(SDLK_v, true, KMOD_LCTRL),
          key_event(SDLK_v, false, KMOD_LCTRL), key_event(SDLK_v, true, KMOD_LCTRL),
          key_event(SDLK_v, false, KMOD_LCTRL), key_event(SDLK_LCTRL, false)},
         {"paste:clip [ctrl] ", "[ctrl] ", "paste:clip "}},
        {"a letter, then Ctrl+V",
         joined_events({{key_event(SDLK_a, true), text_event("a"), key_event(SDLK_a, false)}, ctrl_v}),
         {key_word("press:", Key::A) + " text:a " + key_word("release:", Key::A) + " ", "paste:clip "}},
        {"text without a key, then Ctrl+V",
         joined_events({{text_event("\u00e9")}, ctrl_v}),
         {"text:\u00e9 ", "paste:clip "}},
        {"Left, then Shift+Right",
         {key_event(SDLK_LEFT, true), key_event(SDLK_LEFT, false), key_event(SDLK_LSHIFT, true, KMOD_LSHIFT),
          key_event(SDLK_RIGHT, true, KMOD_LSHIFT), key_event(SDLK_RIGHT, false, KMOD_LSHIFT)},
         {key_word("press:", Key::ArrowLeft) + " " + key_word("release:", Key::ArrowLeft) + " ",
          key_word("press:", Key::ArrowRight) + " " + key_word("release:", Key::ArrowRight) + " [shift] "}},
        {"Ctrl pressed before the frame's first key",
         {ctrl_down, key_event(SDLK_z, true, KMOD_LCTRL), key_event(SDLK_z, false, KMOD_LCTRL)},
         {key_word("press:", Key::Z) + " " + key_word("release:", Key::Z) + " [ctrl] "}},
    };
    for (const auto& c : cases) EXPECT_EQ(key_frames(c.events), c.expected) << c.name;
}

// A quick run of keys that SDL fetches at once: SDL drops the release of a key that is pressed again later in the
// run and holds the key, Ctrl too, over the keys between. X11's own messages put each release back in its place, so
// a modifier let go is let go for the keys after it, and SDL's repeat of a key let go is its press. A modifier let go
// after a key in the frame still holds for that key.
TEST(SdlInput, AKeyOrModifierLetGoIsUpForTheKeysAfterItThoughSdlDroppedItsRelease) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    struct EventsQuit {
        ~EventsQuit() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    } events_quit;
    testing::SdlOnX11 x11;
    const auto typed = [](Key key, const char* text) {
        return key_word("press:", key) + " text:" + text + " " + key_word("release:", key) + " ";
    };
    const struct {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<std::string> expected;
    } cases[] = {
        {"Ctrl+V, c, d, Ctrl+V",
         x11.keys("ctrl+v c d ctrl+v"),
         {"paste:clip ", typed(Key::C, "c"), typed(Key::D, "d"), "paste:clip "}},
        {"Ctrl+A, b, a",
         x11.keys("ctrl+a b a"),
         {key_word("press:", Key::A) + " " + key_word("release:", Key::A) + " ", typed(Key::B, "b"),
          typed(Key::A, "a")}},
        // The frame that shows B up before its press again holds the Ctrl pressed for it.
        {"b, Ctrl+B",
         x11.keys("b ctrl+b"),
         {typed(Key::B, "b"), "[ctrl] ", key_word("press:", Key::B) + " " + key_word("release:", Key::B) + " "}},
        {"Ctrl+Z with Ctrl let go before Z, as SDL gives it when fetched alone",
         {key_event(SDLK_LCTRL, true, KMOD_LCTRL), key_event(SDLK_z, true, KMOD_LCTRL), key_event(SDLK_LCTRL, false),
          key_event(SDLK_z, false)},
         {key_word("press:", Key::Z) + " " + key_word("release:", Key::Z) + " "}},
    };
    for (const auto& c : cases) EXPECT_EQ(key_frames(c.events), c.expected) << c.name;
}

}  // namespace
}  // namespace vorlatine

namespace vorlatine {
namespace {

struct SdlEvents {
    SdlEvents() {
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ~SdlEvents() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};

void push_sdl_events(const std::vector<SDL_Event>& events) {
    for (SDL_Event event : events) EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The frames the window shell draws from what waits in SDL's queue: it asks for the queued events again while a
// complete frame waits for its time, and draws a frame once anything arrived.
void draw_queued_frames(SdlInput& input, const std::function<void(InputEvents)>& draw) {
    for (int frame = 0; frame < 50; ++frame) {
        static_cast<void>(input.take_queued_events());
        static_cast<void>(input.take_queued_events());
        if (!input.take_input_arrived()) return;
        draw(input.take_events());
    }
    ADD_FAILURE() << "the queue gave frames without end";
}

// What a focused text field holds once each group of events has come while the frame before it was drawn, and the
// frames it brought have been drawn through the toolkit; and what the field copied to the clipboard meanwhile.
struct FieldEnd {
    std::string text;
    std::vector<std::string> copied;
};

FieldEnd field_end(const std::vector<std::vector<SDL_Event>>& arrivals) {
    const SdlEvents sdl;
    HeadlessGui gui;
    SdlInput input([] { return std::string("clip"); });
    testing::TextFieldWindow field;
    const HeadlessGui::Body body = field.body();
    FieldEnd end;
    // As in a window, which goes on drawing while a field that took the keyboard settles. The field is active from
    // the second frame; Dear ImGui 1.90 gives it a shortcut such as Ctrl+V only in a frame after one in which the
    // active field asked for it, so the keys come from the fourth frame on.
    for (int frame = 0; frame < 3; ++frame) gui.frame(body);
    for (const std::vector<SDL_Event>& events : arrivals) {
        push_sdl_events(events);
        draw_queued_frames(input, [&](InputEvents frame_events) {
            input.fill_held_state(gui.state());
            gui.frame(std::move(frame_events), body);
            if (std::optional<std::string> copy = gui.take_copied_text()) end.copied.push_back(std::move(*copy));
        });
    }
    end.text = field.text;
    return end;
}

std::string field_text(const std::vector<std::vector<SDL_Event>>& arrivals) { return field_end(arrivals).text; }

std::vector<SDL_Event> key_typing(SDL_Keycode key, const char* text) {
    return {key_event(key, true), text_event(text), key_event(key, false)};
}

std::vector<SDL_Event> key_tap(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    return {key_event(key, true, mod), key_event(key, false, mod)};
}

// However the presses fall into frames, the toolkit sees each key up before it is pressed again, one key a frame,
// and text in its place among the keys.
TEST(SdlInput, ATextFieldTakesEveryPressAndTextInTheOrderTheyCame) {
    const std::vector<SDL_Event> wxyz = joined_events(
        {key_typing(SDLK_w, "w"), key_typing(SDLK_x, "x"), key_typing(SDLK_y, "y"), key_typing(SDLK_z, "z")});
    const std::vector<SDL_Event> backspace = key_tap(SDLK_BACKSPACE);
    const SDL_Event backspace_down = key_event(SDLK_BACKSPACE, true);
    const SDL_Event backspace_up = key_event(SDLK_BACKSPACE, false);
    const SDL_Event ctrl_down = key_event(SDLK_LCTRL, true, KMOD_LCTRL);
    const struct {
        const char* name;
        std::vector<std::vector<SDL_Event>> arrivals;
        const char* text;
    } cases[] = {
        {"letters and three Backspaces queued before one frame",
         {joined_events({wxyz, backspace, backspace, backspace})},
         "w"},
        {"each Backspace coming while the frame before is drawn", {wxyz, backspace, backspace, backspace}, "w"},
        {"Backspaces whose releases SDL merged into its repeats, as it does with a release and a press of one key "
         "within two milliseconds",
         {joined_events({wxyz,
                         {backspace_down, key_event(SDLK_BACKSPACE, true, KMOD_NONE, true),
                          key_event(SDLK_BACKSPACE, true, KMOD_NONE, true), backspace_up}})},
         "w"},
        {"a Backspace let go and pressed again in one frame",
         {joined_events({wxyz, {backspace_down}}),
          {backspace_up, backspace_down},
          {backspace_up, backspace_down},
          {backspace_up}},
         "w"},
        {"letters typed between Backspaces",
         {joined_events({key_typing(SDLK_w, "w"), key_typing(SDLK_x, "x"), backspace, key_typing(SDLK_y, "y"),
                         backspace, key_typing(SDLK_z, "z")})},
         "wz"},
        {"text without a key after a Backspace, as an input method gives it",
         {joined_events({key_typing(SDLK_w, "w"), key_typing(SDLK_x, "x"), backspace, {text_event("a")}})},
         "wa"},
        {"a character the field inserts itself, then a Backspace",
         {joined_events({key_typing(SDLK_w, "w"), key_typing(SDLK_x, "x"), {text_event("\U0001F600")}, backspace})},
         "wx"},
        {"two pastes",
         {{ctrl_down, key_event(SDLK_v, true, KMOD_LCTRL), key_event(SDLK_v, false, KMOD_LCTRL)},
          key_tap(SDLK_v, KMOD_LCTRL)},
         "clipclip"},
        {"a paste by Ctrl+V and one by Shift+Insert queued before one frame",
         {joined_events({{ctrl_down},
                         key_tap(SDLK_v, KMOD_LCTRL),
                         {key_event(SDLK_LCTRL, false)},
                         {key_event(SDLK_LSHIFT, true, KMOD_LSHIFT)},
                         key_tap(SDLK_INSERT, KMOD_LSHIFT)})},
         "clipclip"},
        {"a letter whose key is let go after Ctrl is pressed for Ctrl+V, queued before one frame",
         {{key_event(SDLK_w, true), text_event("w"), ctrl_down, key_event(SDLK_w, false, KMOD_LCTRL),
           key_event(SDLK_v, true, KMOD_LCTRL), key_event(SDLK_v, false, KMOD_LCTRL), key_event(SDLK_LCTRL, false)}},
         "wclip"},
    };
    for (const auto& c : cases) EXPECT_EQ(field_text(c.arrivals), c.text) << c.name;
}

// Keys sent with no pause between them, as they wait together after a slow frame, fetched by SDL at once: every
// letter is typed where it came, none is taken for a shortcut with a Ctrl let go before it, and nothing is copied.
TEST(SdlInput, AQuickRunOfKeysAndShortcutsEndsInAFieldAsTypedAndCopiesNothing) {
    testing::SdlOnX11 x11;
    const struct {
        const char* keys;
        const char* text;
    } cases[] = {
        {"ctrl+a b a ctrl+v c d ctrl+v e", "baclipcdclipe"},
        {"w ctrl+v c x v a z y ctrl+v", "wclipcxvazyclip"},
        {"w x y ctrl+a BackSpace a ctrl+a c", "c"},
    };
    for (const auto& c : cases) {
        const FieldEnd end = field_end({x11.keys(c.keys)});
        EXPECT_EQ(end.text, c.text) << c.keys;
        EXPECT_EQ(end.copied, std::vector<std::string>{}) << c.keys;
    }
}

// Space pans the canvas while it is held: the system's repeats, however many wait together, never show it up.
TEST(SdlInput, AKeyHeldWithItsRepeatsShowsHeldInEveryFrame) {
    const SdlEvents sdl;
    SdlInput input([] { return std::string(); });
    push_sdl_events({key_event(SDLK_SPACE, true)});
    wait_out_system_repeat_delay();
    push_sdl_events({key_event(SDLK_SPACE, true, KMOD_NONE, true), key_event(SDLK_SPACE, true, KMOD_NONE, true),
                     key_event(SDLK_SPACE, true, KMOD_NONE, true)});
    std::vector<std::string> words;
    int frame = 0;
    draw_queued_frames(input, [&](InputEvents events) {
        FrameInput held;
        input.fill_held_state(held);
        EXPECT_TRUE(held.key_down(Key::Space)) << "frame " << frame++;
        for (const std::string& word : words_of(events)) words.push_back(word);
    });
    const std::string space = std::to_string(static_cast<int>(Key::Space));
    EXPECT_EQ(words,
              (std::vector<std::string>{"press:" + space, "repeat:" + space, "repeat:" + space, "repeat:" + space}));
}

}  // namespace
}  // namespace vorlatine
