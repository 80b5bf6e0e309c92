// The number of cells a shared-swatch edit changes.
#include "vorlatine_core/document/swatch_use.hpp"

#include <gtest/gtest.h>

namespace vorlatine {
namespace {

TEST(SwatchUseCount, CountsACellOnceAndEverySharingCel) {
    Document document = *Document::create(80, 25, *Font::create(8, 16));
    Grid& cel = document.cels[0];
    cel.set(0, 0, Cell{CellGlyph{35, 5}, 5});   // both: once
    cel.set(1, 0, Cell{CellGlyph{35, 5}, 2});   // glyph colour, beside another background
    cel.set(2, 0, Cell{CellGlyph{35, 2}, 5});   // background
    cel.set(3, 0, Cell{CellGlyph{35, 5}, {}});  // glyph colour
    cel.set(4, 0, Cell{{}, 5});
    cel.set(5, 0, Cell{CellGlyph{35, 2}, 2});
    EXPECT_EQ(swatch_use_count(document, 5), 5u);
    // A second frame sharing the cel's cells counts them again, read once.
    document.frames.push_back(Frame{});
    document.cels.push_back(document.cels[0]);
    EXPECT_EQ(swatch_use_count(document, 5), 10u);
    EXPECT_EQ(swatch_use_count(document, 6), 0u);
}

}  // namespace
}  // namespace vorlatine
