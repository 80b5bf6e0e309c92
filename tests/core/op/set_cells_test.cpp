/*
 * Checks apply_set_cells against a slow model that takes the list one change at a time. Each trial
 * draws a small random document and a list of changes, lets the model work out the expected error,
 * cells, inverse and region, then applies the list for real and compares. The model has to run
 * first, because a successful apply overwrites the cells it reads. A refused list must leave the
 * cel as it was, down to its cell storage.
 */
#include "vorlatine_core/op/set_cells.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/edit_fixture.hpp"

namespace vorlatine {
namespace {

using testing::full_cell;
using testing::glyph_cell;
using testing::small_font;

// SetCells as its rule reads: every change checked in list order, then written
// in list order, the region united cell by cell, the list reversed.
struct Expected {
    // When this is set, the test compares the error and ignores the other fields.
    std::optional<OpError> error;
    std::vector<Cell> cells;
    std::vector<CellChange> inverse;
    ChangedRegion region;
};

// Checks in one pass and writes in a second, so a bad change at the end still prevents the first
// write. Within a change the order is bounds, glyph, glyph colour, background, which decides the
// error reported when several are wrong. The layer and frame must exist, as the cel pointer is
// used unchecked.
Expected by_the_rule(const Document& doc, const SetCells& op) {
    Expected out;
    const Grid& cel = *doc.cel(op.layer, op.frame);
    out.cells = *cel.cells;
    for (const CellChange& c : op.changes) {
        if (!cel.contains(c.x, c.y)) {
            out.error = OpError{OpError::OutsideBounds};
            break;
        }
        if (c.cell.glyph && !doc.font->contains_glyph(c.cell.glyph->id)) {
            out.error = OpError{OpError::UnknownGlyph, c.cell.glyph->id};
            break;
        }
        if (c.cell.glyph && c.cell.glyph->color >= doc.palette.size()) {
            out.error = OpError{OpError::UnknownColor, c.cell.glyph->color};
            break;
        }
        if (c.cell.background && *c.cell.background >= doc.palette.size()) {
            out.error = OpError{OpError::UnknownColor, *c.cell.background};
            break;
        }
    }
    if (out.error) return out;
    for (const CellChange& c : op.changes) {
        // The first pass has ruled out negative coordinates, so the casts keep their values. In a
        // cel 5 wide, x = 2 and y = 3 give slot 3 * 5 + 2 = 17.
        Cell& slot = out.cells[std::size_t(c.y) * cel.width + std::size_t(c.x)];
        // Saved before the write, so a repeated position records what the previous change left
        // there.
        out.inverse.push_back({slot, c.x, c.y});
        slot = c.cell;
        out.region =
            ChangedRegion::union_of(out.region, ChangedRegion::rect(std::uint32_t(c.x), std::uint32_t(c.y), 1, 1));
    }
    // If one position goes from A to B to C, the saved values are A, B. Replayed in reverse they
    // write B, then A, which restores the start.
    std::reverse(out.inverse.begin(), out.inverse.end());
    return out;
}

// Lists that run forwards or backwards without repeats (as the tools and the
// inverses make them), lists in any order with repeats, and lists with one
// change the document refuses, anywhere in them.
SetCells random_op(std::mt19937& rng, const Document& doc) {
    const auto below = [&](std::uint32_t n) { return std::uint32_t(rng() % n); };
    const std::uint32_t cells = doc.width * doc.height;
    std::vector<std::uint32_t> positions;
    // About a quarter of the lists have at most three changes, so the empty list comes up often
    // enough; the rest can reach almost twice the number of cells.
    const std::uint32_t count = below(4) == 0 ? below(4) : below(cells * 2);
    for (std::uint32_t i = 0; i < count; ++i) positions.push_back(below(cells));
    const std::uint32_t order = below(3);
    if (order < 2) {
        std::sort(positions.begin(), positions.end());
        // unique drops only neighbouring duplicates, so it relies on the sort.
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        if (order == 1) std::reverse(positions.begin(), positions.end());
    }
    SetCells op{{}, 0, 0};
    for (std::uint32_t p : positions) {
        const Cell cell = below(3) == 0 ? Cell{} : full_cell(below(4), below(8), below(8));
        op.changes.push_back({cell, std::int32_t(p % doc.width), std::int32_t(p / doc.width)});
    }
    if (!op.changes.empty() && below(3) == 0) {
        CellChange& bad = op.changes[below(std::uint32_t(op.changes.size()))];
        switch (below(4)) {
            case 0:
                bad.x = -1;
                break;
            case 1:
                bad.y = std::int32_t(doc.height);
                break;
            case 2:
                bad.cell = glyph_cell(9, 0);
                break;
            default:
                bad.cell = Cell{std::nullopt, 64};
                break;
        }
    }
    return op;
}

TEST(SetCells, EveryListIsAppliedAsItsRuleReads) {
    std::mt19937 rng(5);
    for (int trial = 0; trial < 400; ++trial) {
        Document doc = *Document::create(1 + rng() % 40, 1 + rng() % 40, small_font());
        // Puts glyphs in the cel so that inverses have more than empty cells to restore.
        for (int i = 0; i < 30; ++i)
            doc.cels[0].set(std::int32_t(rng() % doc.width), std::int32_t(rng() % doc.height), glyph_cell(1, 2));
        const SetCells op = random_op(rng, doc);
        const Expected expected = by_the_rule(doc, op);
        // A cel held elsewhere too (a snapshot) must come through untouched.
        const bool shared = rng() % 2 == 0;
        const Document snapshot = doc.clone();
        const std::vector<Cell> before = *doc.cels[0].cells;
        const Grid held = shared ? snapshot.cels[0] : Grid{};
        if (!shared) doc.cels[0] = Grid::from_cells(before, doc.width, doc.height);
        const Shared<std::vector<Cell>> handle = doc.cels[0].cells;

        auto applied = apply_set_cells(doc, op);
        const std::string what = "trial " + std::to_string(trial) + ", " + std::to_string(op.changes.size()) +
                                 " changes" + (shared ? ", shared" : "");
        if (expected.error) {
            ASSERT_FALSE(applied) << what;
            EXPECT_EQ(applied.error(), *expected.error) << what;
            // Equal contents alone would not reveal a needless copy; unchanged storage does.
            EXPECT_TRUE(doc.cels[0].cells.same(handle)) << what;
            EXPECT_EQ(*doc.cels[0].cells, before) << what;
            continue;
        }
        ASSERT_TRUE(applied) << what;
        EXPECT_EQ(*doc.cels[0].cells, expected.cells) << what;
        EXPECT_EQ(std::get<SetCells>(applied->inverse).changes, expected.inverse) << what;
        EXPECT_EQ(applied->region, expected.region) << what;
        // Writing a cell with its own value still counts as a change; only an empty list does not.
        EXPECT_EQ(applied->changed, !op.changes.empty()) << what;
        if (shared) {
            EXPECT_EQ(*held.cells, before) << what;
        }
    }
}

}  // namespace
}  // namespace vorlatine
