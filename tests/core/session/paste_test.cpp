/*
 * Tests pasting the clipboard as a floating block and stamping it onto the canvas. A paste matches
 * the clipboard's glyphs against the document's font and, where one is absent, prepares a font
 * with the extra glyphs inside the floating block. The document stays as it was until the stamp,
 * which puts cells and any prepared font in as one step. Cancelling therefore leaves no trace.
 * Most tests start from the block copied during setup and change the font or the session between
 * that copy and the paste.
 */
#include <gtest/gtest.h>

#include "core/edit_fixture.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {
namespace {

using namespace testing;

// An 8 x 6 canvas in the small 2 x 2 font; the copied block is 3 x 1 at (1, 1):
// 'a', the glyph without a character, a background-only cell.
class PasteTest : public ::testing::Test {
protected:
    // The cells are drawn straight into the cel, so the history starts empty. The selection serves
    // to pick what is copied and is cleared so that tests begin without one.
    void SetUp() override {
        s = Session::create(*Document::create(8, 6, small_font()));
        draw(1, 1, glyph_cell(1, 3));
        draw(2, 1, full_cell(2, 4, 5));
        draw(3, 1, background_cell(6));
        s.selection = CellRect{1, 1, 3, 1};
        s.copy();
        s.selection.reset();
    }

    void draw(std::int32_t x, std::int32_t y, const Cell& cell) { s.document.cel_mut(0, 0)->set(x, y, cell); }
    const Cell& at(std::int32_t x, std::int32_t y) const { return *s.document.cel(0, 0)->get(x, y); }
    // The cell must hold a glyph that the current font knows, since both lookups are dereferenced.
    const Bitmap& drawing_at(std::int32_t x, std::int32_t y) const {
        return *s.document.font->glyph(at(x, y).glyph->id)->bitmap;
    }
    // Clears the canvas and installs another font, as a font replacement would.
    void change_font(Shared<Font> font) {
        // The canvas is emptied first because its cells may name identifiers that the incoming
        // font lacks; SetFont puts the font in as it is, without the merging a replacement does.
        s.document.cels[0] = Grid::create(8, 6);
        s.apply_edit(SetFont{std::move(font)});
    }

