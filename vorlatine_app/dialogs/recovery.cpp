/*
 * Draws the recovery offer and turns the button pressed into an action. It changes nothing itself:
 * the chosen backup and the list of unreadable ones go out with the action. The note on waiting
 * backups counts only those still worth trying.
 */
#include "vorlatine_app/dialogs/recovery.hpp"

#include <fmt/format.h>

#include "vorlatine_app/dialogs/message.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"

namespace vorlatine {

std::optional<AppAction> show_recovery(UiContext& ui, const Modal::Recovery& recovery) {
    heading(ui, "Recover unsaved work");
    label(ui, "Vorlatine closed before this work was saved.");
    if (recovery.failure) {
        // Fitted as a message is: the path and the reader's sentence can be long.
        const float width = static_cast<float>(ui.input().window.inner_width) * message_width_share;
        const float height = static_cast<float>(ui.input().window.inner_height) * message_height_share;
        fitted_text(ui, fmt::format("Could not recover a backup: {}", *recovery.failure), width, height);
    }
    if (recovery.backups.size() >= 2)
        weak_label(
            ui, fmt::format("{} backups were found; the most recent opens, the others wait.", recovery.backups.size()));
    // When every backup left is unreadable, Recover is disabled while Discard and Later still
    // work. The same flag is tested again below because back() on an empty vector is undefined.
    const bool any_left = !recovery.backups.empty();
    const auto clicked =
        button_row(ui, {RowButton{"Recover", any_left}, RowButton{"Discard backups"}, RowButton{"Later"}});
    // The most recent backup is the last one.
    if (clicked == "Recover" && any_left) return AppAction::RecoverBackup{recovery.backups.back(), recovery.unreadable};
    if (clicked == "Discard backups") {
        // Copied because the modal is const here; 2 backups and 1 unreadable one give 3 paths to
        // discard.
        std::vector<Path> all = recovery.backups;
        all.insert(all.end(), recovery.unreadable.begin(), recovery.unreadable.end());
        return AppAction::DiscardBackups{std::move(all)};
    }
    if (clicked == "Later") return AppAction::Dismiss{};
    return std::nullopt;
}

}  // namespace vorlatine
