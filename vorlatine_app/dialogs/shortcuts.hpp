#pragma once
// The Shortcuts and credits dialog: every command with its key, the right
// button's use, and the credits of the built-in fonts and the palette.
#include <optional>
#include <string>
#include <vector>

#include "vorlatine_app/dialogs/action.hpp"

namespace vorlatine {

class UiContext;

// One command as the dialog lists it; an empty shortcut for a command without a key.
struct ShortcutRow {
    std::string label;
    std::string shortcut;
    bool operator==(const ShortcutRow&) const = default;
};

inline constexpr const char* palette_credit = "The default palette of 64 colours comes with Vorlatine.";

// The body: Dismiss on Close, none while it stays open.
std::optional<AppAction> show_shortcuts(UiContext& ui, const std::vector<ShortcutRow>& commands);

}  // namespace vorlatine
