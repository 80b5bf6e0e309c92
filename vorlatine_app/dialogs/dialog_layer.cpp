#include "vorlatine_app/dialogs/dialog_layer.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <string>

#include "vorlatine_app/files/files.hpp"
#include "vorlatine_app/shell/overloaded.hpp"
#include "vorlatine_app/ui/form.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

namespace {

std::optional<AppAction> new_document_body(UiContext& ui, Modal::NewDocument& form) {
    heading(ui, "New document");
    number_field(ui, "Columns", form.columns, max_canvas_size);
    number_field(ui, "Rows", form.rows, max_canvas_size);
    const auto clicked = button_row(ui, {"Create", "Cancel"});
    if (clicked == "Create") return AppAction::NewDocument{form.columns, form.rows};
    if (clicked == "Cancel") return AppAction::Dismiss{};
    return std::nullopt;
}

std::optional<AppAction> unsaved_changes_body(UiContext& ui, const Modal::UnsavedChanges& question) {
    heading(ui, "Unsaved changes");
    label(ui, fmt::format("Save the changes to \u201c{}\u201d first?", question.name));
    const auto clicked = button_row(ui, {"Save changes", "Discard changes", "Cancel"});
    if (clicked == "Save changes") return AppAction::SaveThen{question.then};
    if (clicked == "Discard changes") return AppAction::DiscardThen{question.then};
    if (clicked == "Cancel") return AppAction::Dismiss{};
    return std::nullopt;
}

std::optional<AppAction> message_body(UiContext& ui, const Modal::Message& message) {
    heading(ui, "Something went wrong");
    // Each line of the message is a row of its own.
    std::string_view rest = message.text;
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1))
        label(ui, rest.substr(0, end));
    label(ui, rest);
    if (button_row(ui, {"OK"})) return AppAction::Dismiss{};
    return std::nullopt;
}

std::optional<AppAction> recovery_body(UiContext& ui, const Modal::Recovery& recovery) {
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

std::optional<AppAction> work_body(UiContext& ui, Modal::Work& work) {
    if (auto ended = advance_work(work, ui.frame())) return ended;
    if (button(ui, "Cancel")) return AppAction::Dismiss{};
    return std::nullopt;
}

}  // namespace

std::optional<AppAction> show_dialog_layer(UiContext& ui, Modal& modal) {
    std::optional<AppAction> answer;
    const bool close = modal_layer(ui, "dialog", [&] {
        answer = std::visit(Overloaded{
                                [&](Modal::NewDocument& form) { return new_document_body(ui, form); },
                                [&](Modal::UnsavedChanges& question) { return unsaved_changes_body(ui, question); },
                                [&](Modal::Message& message) { return message_body(ui, message); },
                                [&](Modal::Recovery& recovery) { return recovery_body(ui, recovery); },
                                [&](Modal::Work& work) { return work_body(ui, work); },
                                [&](Modal::Export& dialog) { return dialog.show(ui); },
                                // Drawn by their own dialogs; until then the layer's close rule answers.
                                [](auto&) { return std::optional<AppAction>(); },
                            },
                            static_cast<Modal::variant&>(modal));
    });
    if (!answer && close) answer = AppAction::Dismiss{};
    return answer;
}

}  // namespace vorlatine
