/*
 * Tests apply_op and the document checks behind it, mostly through two tables. Refusal cases pair
 * a document with an op that must fail with an exact error and leave the document untouched.
 * Round-trip cases apply an op, check its reported region and changed flag, then apply the inverse
 * and the inverse of that inverse to go back and forth. The remaining tests pin down what the
 * tables cannot show: how regions turn into tiles, when shared cels and fonts are copied, and
 * which error wins when several apply.
 */
#include "vorlatine_core/op.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "edit_fixture.hpp"

namespace vorlatine {
namespace {

using namespace testing;

// ---- Refusals: every check runs before the first write ----

struct RefusalCase {
    const char* name;
    std::function<Document()> document;
    // Built from the document it will be applied to, so a case can reuse its cels, sizes and font.
    std::function<Op(const Document&)> op;
    OpError expected;
};

// With a single frame and layer, removing either would leave the document with none.
Document one_frame_one_layer() { return sample_document(8, 6, 1, 1); }
// The cases below count on its 2 layers, 3 frames, height of 6 and 64 palette entries. Its 6 cels
// lie frame by frame, so layer 1 of frame 2 is cel 2 * 2 + 1 = 5.
Document sample() { return sample_document(); }

const RefusalCase refusal_cases[] = {
    {"removing the only frame",
     one_frame_one_layer,
     [](const Document&) {
         return Op{FrameChange{0, false, 0, {}, {}}};
     },
     {OpError::IndexOutOfRange}},
    {"frame removal carrying cels",
     sample,
     [](const Document& d) {
         // Only an insertion brings cels; a removal that carries them is refused, even though
         // frame 0 exists.
         return Op{FrameChange{0, false, 0, empty_cels(d, 2), {}}};
     },
     {OpError::IndexOutOfRange}},
    {"frame removal past the end",
     sample,
     [](const Document&) {
         return Op{FrameChange{3, false, 0, {}, {}}};
     },
     {OpError::IndexOutOfRange}},
    {"frame insertion after a gap",
     sample,
     [](const Document& d) {
         // Three frames allow insertion at 0 to 3, where 3 appends; 4 would leave a gap.
         return Op{FrameChange{4, true, 50, empty_cels(d, 2), {}}};
     },
     {OpError::IndexOutOfRange}},
    {"frame insertion with a tag past the new last frame",
     sample,
     [](const Document& d) {
         // Tags are checked against the frame count after the insertion: four frames end at index
         // 3, so a tag reaching 4 is outside.
         return Op{FrameChange{3, true, 50, empty_cels(d, 2), {Tag{"t", 0, 4}}}};
     },
     {OpError::OutsideBounds}},
    {"frame insertion whose last cel has an unknown glyph",
     sample,
     [](const Document& d) {
         // The tag 0 to 3 fits only once the new frame is counted, so the bad glyph is the one
         // reason to refuse. It sits in the last cell of the last cel, where a check that stops
         // early would miss it.
         return Op{FrameChange{
             1, true, 50, {Grid::create(d.width, d.height), grid_with(d, 7, 5, glyph_cell(99, 0))}, {Tag{"t", 0, 3}}}};
     },
     {OpError::UnknownGlyph, 99}},
    {"frame insertion of a cel of the document and one with an unknown glyph",
     sample,
     [](const Document& d) {
         // The first cel comes from the document itself; finding it there must not end the check
         // of the cels after it.
         return Op{FrameChange{1, true, 50, {*d.cel(0, 0), grid_with(d, 7, 5, glyph_cell(99, 0))}, {Tag{"t", 0, 3}}}};
     },
     {OpError::UnknownGlyph, 99}},
    {"frame insertion with one cel too few",
     sample,
     [](const Document& d) {
         // A frame needs one cel per layer, here 2. The error carries the number of cels given,
         // not the number wanted.
         return Op{FrameChange{1, true, 50, empty_cels(d, 1), {}}};
     },
     {OpError::CelsMismatch, 1}},
    {"removing the only layer",
     one_frame_one_layer,
     [](const Document&) {
         // A LayerChange without a layer is a removal.
         return Op{LayerChange{0, {}, {}}};
     },
     {OpError::IndexOutOfRange}},
    {"layer removal carrying cels",
     sample,
     [](const Document& d) {
         return Op{LayerChange{1, {}, empty_cels(d, 3)}};
     },
     {OpError::IndexOutOfRange}},
    {"layer insertion whose last cel has an unknown background",
     sample,
     [](const Document& d) {
         std::vector<Grid> cels = empty_cels(d, 2);
         // Palette indexes run from 0 to 63, so 64 is the first one refused.
         cels.push_back(grid_with(d, 0, 0, background_cell(64)));
         return Op{LayerChange{1, Layer{"new", true, false}, cels}};
     },
     {OpError::UnknownColor, 64}},
    {"layer insertion with a cel of another size",
     sample,
     [](const Document& d) {
         std::vector<Grid> cels = empty_cels(d, 2);
         // The count of 3 is right and only the size is wrong. CelsMismatch covers both faults and
         // still reports the count given.
         cels.push_back(Grid::create(d.width + 1, d.height));
         return Op{LayerChange{0, Layer{"new", true, false}, cels}};
     },
     {OpError::CelsMismatch, 3}},
    {"layer insertion after a gap",
     sample,
     [](const Document& d) {
         return Op{LayerChange{3, Layer{"new", true, false}, empty_cels(d, 3)}};
     },
     {OpError::IndexOutOfRange}},
    {"frame move past the end",
     sample,
     [](const Document&) {
         return Op{ReorderFrame{0, 3, {}}};
     },
     {OpError::IndexOutOfRange}},
    {"frame move with a tag that does not fit",
     sample,
     [](const Document&) {
         // A tag that starts at 2 and ends at 1 is refused, though both frames exist.
         return Op{ReorderFrame{0, 2, {Tag{"t", 2, 1}}}};
     },
     {OpError::OutsideBounds}},
    {"layer move past the end",
     sample,
     [](const Document&) {
         return Op{ReorderLayer{2, 0}};
     },
     {OpError::IndexOutOfRange}},
    {"duration of a missing frame",
     sample,
     [](const Document&) {
         return Op{SetFrameDuration{3, 5}};
     },
     {OpError::IndexOutOfRange}},
    {"properties of a missing layer",
     sample,
     [](const Document&) {
         return Op{SetLayer{2, "x", true, true}};
     },
     {OpError::IndexOutOfRange}},
    {"cells of a missing frame",
     sample,
     [](const Document&) {
         // The frame is checked even when the list has no cells to write.
         return Op{SetCells{{}, 0, 3}};
     },
     {OpError::IndexOutOfRange}},
    {"cells: a valid write, then x = -1",
     sample,
     [](const Document&) {
         // The first change is valid, so writing while checking would leave a glyph at (0, 0)
         // after the refusal. The next cases start the same way.
         return Op{SetCells{{{glyph_cell(1, 1), 0, 0}, {glyph_cell(1, 1), -1, 0}}, 0, 0}};
     },
     {OpError::OutsideBounds}},
    {"cells: a valid write, then y = height",
     sample,
     [](const Document&) {
         return Op{SetCells{{{glyph_cell(1, 1), 0, 0}, {glyph_cell(1, 1), 0, 6}}, 1, 2}};
     },
     {OpError::OutsideBounds}},
    {"cells: a valid write, then an unknown glyph",
     sample,
     [](const Document&) {
         return Op{SetCells{{{glyph_cell(1, 1), 0, 0}, {glyph_cell(7, 1), 1, 0}}, 0, 0}};
     },
     {OpError::UnknownGlyph, 7}},
    {"cells: a valid write, then an unknown glyph colour",
     sample,
     [](const Document&) {
         // Both colours are out of range; the error names 64, so the glyph colour is checked
         // before the background.
         return Op{SetCells{{{glyph_cell(1, 1), 0, 0}, {full_cell(1, 64, 65), 1, 0}}, 0, 0}};
     },
     {OpError::UnknownColor, 64}},
    {"cells: a valid write, then an unknown background",
     sample,
     [](const Document&) {
         return Op{SetCells{{{glyph_cell(1, 1), 0, 0}, {full_cell(1, 2, 64), 1, 0}}, 0, 0}};
     },
     {OpError::UnknownColor, 64}},
    {"palette entry at the palette length",
     sample,
     [](const Document&) {
         return Op{SetPaletteEntry{64, Rgb{1, 2, 3}}};
     },
     {OpError::UnknownColor, 64}},
    {"pixels of a missing glyph",
     sample,
     [](const Document&) {
         return Op{SetGlyphPixels{9, {{0, 1}}}};
     },
     {OpError::UnknownGlyph, 9}},
    {"pixels: a changing pixel, then an index past the bitmap",
     sample,
     [](const Document&) {
         // The sample's bitmaps have 4 pixels, indexes 0 to 3. Pixel 0 of glyph 2 starts as 0, so
         // a write made before the check would show.
         return Op{SetGlyphPixels{2, {{0, 1}, {4, 1}}}};
     },
     {OpError::OutsideBounds}},
    {"font lacking a glyph that only a hidden layer uses",
     [] {
         Document d = sample();
         d.layers[1].visible = false;
         d.cels[d.cel_index(1, 2)].set(3, 3, glyph_cell(2, 0));
         // Blanks every other cel, which leaves one cel on the hidden layer as the sole user of
         // glyph 2. A check that looks only at visible layers would accept the font.
         for (std::size_t i = 0; i < d.cels.size(); ++i)
             if (i != d.cel_index(1, 2)) d.cels[i] = Grid::create(d.width, d.height);
         return d;
     },
     [](const Document&) {
         Shared<Font> font = *Font::create(4, 4);
         // Skips id 2. Each bitmap has 4 * 4 = 16 pixels to match the new cell size.
         for (GlyphId id : {0u, 1u, 3u}) (void)Font::insert_glyph(font, id, std::nullopt, Bitmap(16));
         return Op{SetFont{font}};
     },
     {OpError::UnknownGlyph, 2}},
    {"canvas of width 0",
     sample,
     [](const Document& d) {
         return Op{ResizeCanvas{0, 5, empty_cels(d, 6)}};
     },
     {OpError::CelsMismatch, 6}},
    {"canvas of width 1025",
     sample,
     [](const Document&) {
         // Count and cel size agree with the op, so only the canvas width can be at fault. A later
         // test uses a canvas 1024 wide, which puts the limit between the two.
         return Op{ResizeCanvas{1025, 5, std::vector<Grid>(6, Grid::create(1025, 5))}};
     },
     {OpError::CelsMismatch, 6}},
    {"canvas with one cel too few",
     sample,
     [](const Document&) {
         return Op{ResizeCanvas{4, 4, std::vector<Grid>(5, Grid::create(4, 4))}};
     },
     {OpError::CelsMismatch, 5}},
    {"canvas with a cel of another size",
     sample,
     [](const Document&) {
         std::vector<Grid> cels(5, Grid::create(4, 4));
         // Just the last cel differs, by one row, so the size check has to reach every cel.
         cels.push_back(Grid::create(4, 5));
         return Op{ResizeCanvas{4, 4, cels}};
     },
     {OpError::CelsMismatch, 6}},
    {"canvas whose last cel has an unknown glyph",
     sample,
     [](const Document&) {
         std::vector<Grid> cels(6, Grid::create(4, 4));
         cels.back().set(3, 3, glyph_cell(50, 0));
         return Op{ResizeCanvas{4, 4, cels}};
     },
     {OpError::UnknownGlyph, 50}},
};

TEST(ApplyOp, RefusedOpLeavesTheDocumentUntouched) {
    for (const RefusalCase& c : refusal_cases) {
        SCOPED_TRACE(c.name);
        Document doc = c.document();
        // Taken before the op is built and applied, as the reference for the untouched check.
        const Document before = doc.clone();
        auto result = apply_op(doc, c.op(doc));
        ASSERT_FALSE(result.has_value());
        // Compares the value carried by the error as well as its kind, such as the glyph id or the
        // count of cels.
        EXPECT_EQ(result.error(), c.expected) << result.error().debug();
        EXPECT_TRUE(untouched(doc, before));
    }
}

// ---- Every kind: apply, then the inverse, gives the document back ----

struct RoundTripCase {
    const char* name;
    std::function<Op(const Document&)> op;
    ChangedRegion region;  // what the op reports on the sample document
    // False means that the op succeeds but leaves an equal document; the test then also compares
    // it with the start.
    bool changed;
};

// Keeps each glyph's id and character and scales its bitmap to the new cell size, so cells already
// drawn still find their glyphs and SetFont has no cause to refuse. Glyph 20 is extra, which makes
// the font differ from the document's even at the same cell size.
Shared<Font> font_plus_glyph(const Document& d, std::uint32_t cell_width, std::uint32_t cell_height) {
    Shared<Font> font = *Font::create(cell_width, cell_height);
    for (const Glyph& g : d.font->glyphs)
        (void)Font::insert_glyph(font, g.id, g.character, d.font->scaled_bitmap(g.id, cell_width, cell_height));
    (void)Font::insert_glyph(font, 20, U'z', Bitmap(std::size_t{cell_width} * cell_height, 1));
    return font;
}

const RoundTripCase round_trip_cases[] = {
    {"insert a frame in the middle",
     [](const Document& d) {
         // The tag 2 to 3 is valid only with the fourth frame in place, so undo has to bring back
         // the old tags together with the old frame count.
         return Op{FrameChange{1,
                               true,
                               70,
                               {grid_with(d, 1, 1, glyph_cell(1, 2)), Grid::create(d.width, d.height)},
                               {Tag{"moved", 2, 3}}}};
     },
     ChangedRegion::all(), true},
    {"insert a frame after the last",
     [](const Document& d) {
         return Op{FrameChange{3, true, 5, empty_cels(d, 2), {}}};
     },
     ChangedRegion::all(), true},
    {"remove the first frame",
     [](const Document&) {
         // The two frames left are 0 and 1, which the tag just fits. The inverse has to carry the
         // removed frame's cels and duration.
         return Op{FrameChange{0, false, 0, {}, {Tag{"t", 0, 1}}}};
     },
     ChangedRegion::all(), true},
    {"insert a layer at the bottom",
     [](const Document& d) {
         return Op{LayerChange{0, Layer{"under", false, true}, empty_cels(d, 3)}};
     },
     ChangedRegion::all(), true},
    {"insert a layer on top",
     [](const Document& d) {
         return Op{LayerChange{2,
                               Layer{"over", true, false},
                               {grid_with(d, 0, 0, background_cell(3)), Grid::create(d.width, d.height),
                                grid_with(d, 2, 2, glyph_cell(3, 1))}}};
     },
     ChangedRegion::all(), true},
    {"remove the bottom layer",
     [](const Document&) {
         // The inverse becomes an insertion with the layer's properties and its three cels, one
         // per frame.
         return Op{LayerChange{0, {}, {}}};
     },
     ChangedRegion::all(), true},
    {"move a frame forward",
     [](const Document&) {
         return Op{ReorderFrame{0, 2, {Tag{"x", 1, 2}}}};
     },
     ChangedRegion::all(), true},
    {"move a frame back",
     [](const Document& d) {
         return Op{ReorderFrame{2, 0, d.tags}};
     },
     ChangedRegion::all(), true},
    {"frame kept in place with other tags",
     [](const Document&) {
         // The frame does not move, but other tags alone make this a change.
         return Op{ReorderFrame{1, 1, {Tag{"y", 0, 0}}}};
     },
     ChangedRegion::all(), true},
    {"frame kept in place with equal tags",
     [](const Document& d) {
         return Op{ReorderFrame{1, 1, d.tags}};
     },
     ChangedRegion::empty(), false},
    {"move a layer up",
     [](const Document&) {
         return Op{ReorderLayer{0, 1}};
     },
     ChangedRegion::all(), true},
    {"layer kept in place",
     [](const Document&) {
         return Op{ReorderLayer{1, 1}};
     },
     ChangedRegion::empty(), false},
    {"new duration",
     [](const Document&) {
         return Op{SetFrameDuration{2, 999}};
     },
     ChangedRegion::all(), true},
    {"same duration",
     [](const Document&) {
         // Frame 2 of the sample already lasts 120, so nothing changes.
         return Op{SetFrameDuration{2, 120}};
     },
     ChangedRegion::empty(), false},
    {"rename a layer",
     [](const Document&) {
         return Op{SetLayer{1, "Renamed", true, false}};
     },
     ChangedRegion::all(), true},
    {"hide and lock a layer",
     [](const Document&) {
         return Op{SetLayer{0, "Layer 1", false, true}};
     },
     ChangedRegion::all(), true},
    {"same layer properties",
     [](const Document&) {
         return Op{SetLayer{0, "Layer 1", true, false}};
     },
     ChangedRegion::empty(), false},
    {"no cells",
     [](const Document&) {
         return Op{SetCells{{}, 0, 0}};
     },
     ChangedRegion::empty(), false},
    {"one cell rewritten with itself",
     [](const Document& d) {
         // Cells are not compared with their old values: a rewrite with the same content still
         // reports a change and its region.
         return Op{SetCells{{{*d.cel(0, 1)->get(1, 0), 1, 0}}, 0, 1}};
     },
     ChangedRegion::rect(1, 0, 1, 1), true},
    {"one position written twice",
     [](const Document&) {
         // The inverse must write the first glyph cell and then the original one; in the other
         // order, undo would leave the glyph cell behind.
         return Op{SetCells{{{glyph_cell(1, 1), 3, 3}, {background_cell(2), 3, 3}}, 1, 2}};
     },
     ChangedRegion::rect(3, 3, 1, 1), true},
    {"cells on a row",
     [](const Document&) {
         // The columns run from 0 to 7 and the rows from 0 to 4, so the region is 8 by 5 although
         // only three cells are written.
         return Op{SetCells{{{glyph_cell(1, 1), 2, 4}, {Cell{}, 0, 0}, {full_cell(3, 5, 6), 7, 4}}, 1, 0}};
     },
     ChangedRegion::rect(0, 0, 8, 5), true},
    {"new palette colour",
     [](const Document&) {
         return Op{SetPaletteEntry{5, Rgb{1, 2, 3}}};
     },
     ChangedRegion::all(), true},
    {"same palette colour",
     [](const Document& d) {
         return Op{SetPaletteEntry{5, d.palette[5]}};
     },
     ChangedRegion::empty(), false},
    {"glyph pixels with a repeated index",
     [](const Document&) {
         // Pixel 1 is written twice, so undo must end on the value it had before the first write.
         return Op{SetGlyphPixels{1, {{1, 1}, {1, 0}, {2, 7}}}};
     },
     // The sample draws glyph 1 at (0, 1) in frame 0 and at (1, 0) in frame 1.
     ChangedRegion::rect(0, 0, 2, 2), true},
    {"glyph pixels already set",
     [](const Document&) {
         // Both pixels are 1 already, so no cell that draws the glyph needs to be reported.
         return Op{SetGlyphPixels{0, {{0, 1}, {3, 1}}}};
     },
     ChangedRegion::empty(), false},
    {"font of another cell size", [](const Document& d) { return Op{SetFont{font_plus_glyph(d, 3, 5)}}; },
     ChangedRegion::all(), true},
    {"the document's own font", [](const Document& d) { return Op{SetFont{d.font}}; }, ChangedRegion::empty(), false},
    {"smaller canvas",
     [](const Document& d) {
         std::vector<Grid> cels;
         // A smaller canvas loses cells, so the inverse cannot be computed from the result and has
         // to carry the old cels.
         for (const Grid& g : d.cels) cels.push_back(g.resized(3, 2, -1, 0));
         return Op{ResizeCanvas{3, 2, cels}};
     },
     ChangedRegion::all(), true},
    {"same size, other cells",
     [](const Document& d) {
         std::vector<Grid> cels = d.cels;
         // Width and height stay the same, so only a comparison of the cels can find this change.
         cels[4].set(5, 5, glyph_cell(0, 0));
         return Op{ResizeCanvas{d.width, d.height, cels}};
     },
     ChangedRegion::all(), true},
    {"same size, same cells",
     [](const Document& d) {
         return Op{ResizeCanvas{d.width, d.height, d.cels}};
     },
     ChangedRegion::empty(), false},
    {"square cells", [](const Document&) { return Op{SetCellShape{CellShape::Square}}; }, ChangedRegion::all(), true},
    {"native cells again", [](const Document&) { return Op{SetCellShape{CellShape::Native}}; }, ChangedRegion::empty(),
     false},
};

// Applies each op, then its inverse, then the inverse of that, comparing with clones of the start
// and of the first result. This proves that an inverse is itself a full op with a working inverse,
// which undo and redo depend on.
TEST(ApplyOp, InverseRestoresTheDocumentForEveryKind) {
    for (const RoundTripCase& c : round_trip_cases) {
        SCOPED_TRACE(c.name);
        Document doc = sample();
        const Document start = doc.clone();
        Op op = c.op(doc);
        const std::size_t kind = op.index();
        auto applied = apply_op(doc, std::move(op));
        ASSERT_TRUE(applied.has_value()) << applied.error().debug();
        EXPECT_EQ(applied->region, c.region);
        EXPECT_EQ(applied->changed, c.changed);
        // An inverse is the same kind of op: an insertion is undone by a removal of the same type,
        // and cell writes by cell writes.
        EXPECT_EQ(applied->inverse.index(), kind);
        // Equality after undo would not show an invalid state in between, so the document is
        // validated here.
        ASSERT_TRUE(doc.validate().has_value());
        if (!c.changed) {
            EXPECT_TRUE(documents_equal(doc, start));
        }
        const Document after = doc.clone();

        auto undone = apply_op(doc, std::move(applied->inverse));
        ASSERT_TRUE(undone.has_value()) << undone.error().debug();
        EXPECT_TRUE(documents_equal(doc, start));
        // Undoing returns the op that redoes, so the original op need not be kept.
        auto redone = apply_op(doc, std::move(undone->inverse));
        ASSERT_TRUE(redone.has_value());
        EXPECT_TRUE(documents_equal(doc, after));
    }
}

// A single rectangle around both cells would cover 101 by 101 cells; the region marks just the two
// tiles that hold them.
TEST(ApplyOp, SetCellsFarApartMarksTwoTiles) {
    Document doc = sample_document(128, 128, 1, 1);
    auto applied = apply_op(doc, SetCells{{{glyph_cell(1, 1), 0, 0}, {glyph_cell(1, 1), 100, 100}}, 0, 0});
    ASSERT_TRUE(applied.has_value());
    TileMask mask{};
    mask[0] = 1u;
    // Fits tiles of 32 cells a side: 100 / 32 = 3 in both directions, so word 3 gets bit 3, while
    // cell (0, 0) gives bit 0 of word 0.
    mask[3] = 1u << 3;
    EXPECT_EQ(applied->region, ChangedRegion::tile_mask(mask));
}

TEST(ApplyOp, SetCellsRegionIsTheUnionOfItsCellsInOrder) {
    Document doc = sample_document(1024, 1024, 1, 1);
    std::mt19937 rng(11);
    // Rows stay below spread / 4 + 1, so a spread of 8 draws from 8 by 3 cells and repeats many of
    // them, 40 from 40 by 11 and 1024 from 1024 by 257. This takes the region from a small area to
    // one across the canvas.
    for (std::uint32_t spread : {8u, 40u, 1024u}) {
        SCOPED_TRACE(spread);
        SetCells op{{}, 0, 0};
        ChangedRegion expected;
        for (int i = 0; i < 300; ++i) {
            const auto x = static_cast<std::int32_t>(rng() % spread);
            const auto y = static_cast<std::int32_t>(rng() % (spread / 4 + 1));
            op.changes.push_back({glyph_cell(1, 1), x, y});
            // United in list order, one cell at a time, because the result must equal this
            // step-by-step union exactly and not merely cover the same cells.
            expected = ChangedRegion::union_of(expected, ChangedRegion::rect(x, y, 1, 1));
        }
        auto applied = apply_op(doc, std::move(op));
        ASSERT_TRUE(applied.has_value());
        EXPECT_EQ(applied->region, expected);
    }
}

TEST(ApplyOp, SetCellsOnASharedCelCopiesItOnceAndLeavesTheCopyAlone) {
    Document doc = sample();
    // Copying a Grid shares its cells, so the op must give the document its own copy before it
    // writes.
    const Grid held = doc.cels[0];
    ASSERT_TRUE(apply_op(doc, SetCells{{{glyph_cell(2, 2), 0, 0}, {glyph_cell(2, 2), 5, 5}}, 0, 0}).has_value());
    EXPECT_FALSE(doc.cels[0].cells.same(held.cells));
    EXPECT_EQ(*held.get(5, 5), Cell{});
    EXPECT_EQ(*doc.cels[0].get(5, 5), glyph_cell(2, 2));
}

TEST(ApplyOp, UnchangedGlyphPixelsDoNotCopyTheFont) {
    Document doc = sample();
    // A second holder of the font: a write to it would force a copy, which the last check would
    // notice.
    const Shared<Font> before = doc.font;
    auto applied = apply_op(doc, SetGlyphPixels{0, {{0, 1}, {1, 1}}});
    ASSERT_TRUE(applied.has_value());
    EXPECT_FALSE(applied->changed);
    // Only pixels that really change enter the inverse, and here there are none.
    EXPECT_TRUE(std::get<SetGlyphPixels>(applied->inverse).pixels.empty());
    EXPECT_TRUE(doc.font.same(before));
}

// The font and each glyph's bitmap are shared separately. Editing a pixel copies the font and that
// one bitmap, while the other glyphs keep sharing theirs with the old font.
TEST(ApplyOp, GlyphPixelEditLeavesOtherHoldersOfTheFontAlone) {
    Document doc = sample();
    const Shared<Font> held = doc.font;
    ASSERT_TRUE(apply_op(doc, SetGlyphPixels{2, {{0, 1}}}).has_value());
    EXPECT_EQ((*held->glyph(2)->bitmap)[0], 0);
    EXPECT_EQ((*doc.font->glyph(2)->bitmap)[0], 1);
    // Only the edited glyph's bitmap was copied.
    EXPECT_TRUE(doc.font->glyph(1)->bitmap.same(held->glyph(1)->bitmap));
}

TEST(ApplyOp, EqualFontCopyIsInstalledWithoutAChange) {
    Document doc = sample();
    // Equal in content but a separate object, so identity and equality can be told apart.
    const Shared<Font> copy(Font(*doc.font));
    auto applied = apply_op(doc, SetFont{copy});
    ASSERT_TRUE(applied.has_value());
    EXPECT_FALSE(applied->changed);
    EXPECT_EQ(applied->region, ChangedRegion::empty());
    // The document takes over the new object even though no change is reported.
    EXPECT_TRUE(doc.font.same(copy));
}

TEST(CheckCels, ReportsCountThenSizeThenContent) {
    const Document doc = sample();
    EXPECT_EQ(doc.check_cels(empty_cels(doc, 1), 2).error(), (OpError{OpError::CelsMismatch, 1}));
    // The first cel has the wrong size and the second an unknown glyph; the size error wins
    // because sizes are checked before contents.
    std::vector<Grid> wrong_size = {Grid::create(1, 1), grid_with(doc, 0, 0, glyph_cell(42, 0))};
    EXPECT_EQ(doc.check_cels(wrong_size, 2).error(), (OpError{OpError::CelsMismatch, 2}));
    // Contents are read cel by cel, so colour 70 in the first cel is reported before glyph 42 in
    // the second, and before background 80 in the same cell.
    std::vector<Grid> bad = {grid_with(doc, 0, 0, full_cell(1, 70, 80)), grid_with(doc, 0, 0, glyph_cell(42, 0))};
    EXPECT_EQ(doc.check_cels(bad, 2).error(), (OpError{OpError::UnknownColor, 70}));
    EXPECT_TRUE(doc.check_cels(empty_cels(doc, 2), 2).has_value());
}

// The region gathers the glyph's cells from all frames and layers, hidden ones included, since a
// pixel edit affects each of them.
TEST(GlyphRegion, CoversEveryCelAndTurnsIntoTilesWhenSpread) {
    Document doc = sample_document(64, 64, 2, 2);
    // Clears the sample's own drawing, so only the cells set below count.
    for (Grid& g : doc.cels) g = Grid::create(64, 64);
    doc.layers[1].visible = false;
    doc.cels[1].set(2, 3, glyph_cell(2, 0));  // hidden layer, frame 0
    doc.cels[2].set(5, 1, glyph_cell(2, 0));  // frame 1
    doc.cels[3].set(4, 4, glyph_cell(1, 0));  // another glyph
    // Columns 2 to 5 and rows 1 to 3 give a rectangle 4 wide and 3 high; glyph 1 at (4, 4) stays
    // out of it.
    EXPECT_EQ(doc.glyph_region(2), ChangedRegion::rect(2, 1, 4, 3));
    doc.cels[0].set(40, 40, glyph_cell(2, 0));
    TileMask mask{};
    mask[0] = 1u;
    // Cell (40, 40) falls in the second tile both ways, as 40 / 32 = 1.
    mask[1] = 1u << 1;
    EXPECT_EQ(doc.glyph_region(2), ChangedRegion::tile_mask(mask));
    EXPECT_EQ(doc.glyph_region(9), ChangedRegion::empty());
}

// Changes that would not alter the grid are dropped, but positions outside it are kept so that the
// op receiving them can refuse them.
TEST(ChangedCells, KeepsOnlyRealChangesInRowOrderAndPassesOutsidePositions) {
    Grid grid = Grid::create(4, 4);
    grid.set(0, 0, glyph_cell(1, 1));
    // Keys are row, then column, while a CellChange takes x, then y, so {-1, 2} comes out as x =
    // 2, y = -1.
    const CellsByRow cells = {
        {{0, 1}, glyph_cell(2, 2)},   // row 0, column 1: new
        {{0, 0}, glyph_cell(1, 1)},   // the grid's own cell: skipped
        {{-1, 2}, glyph_cell(1, 1)},  // outside: passed on
        {{2, 9}, Cell{}},             // outside, even though empty
        {{1, 3}, Cell{}},             // already empty: skipped
    };
    // Sorted by row and then column, which puts row -1 first although it was listed third.
    const std::vector<CellChange> expected = {
        {glyph_cell(1, 1), 2, -1},
        {glyph_cell(2, 2), 1, 0},
        {Cell{}, 9, 2},
    };
    EXPECT_EQ(changed_cells(cells, grid), expected);
}

}  // namespace
}  // namespace vorlatine
