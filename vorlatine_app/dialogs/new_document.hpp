#pragma once
// The New document dialog: the size of the document to make.
#include <optional>

#include "vorlatine_app/dialogs/modal.hpp"

namespace vorlatine {

// NewDocument with the size on Create, Dismiss on Cancel, none while it stays open. The fields hold the size to
// 1..1024 as they are drawn.
std::optional<AppAction> show_new_document(UiContext& ui, Modal::NewDocument& form);

}  // namespace vorlatine
