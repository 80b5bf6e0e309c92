/*
 * Keeps the undo and redo queues, their byte total and the document's revision in step with each
 * other. A recorded inverse joins the open step or is pushed as its own; undo and redo pop a step,
 * apply it and queue the reverse on the other side. Every step in either queue has its cost in
 * total_bytes, so whatever adds or removes a step must adjust that sum too.
 */
#include "vorlatine_core/history.hpp"

#include <algorithm>

namespace vorlatine {

namespace {

// Charges the allocated room rather than the elements in use, since spare capacity is held in
// memory as well.
template <class T>
std::uint64_t reserved(const std::vector<T>& list) {
    return std::max(list.capacity(), list.size());
}

std::uint64_t reserved(const std::string& text) { return std::max(text.capacity(), text.size()); }

// A cel of 80 x 25 cells is charged 2000 * 20 = 40000 bytes, even when another step shares its
// vector.
std::uint64_t cel_bytes(const Grid& cel) { return history_bytes_per_cel_cell * std::uint64_t{cel.cells->size()}; }

std::uint64_t tag_bytes(const std::vector<Tag>& tags) {
    std::uint64_t bytes = 40 * std::uint64_t{tags.size()};
    for (const Tag& tag : tags) bytes += reserved(tag.name);
    return bytes;
}

std::uint64_t op_bytes(const FrameChange& op) {
    std::uint64_t bytes = 16 * std::uint64_t{op.cels.size()} + tag_bytes(op.tags);
    for (const Grid& cel : op.cels) bytes += cel_bytes(cel);
    return bytes;
}

std::uint64_t op_bytes(const LayerChange& op) {
    std::uint64_t bytes = 16 * std::uint64_t{op.cels.size()};
    for (const Grid& cel : op.cels) bytes += cel_bytes(cel);
    if (op.layer) bytes += reserved(op.layer->name);
    return bytes;
}

std::uint64_t op_bytes(const ReorderFrame& op) { return tag_bytes(op.tags); }
// Zero means nothing on top of the flat 72 bytes that step_cost charges for each reserved op slot.
std::uint64_t op_bytes(const ReorderLayer&) { return 0; }
std::uint64_t op_bytes(const SetFrameDuration&) { return 0; }
std::uint64_t op_bytes(const SetLayer& op) { return reserved(op.name); }
std::uint64_t op_bytes(const SetCells& op) { return history_bytes_per_cell_change * reserved(op.changes); }
std::uint64_t op_bytes(const SetPaletteEntry&) { return 0; }
std::uint64_t op_bytes(const SetGlyphPixels& op) { return 8 * reserved(op.pixels); }

std::uint64_t op_bytes(const SetFont& op) {
    const Font& font = *op.font;
    std::uint64_t bytes = 16 * reserved(font.glyphs) + 16 * std::uint64_t{font.id_map.size()} +
                          8 * std::uint64_t{font.character_map.size()};
    for (const Glyph& glyph : font.glyphs) bytes += reserved(*glyph.bitmap);
    return bytes;
}

std::uint64_t op_bytes(const ResizeCanvas& op) {
    std::uint64_t bytes = 16 * reserved(op.cels);
    for (const Grid& cel : op.cels) bytes += cel_bytes(cel);
    return bytes;
}

std::uint64_t op_bytes(const SetCellShape&) { return 0; }

}  // namespace

// One reserved op slot with a SetCells of 10 reserved changes costs 72 + 10 * 28 = 352.
std::uint64_t History::step_cost(const HistoryStep& step) {
    std::uint64_t bytes = 72 * reserved(step.ops);
    for (const Op& op : step.ops) bytes += std::visit([](const auto& kind) { return op_bytes(kind); }, op);
    return bytes;
}

void History::push(HistoryStep step) {
    step.cost = step_cost(step);
    total_bytes += step.cost;
    undo_steps.push_back(std::move(step));
    // With a budget of 100 and steps of 60 and 30, pushing 40 makes 130, so the 60 goes and 70
    // remains. Redo steps count in the total but are not trimmed here.
    while (undo_steps.size() >= 2 && total_bytes > budget_bytes) {
        total_bytes -= undo_steps.front().cost;
        undo_steps.pop_front();
    }
}

void History::open_empty_step() {
    // The step takes the revision from before its first op, which is the one undoing it must
    // restore.
    if (!open_step) open_step = HistoryStep{StepLocation::nowhere(), {}, revision, 0};
}

void History::close_open_step() {
    if (!open_step) return;
    HistoryStep step = std::move(*open_step);
    open_step.reset();
    if (!step.ops.empty()) push(std::move(step));
}

void History::drop_redo_steps() {
    // The charges must be taken off before the clear, while the costs can still be read.
    for (const HistoryStep& step : redo_steps) total_bytes -= step.cost;
    redo_steps.clear();
}

void History::record(Op inverse) {
    // Redo steps fit only the state they were undone from, and this change has left that state.
    drop_redo_steps();
    if (open_step) {
        open_step->ops.push_back(std::move(inverse));
    } else {
        HistoryStep step{StepLocation::nowhere(), {}, revision, 0};
        step.ops.push_back(std::move(inverse));
        push(std::move(step));
    }
    // Comes last, because the step made above must hold the revision before the change. With
    // revision 4 and counter 7, the step keeps 4 and the document moves to 8. The counter never
    // steps back, so a change made after an undo cannot reuse the number of an undone state.
    revision = ++revision_counter;
}

std::pair<std::optional<HistoryStep>, ChangedRegion> History::apply_step(HistoryStep step, Document& document,
                                                                         GlyphIndex& glyphs) {
    ChangedRegion region;
    std::vector<Op> inverses;
    inverses.reserve(step.ops.size());
    // Ops A, B, C are applied as C, B, A and their inverses are stored in that order, so applying
    // the reverse step last to first runs A, B, C again.
    for (std::size_t i = step.ops.size(); i-- > 0;) {
        auto applied = glyphs.apply(document, std::move(step.ops[i]));
        if (!applied) continue;
        region = ChangedRegion::union_of(region, applied->region);
        inverses.push_back(std::move(applied->inverse));
    }
    if (inverses.empty()) return {std::nullopt, region};
    // The two revisions trade places: the reverse step remembers the one being left before the
    // next lines overwrite it. When every op was refused, the return above leaves the revision as
    // it was.
    HistoryStep reverse{step.location, std::move(inverses), revision, 0};
    reverse.cost = step_cost(reverse);
    revision = step.revision;
    return {std::move(reverse), region};
}

ChangedRegion History::undo_step(Document& document, GlyphIndex& glyphs) {
    return move_newest_step(undo_steps, document, glyphs);
}

ChangedRegion History::redo_step(Document& document, GlyphIndex& glyphs) {
    return move_newest_step(redo_steps, document, glyphs);
}

ChangedRegion History::move_newest_step(std::deque<HistoryStep>& from, Document& document, GlyphIndex& glyphs) {
    // A gesture still open becomes the newest undo step, so undo takes it back first.
    close_open_step();
    if (from.empty()) return ChangedRegion::empty();
    HistoryStep step = std::move(from.back());
    from.pop_back();
    // The step has left its queue and is consumed below, so its charge goes now; if nothing
    // applies, the step is simply gone.
    total_bytes -= step.cost;
    auto [reverse, region] = apply_step(std::move(step), document, glyphs);
    if (!reverse) return region;
    if (&from == &redo_steps) {
        // A redone step goes back through the budget.
        push(std::move(*reverse));
    } else {
        // An undone step waits for redo untrimmed.
        total_bytes += reverse->cost;
        redo_steps.push_back(std::move(*reverse));
    }
    return region;
}

}  // namespace vorlatine
