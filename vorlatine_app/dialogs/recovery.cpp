#include "vorlatine_app/dialogs/recovery.hpp"

#include <fmt/format.h>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"

namespace vorlatine {

std::optional<AppAction> show_recovery(UiContext& ui, const Modal::Recovery& recovery) {
    heading(ui, "Recover unsaved work");
    label(ui, "Vorlatine closed before this work was saved.");
    if (recovery.backups.size() >= 2)
        weak_label(
            ui, fmt::format("{} backups were found; the most recent opens, the others wait.", recovery.backups.size()));
    const auto clicked = button_row(ui, {"Recover", "Discard backups", "Later"});
    // The most recent backup is the last one.
    if (clicked == "Recover" && !recovery.backups.empty()) return AppAction::RecoverBackup{recovery.backups.back()};
    if (clicked == "Discard backups") return AppAction::DiscardBackups{recovery.backups};
    if (clicked == "Later") return AppAction::Dismiss{};
    return std::nullopt;
}

}  // namespace vorlatine
