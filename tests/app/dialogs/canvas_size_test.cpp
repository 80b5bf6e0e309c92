// The cell size note of the canvas size form.
#include "vorlatine_app/dialogs/canvas_size.hpp"

#include <gtest/gtest.h>

namespace vorlatine {
namespace {

// Checks the note for a cell size and the square choice: a square cell takes the longer side, so
// 12 by 5 becomes 12 by 12 with the glyph centred. Cells that are square already get the same note
// for both choices.
TEST(CellSizeNote, TellsTheCellSizeForEachChoice) {
    const struct {
        std::uint32_t width, height;
        bool square;
        std::string_view text;
    } cases[] = {
        {8, 16, true, "Each cell: 16 \u00d7 16 pixels (glyphs stay 8 \u00d7 16, centered)"},
        {8, 16, false, "Each cell: 8 \u00d7 16 pixels"},
        {12, 5, true, "Each cell: 12 \u00d7 12 pixels (glyphs stay 12 \u00d7 5, centered)"},
        {8, 8, true, "Your font's cells are already square"},
        {8, 8, false, "Your font's cells are already square"},
    };
    for (const auto& c : cases) EXPECT_EQ(cell_size_note(c.width, c.height, c.square), c.text);
}

}  // namespace
}  // namespace vorlatine
