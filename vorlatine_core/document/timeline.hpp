#pragma once
// The structural ops: inserting and removing frames and layers, and moving
// them. Called by apply_op; each checks everything before its first write.
#include <expected>

#include "vorlatine_core/op.hpp"

namespace vorlatine {

std::expected<AppliedOp, OpError> apply_frame_change(Document& document, FrameChange op);
std::expected<AppliedOp, OpError> apply_layer_change(Document& document, LayerChange op);
std::expected<AppliedOp, OpError> apply_reorder_frame(Document& document, ReorderFrame op);
std::expected<AppliedOp, OpError> apply_reorder_layer(Document& document, ReorderLayer op);

}  // namespace vorlatine
