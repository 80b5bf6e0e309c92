#pragma once
// The 26 commands of the menu buttons, the tool buttons and the keyboard, in
// one table: each command's label, shortcut, button picture, the tool it
// chooses and whether its button can run it now. The buttons, their tooltips
// and the shortcuts list are drawn from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlatine_app/dialogs/shortcuts.hpp"
#include "vorlatine_app/editor/icon_kind.hpp"
#include "vorlatine_app/shell/input.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

enum class Command : std::uint8_t {
    New,
    Open,
    Save,
    SaveAs,
    Export,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    DeleteSelection,
    SelectAll,
    Deselect,
    ZoomIn,
    ZoomOut,
    FitToWindow,
    Pencil,
    Eraser,
    Line,
    Rectangle,
    Fill,
    ColorPicker,
    Select,
    Text,
    SwapColors,
    ShortcutsAndCredits,
};

inline constexpr std::size_t command_count = 26;

// Every command in table order: the order of every lookup and of the shortcuts list.
const std::array<Command, command_count>& all_commands();

// "New", "Save as", "Export…", ...
std::string_view command_label(Command command);

// The picture of the command's button; none for a command that has no button.
std::optional<IconKind> command_icon(Command command);

// The left tool a tool command chooses; none for the other commands.
std::optional<Tool> command_tool(Command command);

// Whether the command's button is enabled: Undo and Redo ask the session, every other command can always run.
bool command_enabled(Command command, const Session& session);

// One shortcut.
struct KeyBinding {
    static constexpr std::uint8_t modifier_up = 0;    // the command modifier must be up
    static constexpr std::uint8_t modifier_held = 1;  // it must be held
    static constexpr std::uint8_t unbound = 2;        // the command has no shortcut

    std::uint8_t modifier = modifier_up;
    std::uint8_t shift = 0;  // 1: Shift must be held, 0: it must be up
    Key key = Key::Escape;
    bool operator==(const KeyBinding&) const = default;
};

// The shortcut of a command; the table is fixed for the life of the program.
KeyBinding key_binding(Command command);

// The key's name as shortcut texts show it: triangles for the arrows, the
// character of a punctuation key, "−" (U+2212) for minus, else the English name.
std::string_view key_name(Key key);

// What shapes the shortcuts: whether the keyboard belongs to a hosting page
// (New and Save as then have none) and whether the system is an Apple one
// (Cmd for Ctrl).
struct KeyboardFlags {
    bool in_page = false;
    bool apple = false;
};

// This program runs in no page; the Apple flag is the system's.
KeyboardFlags keyboard_in_page();

// The command a key press asks for: none with Alt held, else the first
// command in table order whose binding matches exactly.
std::optional<Command> command_for_key(bool in_page, Key key, const Modifiers& modifiers);

// "Ctrl+" (or "Cmd+"), "Shift+", then the key name.
std::string shortcut_text(const KeyBinding& binding, bool apple);

// Every command with its shortcut text (empty without one), in table order, as the Shortcuts dialog lists them.
std::vector<ShortcutRow> shortcut_rows(KeyboardFlags flags);

// "{label} · {shortcut}" for tooltips and menus; the bare label without a shortcut.
std::string command_label_with_shortcut(bool in_page, bool apple, Command command);

}  // namespace vorlatine
