#pragma once
// The structural ops: inserting and removing frames and layers, and moving
// them. Called by apply_op; each checks everything before its first write.
#include <expected>

#include "vorlatine_core/op.hpp"

namespace vorlatine {

// What every op builds its answer with (op.cpp and timeline.cpp).
inline std::unexpected<OpError> refuse(OpError::Kind kind, std::uint32_t value = 0) {
    return std::unexpected(OpError{kind, value});
}
inline ChangedRegion all_if(bool changed) { return changed ? ChangedRegion::all() : ChangedRegion::empty(); }

std::expected<AppliedOp, OpError> apply_frame_change(Document& document, FrameChange op);
std::expected<AppliedOp, OpError> apply_layer_change(Document& document, LayerChange op);
std::expected<AppliedOp, OpError> apply_reorder_frame(Document& document, ReorderFrame op);
std::expected<AppliedOp, OpError> apply_reorder_layer(Document& document, ReorderLayer op);

}  // namespace vorlatine
