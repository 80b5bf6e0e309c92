#pragma once
// The Something went wrong dialog: a failure's text and OK.
#include <optional>

#include "vorlatine_app/dialogs/modal.hpp"

namespace vorlatine {

// Share of the window's width a message's rows may take before they wrap.
inline constexpr float message_width_share = 0.8f;
// Share of the window's height a message's rows may take; the rows that do not fit are left out.
inline constexpr float message_height_share = 0.6f;

// Each line of the text is a row of its own, wrapped within the share of the window's width and cut to the rows
// that fit the share of its height; Dismiss on OK or Return, none while it stays open.
std::optional<AppAction> show_message(UiContext& ui, const Modal::Message& message);

}  // namespace vorlatine
