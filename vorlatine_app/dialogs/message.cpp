#include "vorlatine_app/dialogs/message.hpp"

#include <string_view>

#include "vorlatine_app/ui/form.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"

namespace vorlatine {

std::optional<AppAction> show_message(UiContext& ui, const Modal::Message& message) {
    heading(ui, "Something went wrong");
    // A long path would otherwise widen the frame past the window and push OK out of sight.
    const float width = static_cast<float>(ui.input().window.inner_width) * message_width_share;
    std::string_view rest = message.text;
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1))
        wrapped_label(ui, rest.substr(0, end), width);
    wrapped_label(ui, rest, width);
    if (button_row(ui, {"OK"})) return AppAction::Dismiss{};
    return std::nullopt;
}

}  // namespace vorlatine
