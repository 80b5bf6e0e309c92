/*
 * Checks operations that reorder frames and insert layers or frames, on documents that store their
 * cels frame by frame with the layers in order inside each frame. The reorder and layer tests
 * compare cels with a clone taken before the operation to see where each one landed.
 */
#include "vorlatine_core/document/timeline.hpp"

#include "vorlatine_core/op.hpp"

#include <gtest/gtest.h>

#include "core/edit_fixture.hpp"

namespace vorlatine {
namespace {

using namespace testing;

std::vector<std::uint32_t> durations(const Document& d) {
    std::vector<std::uint32_t> out;
    for (const Frame& f : d.frames) out.push_back(f.duration_ms);
    return out;
}

TEST(TimelineOps, ReorderFrameRotatesDurationsAndCelBlocks) {
    Document doc = sample_document(4, 4, 2, 4);  // frames A B C D = 100 110 120 130
    const Document start = doc.clone();
    // Frame A moves from 0 to 2, giving the order B C A D, so the durations read 110, 120, 100,
    // 130.
    auto applied = apply_op(doc, ReorderFrame{0, 2, start.tags});
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(durations(doc), (std::vector<std::uint32_t>{110, 120, 100, 130}));
    // Frame A's two cels now sit at frame 2, in layer order.
    EXPECT_TRUE(doc.cels[4].cells.same(start.cels[0].cells));
    // A cel's index is frame * layer count + layer. Frame 2, layer 1 with two layers gives 2 * 2 +
    // 1 = 5.
    EXPECT_TRUE(doc.cels[5].cells.same(start.cels[1].cells));
    EXPECT_TRUE(doc.cels[0].cells.same(start.cels[2].cells));
    ASSERT_TRUE(apply_op(doc, std::move(applied->inverse)).has_value());
    EXPECT_EQ(durations(doc), (std::vector<std::uint32_t>{100, 110, 120, 130}));
}

TEST(TimelineOps, ReorderFramePutsTheOpTagsInPlaceEvenUnchanged) {
    Document doc = sample_document();
    std::vector<Tag> same = doc.tags;
    // The large capacity marks this very string. It is still there afterwards only if the
    // operation's own tags were moved into the document, even though `changed` is false.
    same[0].name.reserve(200);  // equal text, distinguishable storage
    auto applied = apply_op(doc, ReorderFrame{1, 1, std::move(same)});
    ASSERT_TRUE(applied.has_value());
    EXPECT_FALSE(applied->changed);
    EXPECT_GE(doc.tags[0].name.capacity(), 200u);
}

TEST(TimelineOps, LayerInsertionKeepsFrameMajorOrder) {
    Document doc = sample_document(4, 4, 2, 2);
    const Document start = doc.clone();
    std::vector<Grid> added = empty_cels(doc, 2);
    added[1] = grid_with(doc, 0, 0, glyph_cell(2, 2));
    // Inserting at layer 1 widens each frame's block from two cels to three. The order becomes old
    // 0, added 0, old 1, then old 2, added 1, old 3.
    ASSERT_TRUE(apply_op(doc, LayerChange{1, Layer{"mid", true, false}, added}).has_value());
    ASSERT_EQ(doc.cels.size(), 6u);
    EXPECT_TRUE(doc.cels[0].cells.same(start.cels[0].cells));
    EXPECT_TRUE(doc.cels[1].cells.same(added[0].cells));
    EXPECT_TRUE(doc.cels[2].cells.same(start.cels[1].cells));
    EXPECT_TRUE(doc.cels[3].cells.same(start.cels[2].cells));
    EXPECT_TRUE(doc.cels[4].cells.same(added[1].cells));
    EXPECT_TRUE(doc.cels[5].cells.same(start.cels[3].cells));
    EXPECT_EQ(doc.layers[1].name, "mid");
}

TEST(TimelineOps, FrameInsertionAcceptsATagEndingAtTheNewLastFrame) {
    Document doc = sample_document();
    // The document has three frames, so a tag ending at frame 3 is valid only when measured
    // against the count after the insertion, which is four.
    EXPECT_TRUE(apply_op(doc, FrameChange{3, true, 1, empty_cels(doc, 2), {Tag{"t", 0, 3}}}).has_value());
    EXPECT_EQ(doc.frames.size(), 4u);
}

}  // namespace
}  // namespace vorlatine
