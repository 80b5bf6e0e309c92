#pragma once
// The dialog layer: the primary modal drawn over the whole window, and the
// answer it gives this frame.
#include <optional>

#include "vorlatine_app/dialogs/modal.hpp"
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// Draws the modal for one frame. Returns its action, Dismiss when it gave
// none and the backdrop was pressed or Escape closed the layer, or none while
// it stays open. A Work modal's job is polled here.
std::optional<AppAction> show_dialog_layer(UiContext& ui, Modal& modal);

}  // namespace vorlatine
