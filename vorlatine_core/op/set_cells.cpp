#include "vorlatine_core/op/set_cells.hpp"

#include <algorithm>
#include <utility>

#include "vorlatine_core/document/timeline.hpp"

namespace vorlatine {

namespace {

std::size_t position(const CellChange& change, std::uint32_t width) {
    return std::size_t(change.y) * width + std::size_t(change.x);
}

void write(std::vector<Cell>& cells, std::uint32_t width, CellChange& change) {
    std::swap(cells[position(change, width)], change.cell);
}

// The general way, for any list: every change checked in list order before
// the first write, then written in list order, then the list reversed, so that
// a list writing one position twice is undone exactly.
std::expected<AppliedOp, OpError> apply_checked_first(Grid& cel, CellCheck& check, SetCells op) {
    ChangedRegion region;
    for (const CellChange& change : op.changes) {
        if (!cel.contains(change.x, change.y)) return refuse(OpError::OutsideBounds);
        if (const auto fault = check(change.cell))
            return refuse(fault->kind == CellFault::UnknownGlyph ? OpError::UnknownGlyph : OpError::UnknownColor,
                          fault->value);
        region.add_cell(static_cast<std::uint32_t>(change.x), static_cast<std::uint32_t>(change.y));
    }
    if (!op.changes.empty()) {
        // Every position is inside the cel, so the vector is made unique once
        // (copied when shared) and then written in place.
        std::vector<Cell>& cells = cel.cells.make_mut();
        for (CellChange& change : op.changes) write(cells, cel.width, change);
        std::reverse(op.changes.begin(), op.changes.end());
    }
    const bool changed = !op.changes.empty();
    return AppliedOp{SetCells{std::move(op.changes), op.layer, op.frame}, region, changed};
}

// The way of nearly every large op (the tools build their lists row-major
// without repeats, and the inverses run backwards): a cel held by nobody else,
// whose changes' positions strictly rise or strictly fall. Such positions
// never repeat, so the changes may be written in any order: the list is
// written from both ends at once and reversed on the way, and each change is
// checked just before it is written, all in one pass over the list. On a
// refusal, or positions that do not run one way, every write is taken back in
// reverse order, leaving the cel and the list exactly as they were, and the
// answer is false: the general way then checks first.
bool apply_in_one_pass(std::vector<Cell>& cells, const Grid& cel, CellCheck& check, std::vector<CellChange>& changes,
                       ChangedRegion& region) {
    const std::size_t n = changes.size();
    // Copies of the sizes: the compiler cannot tell that writing cells leaves them alone.
    const std::uint32_t width = cel.width, height = cel.height;
    const auto fits = [&](const CellChange& change) {
        return std::uint32_t(change.x) < width && std::uint32_t(change.y) < height && !check(change.cell);
    };
    if (n < 2 || !fits(changes[0]) || !fits(changes[1])) return false;
    const std::size_t first = position(changes[0], width);
    const std::size_t second = position(changes[1], width);
    if (first == second) return false;
    const bool rising = second > first;
    const auto in_order = [rising](std::size_t earlier, std::size_t later) {
        return rising ? earlier < later : earlier > later;
    };

    // The region in list order while it is a rectangle; once it is a tile
    // mask, each further cell only marks its tile, in whatever order.
    region = ChangedRegion::empty();
    for (std::size_t i = 0; i < n && region.kind != ChangedRegion::Kind::Tiles; ++i)
        region.add_cell(static_cast<std::uint32_t>(changes[i].x), static_cast<std::uint32_t>(changes[i].y));
    TileMask tiles{};
    const auto mark = [&tiles](const CellChange& change) {
        const auto x = static_cast<std::uint32_t>(change.x), y = static_cast<std::uint32_t>(change.y);
        if (x < 1024 && y < 1024) tiles[y / 32] |= 1u << (x / 32);
    };

    std::size_t front = 0, back = n - 1;
    std::size_t front_position = 0, back_position = 0;  // of the pair written last
    const auto take_back = [&] {
        while (front > 0) {
            --front;
            ++back;
            std::swap(changes[front], changes[back]);
            write(cells, width, changes[back]);
            write(cells, width, changes[front]);
        }
        return false;
    };
    for (; front < back; ++front, --back) {
        CellChange& at_front = changes[front];
        CellChange& at_back = changes[back];
        if (!fits(at_front) || !fits(at_back)) return take_back();
        const std::size_t p = position(at_front, width), q = position(at_back, width);
        if (front > 0 && (!in_order(front_position, p) || !in_order(q, back_position))) return take_back();
        front_position = p;
        back_position = q;
        mark(at_front);
        mark(at_back);
        write(cells, width, at_front);
        write(cells, width, at_back);
        std::swap(at_front, at_back);
    }
    if (front == back) {
        CellChange& middle = changes[front];
        const bool fits_between = fits(middle) && in_order(front_position, position(middle, width)) &&
                                  in_order(position(middle, width), back_position);
        if (!fits_between) return take_back();
        mark(middle);
        write(cells, width, middle);
    } else if (!in_order(front_position, back_position)) {
        return take_back();
    }
    if (region.kind == ChangedRegion::Kind::Tiles)
        for (std::size_t row = 0; row < tiles.size(); ++row) region.tiles[row] |= tiles[row];
    return true;
}

}  // namespace

std::expected<AppliedOp, OpError> apply_set_cells(Document& doc, SetCells op) {
    Grid* cel = doc.cel_mut(op.layer, op.frame);
    if (!cel) return refuse(OpError::IndexOutOfRange);
    CellCheck check(*doc.font, doc.palette.size());
    // A shared cel is copied by its first write, which is worth a check of
    // every change first.
    if (cel->cells.is_unique()) {
        ChangedRegion region;
        if (apply_in_one_pass(cel->cells.make_mut(), *cel, check, op.changes, region))
            return AppliedOp{SetCells{std::move(op.changes), op.layer, op.frame}, region, true};
    }
    return apply_checked_first(*cel, check, std::move(op));
}

}  // namespace vorlatine
