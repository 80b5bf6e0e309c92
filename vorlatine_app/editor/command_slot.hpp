#pragma once
// The one command the main window hands to the shell in a frame: the first one chosen wins.
#include <optional>

#include "vorlatine_app/editor/commands.hpp"

namespace vorlatine {

struct CommandSlot {
    std::optional<Command> command;

    // Keeps a command that is already there.
    void offer(Command chosen) {
        if (!command) command = chosen;
    }
};

}  // namespace vorlatine