    Session s;
};

TEST_F(PasteTest, WithoutAFontChangeTheIdentifiersStayAndTheStampWritesOnlyCells) {
    // The cursor and selection are there to show what a paste touches: it drops the cursor and
    // switches to the Select tool, but the selection waits for the stamp, which moves it onto the
    // block.
    s.text_cursor = TextCursor{0, 0, 0};
    s.selection = CellRect{0, 0, 1, 1};
    s.paste(4, 3);
    ASSERT_TRUE(s.floating);
    EXPECT_FALSE(s.floating->lifted);
    EXPECT_FALSE(s.floating->prepared_font);
    // With the same font object on both sides no glyph needs comparing, and the clipboard's cells
    // can be used as they are.
    EXPECT_TRUE(s.floating->clip.font.same(s.document.font));
    EXPECT_EQ(s.floating->clip.cells, s.clipboard->cells);
    EXPECT_EQ(s.left_tool, Tool::Select);
    EXPECT_FALSE(s.text_cursor);
    EXPECT_EQ(s.selection, (CellRect{0, 0, 1, 1}));

    const Document before = s.document.clone();
    s.stamp_floating();
    ASSERT_EQ(s.history.undo_steps.size(), 1u);
    // A single op means that no font change was recorded alongside the cells.
    ASSERT_EQ(s.history.undo_steps.back().ops.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<SetCells>(s.history.undo_steps.back().ops.front()));
    EXPECT_EQ(at(4, 3), glyph_cell(1, 3));
    EXPECT_EQ(at(6, 3), background_cell(6));
    EXPECT_EQ(s.selection, (CellRect{4, 3, 3, 1}));
    s.undo();
    EXPECT_TRUE(documents_equal(s.document, before));
}

TEST_F(PasteTest, AGlyphEditedAfterTheCopyComesBackAsANewGlyphWithTheOldDrawing) {
    const Bitmap old_drawing = *s.document.font->glyph(1)->bitmap;
    // The clipboard still holds the font from the time of the copy, so 'a' is (1, 0, 0, 1) there
    // but (1, 1, 1, 1) in the document. Identifier 1 alone no longer means the same drawing.
    s.apply_edit(SetGlyphPixels{1, {{1, 1}, {2, 1}}});  // 'a' gets another drawing
    const Document edited = s.document.clone();

    s.paste(0, 4);
    ASSERT_TRUE(s.floating);
    ASSERT_TRUE(s.floating->prepared_font);
    // The block is drawn with the prepared font, because the document's font does not know the new
    // identifier yet.
    EXPECT_TRUE(s.floating->prepared_font->same(s.floating->clip.font));
    const GlyphId fresh = s.floating->clip.cells[0].glyph->id;
    EXPECT_EQ(fresh, 4u);                                // the largest identifier plus one
    EXPECT_EQ(s.floating->clip.cells[1].glyph->id, 2u);  // unchanged glyph keeps its identifier
    EXPECT_EQ(s.floating->clip.cells[0].glyph->color, 3u);
    EXPECT_EQ(s.floating->clip.cells[2], background_cell(6));
    EXPECT_TRUE(untouched(s.document, edited));  // a paste leaves the document alone

    s.stamp_floating();
    // The new glyph and the cells share the stamp's step. In separate steps, one undo could leave
    // cells that name a removed glyph.
    EXPECT_EQ(s.history.undo_steps.size(), 2u);  // the pixel edit, then the stamp
    const Glyph* added = s.document.font->glyph(fresh);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->character, U'a');
    EXPECT_EQ(*added->bitmap, old_drawing);
    EXPECT_EQ(s.document.font->glyph_for_character(U'a')->id, 1u);  // lookups by character keep the earlier glyph
    EXPECT_EQ(drawing_at(0, 4), old_drawing);

    s.undo();
    EXPECT_TRUE(documents_equal(s.document, edited));
    EXPECT_FALSE(s.document.font->contains_glyph(fresh));
}

TEST_F(PasteTest, AfterAFontWithAnotherCellSizeGlyphsMatchByCharacterAndDrawing) {
    // The copy's drawings doubled to 4 x 4: 'a' is drawn (1, 0, 0, 1) and the other (0, 1, 1, 0).
    const Bitmap a_big{1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1};
    const Bitmap plain_big{0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0};
    Shared<Font> big = *Font::create(4, 4);
    (void)Font::insert_glyph(big, 1, U'a', a_big);  // same identifier, character and drawing
    (void)Font::insert_glyph(big, 20, U'#', Bitmap(16, 1));
    change_font(big);

    s.paste(0, 0);
    ASSERT_TRUE(s.floating);
    // The clipboard's drawing is scaled to the new cell size before it is compared, so (1, 0, 0,
    // 1) equals the 4 x 4 drawing and identifier 1 is kept.
    EXPECT_EQ(s.floating->clip.cells[0].glyph->id, 1u);
    const GlyphId fresh = s.floating->clip.cells[1].glyph->id;
    // The glyph without a character finds no equal, so it is added under 20 + 1 = 21.
    EXPECT_EQ(fresh, 21u);
    s.stamp_floating();
    EXPECT_EQ(drawing_at(0, 0), a_big);
    EXPECT_EQ(drawing_at(1, 0), plain_big);
    EXPECT_FALSE(s.document.font->glyph(fresh)->character);

    // A second font holding the drawing under another identifier: matched, nothing added.
    Shared<Font> other = *Font::create(4, 4);
    (void)Font::insert_glyph(other, 7, U'a', a_big);
    (void)Font::insert_glyph(other, 8, U'a', a_big);  // the first in font order wins
    (void)Font::insert_glyph(other, 9, std::nullopt, plain_big);
    change_font(other);
    // The first paste did not alter the clipboard, so this one again starts from the original
    // glyphs 1 and 2 and their 2 x 2 drawings.
    s.paste(0, 0);
    ASSERT_TRUE(s.floating);
    EXPECT_FALSE(s.floating->prepared_font);
    EXPECT_TRUE(s.floating->clip.font.same(s.document.font));
    EXPECT_EQ(s.floating->clip.cells[0].glyph->id, 7u);
    EXPECT_EQ(s.floating->clip.cells[1].glyph->id, 9u);
}

