#pragma once

// The input of one frame as the window shell collects it. Dear ImGui 1.86 keeps no event queue of its own,
// so the shell records every event of the frame here, in order, for the code that needs them one by one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vorlatine {

// The logical keys, in the order the shortcut table is written against. Only the identity of a key matters.
enum class Key : std::uint8_t {
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    Escape,
    Tab,
    Backspace,
    Enter,
    Space,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Copy,
    Cut,
    Paste,
    Colon,
    Comma,
    Backslash,
    Slash,
    Pipe,
    Questionmark,
    Exclamationmark,
    OpenBracket,
    CloseBracket,
    OpenCurlyBracket,
    CloseCurlyBracket,
    Backtick,
    Minus,
    Period,
    Plus,
    Equals,
    Semicolon,
    Quote,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    F16,
    F17,
    F18,
    F19,
    F20,
    F21,
    F22,
    F23,
    F24,
    F25,
    F26,
    F27,
    F28,
    F29,
    F30,
    F31,
    F32,
    F33,
    F34,
    F35,
    BrowserBack,
};

inline constexpr std::size_t key_count = static_cast<std::size_t>(Key::BrowserBack) + 1;

// `command` is the platform's shortcut modifier: Ctrl here, Cmd on an Apple system.
struct Modifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool mac_cmd = false;
    bool command = false;

    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class MouseButton : std::uint8_t { Primary, Secondary, Middle };
inline constexpr std::size_t mouse_button_count = 3;

// A position or a size in points; positions are relative to the top-left corner of the window's inner area.
struct Vec2 {
    float x = 0;
    float y = 0;

    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct PointerMoved {
    float x = 0;
    float y = 0;
};

struct PointerButtonEvent {
    float x = 0;
    float y = 0;
    MouseButton button = MouseButton::Primary;
    bool pressed = false;
    Modifiers modifiers;
};

// The pointer left the window.
struct PointerGone {};

// Wheel movement in lines (notches), with the fraction a smooth wheel or touchpad gives; positive y scrolls up,
// positive x scrolls right.
struct WheelEvent {
    float x = 0;
    float y = 0;
    Modifiers modifiers;
};

// Repeats arrive as presses with `repeat` set. The platform's copy, cut and paste shortcuts (Ctrl+C, Ctrl+X,
// Ctrl+V, their Insert and Delete forms, and the Copy, Cut and Paste keys) arrive only as CopyEvent, CutEvent
// and PasteEvent: neither their press nor their release is a key event.
struct KeyEvent {
    Key key = Key::Escape;
    bool pressed = false;
    bool repeat = false;
    Modifiers modifiers;
};

// Typed text, UTF-8. Like a key event, a text and a clipboard event carry the modifiers held when they came, which
// may not be those held at the frame's end.
struct TextEvent {
    std::string text;
    Modifiers modifiers{};
};

struct CopyEvent {
    Modifiers modifiers{};
};
struct CutEvent {
    Modifiers modifiers{};
};

// The paste shortcut with the system clipboard's text (line breaks as "\n"); never sent for an empty clipboard.
struct PasteEvent {
    std::string text;
    Modifiers modifiers{};
};

using InputEvent = std::variant<PointerMoved, PointerButtonEvent, PointerGone, WheelEvent, KeyEvent, TextEvent,
                                CopyEvent, CutEvent, PasteEvent>;

using InputEvents = std::vector<InputEvent>;

}  // namespace vorlatine
