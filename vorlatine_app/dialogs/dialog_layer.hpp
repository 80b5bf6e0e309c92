#pragma once
// The dialog layer: the primary modal drawn over the whole window, and the
// answer it gives this frame.
#include <optional>

#include "vorlatine_app/dialogs/modal.hpp"

namespace vorlatine {

class UiContext;

// Draws the modal for one frame. Returns its action; Dismiss when it gave
// none and the backdrop was pressed or Escape closed the layer (the body's
// action wins over both); none while it stays open.
std::optional<AppAction> show_dialog_layer(UiContext& ui, Modal& modal);

// The layer "dialog" with its frame around the body; true when the layer
// asks to close.
bool show_modal_window(UiContext& ui, std::optional<AppAction>& result, Modal& modal);

// The frame's content: the modal's body.
void modal_window_body(UiContext& ui, std::optional<AppAction>& result, Modal& modal);

}  // namespace vorlatine
