/*
 * Asks what to do with unsaved work and wraps the waiting action in the answer, so that it can go
 * on after a save or a discard.
 */
#include "vorlatine_app/dialogs/unsaved_changes.hpp"

#include <fmt/format.h>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_io/excerpt.hpp"

namespace vorlatine {

std::string unsaved_changes_question(const std::string& name) {
    // Only the name is shortened, so the question around it stays whole.
    return fmt::format("Save the changes to \u201c{}\u201d first?", excerpt(name));
}

std::optional<AppAction> show_unsaved_changes(UiContext& ui, const Modal::UnsavedChanges& question) {
    heading(ui, "Unsaved changes");
    label(ui, unsaved_changes_question(question.name));
    const auto clicked = button_row(ui, {"Save changes", "Discard changes", "Cancel"});
    // `then` is copied, leaving the modal's own action untouched.
    if (clicked == "Save changes") return AppAction::SaveThen{question.then};
    if (clicked == "Discard changes") return AppAction::DiscardThen{question.then};
    if (clicked == "Cancel") return AppAction::Dismiss{};
    return std::nullopt;
}

}  // namespace vorlatine
