#pragma once
// The Something went wrong dialog: a failure's text and OK.
#include <optional>

#include "vorlatine_app/dialogs/modal.hpp"

namespace vorlatine {

// Share of the window's width a message's rows may take before they wrap.
inline constexpr float message_width_share = 0.8f;

// Each line of the text is a row of its own, wrapped within the share of the window's width; Dismiss on OK or
// Return, none while it stays open.
std::optional<AppAction> show_message(UiContext& ui, const Modal::Message& message);

}  // namespace vorlatine
