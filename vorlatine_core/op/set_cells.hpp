#pragma once
// The SetCells op: cell writes into one cel. Called by apply_op.
#include <expected>

#include "vorlatine_core/op.hpp"

namespace vorlatine {

// Refuses the first change outside the cel or with a cell the document cannot
// hold; otherwise writes every change and gives the inverse, the changes in
// reverse order holding the cells that were there.
std::expected<AppliedOp, OpError> apply_set_cells(Document& document, SetCells op);

}  // namespace vorlatine