TEST_F(PasteTest, EachClipboardGlyphIsMatchedOnceAndEqualDrawingsShareOneAddedGlyph) {
    Shared<Font> font = small_font();
    (void)Font::insert_glyph(font, 5, std::nullopt, {1, 0, 1, 0});
    (void)Font::insert_glyph(font, 6, std::nullopt, {1, 1, 1, 1});
    // Shrunk to one pixel (its top-left one), glyphs 5 and 6 look the same; none of the three has a character.
    s.clipboard = Clipboard{{glyph_cell(5, 1), glyph_cell(2, 1), glyph_cell(5, 2), glyph_cell(6, 1)}, font, 2, 2};
    // The one glyph here also has the drawing {1}, but it has a character, so it is no match for
    // the characterless glyph 5.
    Shared<Font> tiny = *Font::create(1, 1);
    (void)Font::insert_glyph(tiny, 0, U'#', {1});
    change_font(tiny);

    s.paste(0, 0);
    ASSERT_TRUE(s.floating);
    const auto& cells = s.floating->clip.cells;
    // The shrunk drawings are 1 for glyphs 5 and 6 and 0 for glyph 2. Glyph 5 therefore gets 0 + 1
    // = 1 and glyph 2 gets 2.
    EXPECT_EQ(cells[0].glyph->id, 1u);  // added
    EXPECT_EQ(cells[1].glyph->id, 2u);  // added
    // The second cell with glyph 5 reuses the first match but keeps its own colour, 2.
    EXPECT_EQ(cells[2], glyph_cell(1, 2));
    EXPECT_EQ(cells[3].glyph->id, 1u);  // the glyph added for 5
    // These are '#' and the two added glyphs; adding one per cell would give five.
    EXPECT_EQ((*s.floating->prepared_font)->glyphs.size(), 3u);
}

TEST_F(PasteTest, BackgroundsAloneNeedNoGlyphsEvenAfterAFontChange) {
    s.clipboard = Clipboard{{background_cell(1), Cell{}}, s.clipboard->font, 2, 1};
    change_font(*Font::create(3, 3));
    // Positions far off the canvas are limited to 4096 either way, as the last two checks show.
    s.paste(10000, -10000);
    ASSERT_TRUE(s.floating);
    EXPECT_FALSE(s.floating->prepared_font);
    EXPECT_TRUE(s.floating->clip.font.same(s.document.font));
    EXPECT_EQ(s.floating->x, 4096);
    EXPECT_EQ(s.floating->y, -4096);
}

