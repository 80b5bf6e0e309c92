#pragma once
// The undo history: inverse ops collected in steps, one step per user gesture,
// with revision numbers for the saved state and one byte budget over both queues.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "vorlatine_core/op.hpp"
#include "vorlatine_core/op/glyph_index.hpp"

namespace vorlatine {

inline constexpr std::uint64_t default_history_budget = 536'870'912;

// What a step is charged per cell of a cel it holds and per entry of a cell
// change list. The numbers are fixed, not the sizes of today's records, so the
// budget holds as many steps whatever a cell's layout in memory.
inline constexpr std::uint64_t history_bytes_per_cel_cell = 20;
inline constexpr std::uint64_t history_bytes_per_cell_change = 28;

// Where a step happened; undo and redo make that layer and frame current.
struct StepLocation {
    enum class Kind : std::uint8_t { LayerFrame = 0, Frame = 1, Nowhere = 2 };
    Kind kind = Kind::Nowhere;
    std::size_t layer = 0;  // LayerFrame
    std::size_t frame = 0;  // LayerFrame, Frame

    static StepLocation layer_frame(std::size_t layer, std::size_t frame) { return {Kind::LayerFrame, layer, frame}; }
    static StepLocation in_frame(std::size_t frame) { return {Kind::Frame, 0, frame}; }
    static StepLocation nowhere() { return {}; }
    bool operator==(const StepLocation&) const = default;
};

struct HistoryStep {
    StepLocation location;
    std::vector<Op> ops;         // inverses in recording order; applied last to first
    std::uint64_t revision = 0;  // the revision the document returns to when this step is applied
    std::uint64_t cost = 0;      // set when the step enters a queue
};

struct History {
    std::optional<HistoryStep> open_step;  // not counted in total_bytes, never trimmed
    std::deque<HistoryStep> undo_steps;    // oldest first, next to undo at the back
    std::deque<HistoryStep> redo_steps;    // next to redo at the back
    std::uint64_t revision = 0;
    std::uint64_t revision_counter = 0;
    std::uint64_t total_bytes = 0;
    std::uint64_t budget_bytes = default_history_budget;

    // Bytes a step holds, from the reserved sizes of its lists (shared cels and
    // fonts counted in full).
    static std::uint64_t step_cost(const HistoryStep& step);

    // Appends a finished step to the undo queue and trims the oldest steps to
    // the budget; the newest step always stays.
    void push(HistoryStep step);

    // Opens an empty step at the current revision unless one is open.
    void open_empty_step();
    // Pushes the open step when it holds an op, else drops it.
    void close_open_step();

    // Records the inverse of a change that really changed the document: empties
    // the redo queue, joins the open step (or forms a step of its own) and
    // hands out a fresh revision.
    void record(Op inverse);

    // Applies a step's ops from the last to the first through the document's
    // glyph index, dropping refused ones. Gives the step that reverses it (none
    // when nothing applied) and sets the revision to the applied step's.
    std::pair<std::optional<HistoryStep>, ChangedRegion> apply_step(HistoryStep step, Document& document,
                                                                    GlyphIndex& glyphs);

    // Close the open step, then move the newest step between the queues.
    ChangedRegion undo_step(Document& document, GlyphIndex& glyphs);
    ChangedRegion redo_step(Document& document, GlyphIndex& glyphs);

private:
    void drop_redo_steps();
    // Takes the newest step of `from`, applies it and queues its reverse on the other side.
    ChangedRegion move_newest_step(std::deque<HistoryStep>& from, Document& document, GlyphIndex& glyphs);
};

}  // namespace vorlatine
