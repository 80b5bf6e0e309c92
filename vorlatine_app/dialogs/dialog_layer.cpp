/*
 * Runs the open modal for one frame and settles on a single answer. Control goes from the layer
 * through the window and its frame to the body of whichever dialog the variant holds, and the
 * action comes back through the `result` reference passed down that path. The size of the drawn
 * content is remembered between frames in the UI memory, to notice when another frame is needed.
 */
#include "vorlatine_app/dialogs/dialog_layer.hpp"

#include <cmath>

#include "vorlatine_app/dialogs/message.hpp"
#include "vorlatine_app/dialogs/new_document.hpp"
#include "vorlatine_app/dialogs/recovery.hpp"
#include "vorlatine_app/dialogs/shortcuts.hpp"
#include "vorlatine_app/dialogs/unsaved_changes.hpp"
#include "vorlatine_app/dialogs/work.hpp"
#include "vorlatine_app/shell/overloaded.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"

namespace vorlatine {

// Every alternative needs a branch here, or the visit does not compile. Each branch returns the
// dialog's action, or none while it stays open.
void Modal::show(UiContext& ui, std::optional<AppAction>& result) {
    std::optional<AppAction> answer =
        std::visit(Overloaded{
                       [&](Modal::NewDocument& form) { return show_new_document(ui, form); },
                       [&](Modal::Export& dialog) { return dialog.show(ui); },
                       [&](Modal::UnsavedChanges& question) { return show_unsaved_changes(ui, question); },
                       [&](Modal::Message& message) { return show_message(ui, message); },
                       [&](Modal::Recovery& recovery) { return show_recovery(ui, recovery); },
                       [&](Modal::Shortcuts& shortcuts) { return show_shortcuts(ui, shortcuts.commands); },
                       [&](Modal::Work& work) { return show_work(ui, work); },
                   },
                   static_cast<Modal::variant&>(*this));
    // Assigned only when there is an answer, so a body without one leaves `result` as the caller
    // passed it.
    if (answer) result = std::move(answer);
}

void modal_window_body(UiContext& ui, std::optional<AppAction>& result, Modal& modal) { modal.show(ui, result); }

bool show_modal_window(UiContext& ui, std::optional<AppAction>& result, Modal& modal) {
    Vec2 drawn;
    const bool close = modal_layer(
        ui, "dialog", [&] { modal_window_body(ui, result, modal); }, &drawn);
    // The frame takes the size of what its body drew one frame late: a body that changed (another dialog, a
    // longer text) asks for the frame that shows it whole and in the middle, without waiting for input.
    Vec2& last = ui.memory().get_or_insert("dialog-content-size", Vec2{});
    // `last` moves only when a repaint is asked for, so an unchanged size settles after one extra
    // frame, while small changes still add up: from 300, a width of 300.3 is ignored and 300.6
    // triggers. The stored size starts at zero, so the first dialog with visible content triggers
    // too.
    if (std::fabs(drawn.x - last.x) >= 0.5f || std::fabs(drawn.y - last.y) >= 0.5f) {
        last = drawn;
        ui.request_repaint();
    }
    return close;
}

std::optional<AppAction> show_dialog_layer(UiContext& ui, Modal& modal) {
    std::optional<AppAction> result;
    const bool close = show_modal_window(ui, result, modal);
    // Has to come after the body has run, because closing counts as Dismiss only if the body gave
    // no action.
    if (!result && close) result = AppAction::Dismiss{};
    return result;
}

}  // namespace vorlatine