TEST_F(PasteTest, APasteThatCannotApplyLeavesTheSessionAsItWas) {
    s.paste(1, 1);
    ASSERT_TRUE(s.floating);
    // A copy of the first block, placed at (1, 1). The failing pastes aim at (5, 5), so the x
    // position alone would betray a block that was replaced.
    const FloatingSelection existing = *s.floating;
    s.left_tool = Tool::Pencil;
    s.text_cursor = TextCursor{2, 2, 2};
    // The tool and the cursor are checked too, because a paste that succeeds changes both; a
    // failing one must stop before either.
    auto unchanged = [&](const char* what) {
        ASSERT_TRUE(s.floating) << what;
        EXPECT_EQ(s.floating->x, existing.x) << what;
        EXPECT_EQ(s.floating->clip.cells, existing.clip.cells) << what;
        EXPECT_EQ(s.left_tool, Tool::Pencil) << what;
        EXPECT_TRUE(s.text_cursor) << what;
    };

    s.document.layers[0].locked = true;
    s.paste(5, 5);
    unchanged("locked layer");
    s.document.layers[0].locked = false;

    const Clipboard copied = *s.clipboard;
    s.clipboard = Clipboard{{Cell{}, Cell{}}, s.document.font, 2, 1};
    s.paste(5, 5);
    unchanged("only empty cells");

    s.clipboard = Clipboard{{glyph_cell(42, 1)}, small_font(), 1, 1};
    s.paste(5, 5);
    unchanged("glyph missing from the clipboard's font");

    // A full font that would need one more glyph.
    Shared<Font> full = *Font::create(1, 1);
    // The font is filled by hand, so both containers must agree: the map gives a glyph's index,
    // which is the vector's size just before the glyph is appended.
    Font& f = full.make_mut();
    for (GlyphId id = 0; id < max_font_glyphs; ++id) {
        f.id_map.emplace(id, f.glyphs.size());
        f.glyphs.push_back(Glyph{id, std::nullopt, Shared<Bitmap>(Bitmap{0})});
    }
    // The block is taken off while the font changes and put back afterwards, so the paste meets
    // the same state as in the other cases.
    s.floating.reset();
    change_font(full);
    // Shrunk to one pixel, the characterless glyph matches a drawing of 0, but 'a' has no match
    // and needs the one glyph that no longer fits.
    s.clipboard = copied;
    s.floating = existing;
    s.paste(5, 5);
    unchanged("no room for another glyph");
}

TEST_F(PasteTest, CancellingOrStampingOffTheCanvasAddsNoGlyph) {
    s.apply_edit(SetGlyphPixels{1, {{1, 1}}});
    const Document edited = s.document.clone();
    s.paste(0, 0);
    ASSERT_TRUE(s.floating->prepared_font);
    // Deselecting drops a pasted block without stamping it, and the prepared font goes with it.
    s.deselect();
    EXPECT_TRUE(untouched(s.document, edited));

    // Column 20, row 20 is outside the 8 x 6 canvas, so the stamp has no cell to write and must
    // not add the glyph or a step either.
    s.paste(20, 20);
    ASSERT_TRUE(s.floating->prepared_font);
    s.stamp_floating();
    EXPECT_TRUE(untouched(s.document, edited));
    EXPECT_EQ(s.history.undo_steps.size(), 1u);
}

TEST_F(PasteTest, AGroupedEditCarriesOnAndAStrokeEndsWithItsStep) {
    // A grouped edit spans several actions, so a paste has to leave it open, unlike the pointer
    // strokes below.
    s.begin_gesture(GroupedGesture{});
    s.paste(0, 3);
    EXPECT_TRUE(s.gesture && s.gesture->is_grouped());

    s.floating.reset();
    s.begin_gesture(PointerGesture{std::nullopt, 0, 0, 0, 0, PointerButton::Left, false, Tool::Pencil});
    s.record_and_mark(SetCells{{{glyph_cell(3, 1), 7, 5}}, 0, 0});
    s.paste(0, 3);
    EXPECT_FALSE(s.gesture);
    // The stroke's recorded cell must not stay in an open step, or the later stamp could end up in
    // the same undo as the stroke.
    EXPECT_FALSE(s.history.open_step);
    EXPECT_EQ(s.history.undo_steps.size(), 1u);

    s.selection = CellRect{0, 0, 1, 1};
    // A selection drag in progress: its first field is the selection from before the drag, which
    // differs from the current one so that the restored value can be told apart.
    s.gesture = PointerGesture{CellRect{5, 5, 1, 1}, 0, 0, 2, 2, PointerButton::Left, false, Tool::Select};
    s.paste(0, 3);
    EXPECT_FALSE(s.gesture);
    EXPECT_EQ(s.selection, (CellRect{5, 5, 1, 1}));  // the abandoned drag's saved selection
}

}  // namespace
}  // namespace vorlatine
