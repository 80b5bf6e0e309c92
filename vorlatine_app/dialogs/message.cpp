#include "vorlatine_app/dialogs/message.hpp"

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"

namespace vorlatine {

std::optional<AppAction> show_message(UiContext& ui, const Modal::Message& message) {
    heading(ui, "Something went wrong");
    // A long path would otherwise widen the frame past the window and push OK out of sight, and a long text
    // push it below the window.
    const float width = static_cast<float>(ui.input().window.inner_width) * message_width_share;
    const float height = static_cast<float>(ui.input().window.inner_height) * message_height_share;
    fitted_text(ui, message.text, width, height);
    if (button_row(ui, {"OK"})) return AppAction::Dismiss{};
    return std::nullopt;
}

}  // namespace vorlatine
