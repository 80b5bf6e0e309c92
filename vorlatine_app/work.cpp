/*
 * Draws the body that matches the current modal and turns the user's choice into at most one
 * action for the caller. Nothing is saved, discarded or dismissed here: the returned action only
 * says what was chosen. The function is meant to run once per frame, and a work modal is also
 * advanced by being drawn.
 */
#include "vorlatine_app/work.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <string>

#include "vorlatine_app/files.hpp"
#include "vorlatine_app/overloaded.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

namespace {

// The end is passed explicitly because a string_view need not be zero-terminated. The text is not
// used as a format string, so a percent sign in a file name or message shows as it is.
void label(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

std::optional<AppAction> unsaved_changes_body(UiContext& ui, const Modal::UnsavedChanges& question) {
    heading(ui, "Unsaved changes");
    label(fmt::format("Save the changes to \u201c{}\u201d first?", question.name));
    std::optional<AppAction> answer;
    // The action that was waiting on this question travels inside the answer, so it can go on
    // after the save.
    if (button(ui, "Save changes")) answer = AppAction::SaveThen{question.then};
    ImGui::SameLine();
    if (button(ui, "Discard changes")) answer = AppAction::DiscardThen{question.then};
    ImGui::SameLine();
    if (button(ui, "Cancel")) answer = AppAction::Dismiss{};
    return answer;
}

std::optional<AppAction> message_body(UiContext& ui, const Modal::Message& message) {
    heading(ui, "Something went wrong");
    label(message.text);
    if (button(ui, "OK")) return AppAction::Dismiss{};
    return std::nullopt;
}

std::optional<AppAction> work_body(UiContext& ui, Modal::Work& work) {
    // Work that ends in this frame returns its result before Cancel is drawn, so a late click
    // cannot override it.
    if (auto ended = advance_work(work, ui.frame())) return ended;
    if (button(ui, "Cancel")) return AppAction::Dismiss{};
    return std::nullopt;
}

}  // namespace

std::optional<AppAction> show_dialog_layer(UiContext& ui, Modal& modal) {
    std::optional<AppAction> answer;
    const bool close = modal_layer(ui, "dialog", [&] {
        // Overload resolution prefers the lambdas with an exact type to the generic one, which
        // catches the remaining kinds.
        answer = std::visit(Overloaded{
                                [&](Modal::UnsavedChanges& question) { return unsaved_changes_body(ui, question); },
                                [&](Modal::Message& message) { return message_body(ui, message); },
                                [&](Modal::Work& work) { return work_body(ui, work); },
                                // Drawn by their own dialogs; until then the layer's close rule answers.
                                [](auto&) { return std::optional<AppAction>(); },
                            },
                            static_cast<Modal::variant&>(modal));
    });
    // A button's answer wins over the layer's close request when both come in the same frame.
    if (!answer && close) answer = AppAction::Dismiss{};
    return answer;
}

}  // namespace vorlatine
