#pragma once
// The question asked before a change would lose unsaved work.
#include <optional>
#include <string>

#include "vorlatine_app/dialogs/modal.hpp"

namespace vorlatine {

// "Save the changes to “name” first?", a long file name cut as messages cut it (see excerpt).
std::string unsaved_changes_question(const std::string& name);

// SaveThen or DiscardThen with the waiting action, Dismiss on Cancel (the action is dropped), none while it
// stays open.
std::optional<AppAction> show_unsaved_changes(UiContext& ui, const Modal::UnsavedChanges& question);

}  // namespace vorlatine
