#pragma once
// The offer, at start, to recover the work of runs that ended without saving.
#include <optional>

#include "vorlatine_app/dialogs/modal.hpp"

namespace vorlatine {

// RecoverBackup with the most recent backup that was not found unreadable, DiscardBackups with all of them, Dismiss
// on Later (they are offered again at the next start), none while it stays open. Why the last recovery failed is
// shown above the buttons.
std::optional<AppAction> show_recovery(UiContext& ui, const Modal::Recovery& recovery);

}  // namespace vorlatine
