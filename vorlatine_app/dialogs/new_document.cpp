/*
 * Draws the size form for a new document and turns the button pressed into the action to carry
 * out.
 */
#include "vorlatine_app/dialogs/new_document.hpp"

#include "vorlatine_app/files/files.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"

namespace vorlatine {

std::optional<AppAction> show_new_document(UiContext& ui, Modal::NewDocument& form) {
    heading(ui, "New document");
    // The fields edit `form` in place, so the sizes last from frame to frame and Create sends what
    // they hold now.
    number_field(ui, "Columns", form.columns, max_canvas_size);
    number_field(ui, "Rows", form.rows, max_canvas_size);
    const auto clicked = button_row(ui, {"Create", "Cancel"});
    if (clicked == "Create") return AppAction::NewDocument{form.columns, form.rows};
    if (clicked == "Cancel") return AppAction::Dismiss{};
    return std::nullopt;
}

}  // namespace vorlatine
