#include "vorlatine_core/op/glyph_index.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "core/edit_fixture.hpp"
#include "core/random_ops.hpp"
#include "vorlatine_core/history.hpp"

namespace vorlatine {
namespace {

using namespace testing;

std::uint64_t scanned_uses(const Document& doc, GlyphId glyph) {
    std::uint64_t uses = 0;
    for (const Grid& cel : doc.cels)
        for (const Cell& cell : *cel.cells) uses += cell.glyph && cell.glyph->id == glyph ? 1 : 0;
    return uses;
}

// The index must give what a fresh scan finds after any change of the cells,
// however it is made.
TEST(GlyphIndex, FindsWhatAFreshScanFindsAfterEveryKindOfCellChange) {
    struct Case {
        const char* name;
        std::function<void(Document&)> change;
    };
    const Case cases[] = {
        {"a write into a cel only the document holds", [](Document& d) { d.cels[3].set(40, 40, glyph_cell(2, 0)); }},
        {"a cell cleared by an op",
         [](Document& d) {
             (void)apply_op(d, SetCells{{{Cell{}, 5, 1}}, 0, 1});
         }},
        {"a cel replaced", [](Document& d) { d.cels[0] = grid_with(d, 60, 2, glyph_cell(2, 1)); }},
        {"a layer inserted that uses the glyph",
         [](Document& d) {
             (void)apply_op(d, LayerChange{0,
                                           Layer{"new", true, false},
                                           {grid_with(d, 30, 30, glyph_cell(2, 0)), grid_with(d, 0, 0, Cell{})}});
         }},
        {"the canvas resized",
         [](Document& d) {
             std::vector<Grid> cels;
             for (const Grid& cel : d.cels) cels.push_back(cel.resized(64, 64, 20, 0));
             (void)apply_op(d, ResizeCanvas{64, 64, std::move(cels)});
         }},
    };
    for (const Case& c : cases) {
        Document doc = sample_document(64, 64, 2, 2);
        for (Grid& g : doc.cels) g = Grid::create(64, 64);
        doc.cels[1].set(2, 3, glyph_cell(2, 0));
        doc.cels[2].set(5, 1, glyph_cell(2, 0));
        GlyphIndex index;
        const ChangedRegion before = doc.glyph_region(2);
        EXPECT_EQ(index.glyph_region(doc, 2), before) << c.name;
        c.change(doc);
        ASSERT_NE(doc.glyph_region(2), before) << c.name;  // else a stale region could pass
        EXPECT_EQ(index.glyph_region(doc, 2), doc.glyph_region(2)) << c.name;
        EXPECT_EQ(index.glyph_region(doc, 1), doc.glyph_region(1)) << c.name;
        EXPECT_EQ(index.use_count(doc, 2), scanned_uses(doc, 2)) << c.name;
        EXPECT_EQ(index.use_count(doc, 1), scanned_uses(doc, 1)) << c.name;
    }
}

// Undo applies a glyph stroke's step through the index; each op must report
// what the plain apply reports, also when a cell op sits between pixel ops.
TEST(GlyphIndex, ApplyingThroughTheIndexGivesThePlainRegions) {
    Document doc = sample_document(64, 64, 1, 2);
    for (Grid& g : doc.cels) g = Grid::create(64, 64);
    doc.cels[0].set(1, 1, glyph_cell(2, 0));
    doc.cels[1].set(40, 40, glyph_cell(2, 0));
    std::vector<Op> ops;
    // Pixel index and value pairs; glyph 2 starts as 0 1 1 0.
    ops.push_back(SetGlyphPixels{2, {{0, 1}}});
    ops.push_back(SetGlyphPixels{2, {{3, 1}}});
    ops.push_back(SetCells{{{Cell{}, 40, 40}}, 0, 1});
    ops.push_back(SetGlyphPixels{2, {{0, 0}}});
    ops.push_back(SetGlyphPixels{9, {{0, 1}}});  // refused: no such glyph
    ops.push_back(SetGlyphPixels{2, {{1, 0}}});
    Document plain = doc.clone();
    GlyphIndex index;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const bool cell_op = std::holds_alternative<SetCells>(ops[i]);
        auto expected = apply_op(plain, ops[i]);  // first, so that the cels of `doc` are its own
        const std::vector<Cell>* cells_before = &*doc.cels[1].cells;
        auto applied = index.apply(doc, std::move(ops[i]));
        ASSERT_EQ(applied.has_value(), expected.has_value()) << i;
        if (expected) {
            EXPECT_EQ(applied->region, expected->region) << i;
        }
        // The index holds no cel, so the cell op does not copy its cel.
        if (cell_op) {
            EXPECT_EQ(&*doc.cels[1].cells, cells_before) << i;
        }
    }
    EXPECT_TRUE(documents_equal(doc, plain));
}

// Random edits of every kind through the index and a history, undone and
// redone, with cells also written behind the index's back: after every one,
// the index answers for every glyph what a full scan answers.
TEST(GlyphIndex, AgreesWithAFullScanOverRandomEditsUndoAndRedo) {
    std::mt19937 rng(31);
    const auto below = [&](std::size_t n) { return std::size_t(rng() % n); };
    for (int run = 0; run < 12; ++run) {
        // The first run is large enough for ops the index does not count change by change.
        Document doc = run == 0 ? sample_document(300, 240, 1, 2)
                                : sample_document(70 + std::uint32_t(below(40)), 40 + std::uint32_t(below(60)), 2, 3);
        RandomOps random_ops(static_cast<unsigned>(run));
        GlyphIndex index;
        History history;
        // Runs of glyphs over sorted positions, as the tools write them; some as large as a fill.
        const auto painted = [&]() -> Op {
            SetCells op{{}, below(doc.layers.size()), below(doc.frames.size())};
            const std::size_t cells = std::size_t{doc.width} * doc.height;
            const std::size_t step = below(4) == 0 ? 1 : 1 + below(cells / 8 + 1);
            for (std::size_t i = below(2) == 0 ? 0 : below(cells); i < cells; i += step) {
                const Cell cell = below(4) == 0 ? Cell{} : glyph_cell(GlyphId(below(4)), ColorId(below(8)));
                op.changes.push_back({cell, std::int32_t(i % doc.width), std::int32_t(i / doc.width)});
            }
            if (below(2) == 0) std::reverse(op.changes.begin(), op.changes.end());
            return op;
        };
        for (int step = 0; step < (run == 0 ? 24 : 60); ++step) {
            const std::size_t what = below(10);
            if (what < 4) {
                if (auto applied = index.apply(doc, what < 2 ? painted() : random_ops.next(doc));
                    applied && applied->changed)
                    history.push(HistoryStep{StepLocation::nowhere(), {std::move(applied->inverse)}, 0, 0});
            } else if (what < 6) {
                (void)history.undo_step(doc, index);
            } else if (what < 8) {
                (void)history.redo_step(doc, index);
            } else if (what < 9) {
                Grid& cel = doc.cels[below(doc.cels.size())];
                cel.set(std::int32_t(below(doc.width)), std::int32_t(below(doc.height)),
                        glyph_cell(GlyphId(below(4)), 0));
            } else {
                // A pixel op's region, as a glyph stroke reports it.
                const GlyphId glyph = doc.font->glyphs[below(doc.font->glyphs.size())].id;
                const std::uint8_t value = (*doc.font->glyph(glyph)->bitmap)[0] == 0 ? 1 : 0;
                const ChangedRegion expected = doc.glyph_region(glyph);
                auto applied = index.apply(doc, SetGlyphPixels{glyph, {{0, value}}});
                ASSERT_TRUE(applied) << "run " << run << " step " << step;
                EXPECT_EQ(applied->region, expected) << "run " << run << " step " << step;
            }
            ASSERT_TRUE(doc.validate()) << "run " << run << " step " << step;
            for (GlyphId glyph = 0; glyph < 6; ++glyph)
                ASSERT_EQ(index.glyph_region(doc, glyph), doc.glyph_region(glyph))
                    << "run " << run << " step " << step << " glyph " << glyph;
        }
    }
}

}  // namespace
}  // namespace vorlatine
