/*
 * Tests replacing a session's font and editing single glyphs. A replacement merges the incoming
 * font into the current one, so that identifiers used by cells and by the brush stay valid, and
 * then records one step. Glyph strokes run from begin_glyph_stroke through draw_glyph_line to
 * end_glyph_stroke; pixel changes made on the way become one step at the end. While a stroke runs,
 * region_slots collects which canvas cells need redrawing, and the tests empty the slot before a
 * move to see that move alone. The expected region comes from glyph_region, which serves as the
 * reference for the session's remembered one.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/edit_fixture.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_core/session/fonts.hpp"

namespace vorlatine {
namespace {

using testing::glyph_cell;
using testing::small_font;

// A bitmap has one byte per pixel in row order; widening the side before multiplying keeps the
// product out of 32-bit arithmetic.
Bitmap filled(std::uint32_t side, std::uint8_t value) { return Bitmap(std::size_t{side} * side, value); }

// A bitmap whose top-left pixel alone is set, to tell drawings apart.
Bitmap corner(std::uint32_t side) {
    Bitmap b(std::size_t{side} * side, 0);
    b[0] = 1;
    return b;
}

// The small default canvas is enough where positions matter little; the region tests ask for
// larger ones.
Session font_session(Shared<Font> font, std::uint32_t width = 4, std::uint32_t height = 2) {
    return Session::create(*Document::create(width, height, std::move(font)));
}

const Glyph& glyph_of(const Session& s, GlyphId id) {
    const Glyph* g = s.document.font->glyph(id);
    if (!g) ADD_FAILURE() << "no glyph " << id;
    return *g;
}

TEST(FontReplacement, OtherCellSizeKeepsEveryIdentifierTheDrawingUses) {
    // The document: 8 x 8 'A' (10), 'é' (11) and a characterless glyph (12), each drawn somewhere.
    Shared<Font> old_font = *Font::create(8, 8);
    Bitmap e_drawing = filled(8, 0);
    // Index 9 is column 1, row 1 in a drawing 8 pixels wide.
    e_drawing[9] = 1;
    (void)Font::insert_glyph(old_font, 10, U'A', filled(8, 1));
    (void)Font::insert_glyph(old_font, 11, U'é', e_drawing);
    (void)Font::insert_glyph(old_font, 12, std::nullopt, corner(8));
    Session s = font_session(old_font);
    // The cells are written directly, without a step, so the replacement is the one step counted
    // at the end.
    s.document.cels[0].set(0, 0, glyph_cell(10, 1));
    s.document.cels[0].set(1, 0, glyph_cell(11, 1));
    s.document.cels[0].set(2, 1, glyph_cell(12, 1));
    // The brush names a glyph that the new font has no character for, so its identifier has to
    // survive the merge as well.
    s.brush_glyph = 11;

    // The new font: 16 x 16 with its own 'A' (0) and 'B' (1) and a characterless glyph (2).
    Shared<Font> new_font = *Font::create(16, 16);
    (void)Font::insert_glyph(new_font, 0, U'A', corner(16));
    (void)Font::insert_glyph(new_font, 1, U'B', filled(16, 1));
    (void)Font::insert_glyph(new_font, 2, std::nullopt, filled(16, 2));

    ASSERT_TRUE(s.replace_font(new_font));
    const Font& font = *s.document.font;
    EXPECT_EQ(font.cell_width, 16u);
    // The cells themselves are not rewritten by the merge, so an identifier missing from the
    // merged font would leave a cell with nothing to draw.
    for (const Grid& cel : s.document.cels)
        for (const Cell& cell : *cel.cells)
            if (cell.glyph) {
                EXPECT_TRUE(font.contains_glyph(cell.glyph->id)) << cell.glyph->id;
            }
    // Ours first, in our order and with our identifiers, then the unmatched new ones.
    std::vector<std::pair<GlyphId, std::optional<char32_t>>> order;
    // Order matters besides the identifiers. The appended glyphs are numbered from the largest
    // current identifier plus one, here 12 + 1 = 13 for 'B' and then 14.
    for (const Glyph& g : font.glyphs) order.emplace_back(g.id, g.character);
    EXPECT_EQ(order, (decltype(order){{10, U'A'}, {11, U'é'}, {12, std::nullopt}, {13, U'B'}, {14, std::nullopt}}));
    EXPECT_EQ(*glyph_of(s, 10).bitmap, corner(16));                           // the new font's 'A'
    // The new font has no 'é', so the old drawing stays and is brought from 8 x 8 to the new 16 x
    // 16 cell.
    EXPECT_EQ(*glyph_of(s, 11).bitmap, old_font->scaled_bitmap(11, 16, 16));  // kept, scaled
    EXPECT_EQ(*glyph_of(s, 12).bitmap, old_font->scaled_bitmap(12, 16, 16));
    // The new font called this glyph 1; incoming identifiers are not kept for appended glyphs.
    EXPECT_EQ(*glyph_of(s, 13).bitmap, filled(16, 1));
    EXPECT_EQ(s.brush_glyph, GlyphId{11});

    ASSERT_EQ(s.history.undo_steps.size(), 1u);
    s.undo();
    // The comparison is by contents, so undo has to restore the old cell size, drawings, order and
    // identifiers together.
    EXPECT_TRUE(Font::eq(*s.document.font, *old_font));
}

TEST(FontReplacement, CharacterlessDrawingsMatchOnceEachFromTheBack) {
    Shared<Font> current = *Font::create(2, 2);
    (void)Font::insert_glyph(current, 5, std::nullopt, {1, 0, 0, 1});
    Shared<Font> incoming = *Font::create(2, 2);
    (void)Font::insert_glyph(incoming, 0, std::nullopt, {1, 0, 0, 1});
    (void)Font::insert_glyph(incoming, 1, U'x', {1, 1, 1, 1});
    (void)Font::insert_glyph(incoming, 2, std::nullopt, {1, 0, 0, 1});
    // merged_font is called directly, without a session, to look at the order of the result. Index
    // 0 is the current font's glyph 5; the incoming leftovers follow.
    const auto merged = merged_font(*current, *incoming);
    ASSERT_TRUE(merged);
    // Glyph 2, the later of the two equal drawings, counts as matched, so glyph 0
    // comes before 'x' among the appended ones.
    ASSERT_EQ((*merged)->glyphs.size(), 3u);
    // Equal drawings do not collapse into one: one incoming copy pairs with glyph 5 and the other
    // remains as a glyph of its own.
    EXPECT_EQ((*merged)->glyphs[1].character, std::nullopt);
    EXPECT_EQ(*(*merged)->glyphs[1].bitmap, (Bitmap{1, 0, 0, 1}));
    EXPECT_EQ((*merged)->glyphs[2].character, std::optional<char32_t>{U'x'});
}

TEST(FontReplacement, AGlyphWithACharacterTheNewFontLacksUsesUpNoCharacterlessDrawing) {
    // Our 'é' keeps its drawing; the new font's characterless glyph drawn the same way is still appended.
    Shared<Font> current = *Font::create(2, 2);
    (void)Font::insert_glyph(current, 5, U'é', {0, 1, 1, 0});
    Shared<Font> incoming = *Font::create(2, 2);
    (void)Font::insert_glyph(incoming, 0, std::nullopt, {0, 1, 1, 0});
    const auto merged = merged_font(*current, *incoming);
    ASSERT_TRUE(merged);
    ASSERT_EQ((*merged)->glyphs.size(), 2u);
    EXPECT_EQ((*merged)->glyphs[0].character, std::optional<char32_t>{U'é'});
    // The identifier 6 is the current 5 plus one; the incoming glyph was 0.
    EXPECT_EQ((*merged)->glyphs[1].id, GlyphId{6});
    EXPECT_EQ((*merged)->glyphs[1].character, std::nullopt);
    EXPECT_EQ(*(*merged)->glyphs[1].bitmap, (Bitmap{0, 1, 1, 0}));
}

TEST(FontReplacement, EqualFontMakesNoStepButSettles) {
    Session s = font_session(small_font());
    // A floating block that was pasted rather than lifted. The empty history afterwards shows that
    // settling let it go without stamping it.
    s.floating = FloatingSelection{Clipboard{{glyph_cell(1, 1)}, s.document.font, 1, 1}, 0, 0, std::nullopt, false, {}};
    // Copying the Font value makes a separate object with equal contents, so identity alone cannot
    // reveal that nothing changes.
    Shared<Font> copy{Font(*s.document.font)};
    ASSERT_TRUE(s.replace_font(copy));
    EXPECT_TRUE(s.history.undo_steps.empty());
    EXPECT_FALSE(s.floating);
    // The session keeps its own font object and does not adopt the equal one.
    EXPECT_FALSE(s.document.font.same(copy));
}

TEST(FontReplacement, FailureChangesNothing) {
    Session s = font_session(small_font());
    // The open palette edit is a probe: it would be settled by a replacement that goes ahead, so
    // finding it still open shows that the font was checked first.
    s.begin_palette_edit(0);
    Shared<Font> bad = s.document.font;
    // make_mut separates this font from the session's before writing. Without that, the bad width
    // would show up in the document itself.
    bad.make_mut().cell_width = 0;
    const auto result = s.replace_font(bad);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, FontError::BadCellSize);
    EXPECT_TRUE(s.palette_edit);
    EXPECT_EQ(s.document.font->cell_width, 2u);
}

TEST(GlyphEdits, AddBlankGlyphChecksTheCharacter) {
    Session s = font_session(small_font());
    struct Case {
        std::optional<char32_t> character;
        std::optional<FontError::Kind> error;
    };
    // The cases share one session, so glyphs added earlier remain in the font, and the counts are
    // taken afresh for each case.
    for (const Case k : {Case{U'\n', FontError::UnusableCharacter}, Case{U'a', FontError::CharacterTaken},
                         Case{U'z', std::nullopt}, Case{std::nullopt, std::nullopt}}) {
        const std::size_t glyphs = s.document.font->glyphs.size();
        const std::size_t steps = s.history.undo_steps.size();
        const auto added = s.add_blank_glyph(k.character);
        if (k.error) {
            ASSERT_FALSE(added);
            EXPECT_EQ(added.error().kind, *k.error);
            // Both failing cases have a character, so reading it here is valid.
            EXPECT_EQ(added.error().character, *k.character);
            EXPECT_EQ(s.document.font->glyphs.size(), glyphs);
            EXPECT_EQ(s.history.undo_steps.size(), steps);
        } else {
            ASSERT_TRUE(added);
            const Glyph& last = s.document.font->glyphs.back();
            EXPECT_EQ(last.id, *added);
            EXPECT_EQ(last.character, k.character);
            // Four zero bytes are a blank drawing in the 2 x 2 cell.
            EXPECT_EQ(*last.bitmap, Bitmap(4, 0));
            EXPECT_EQ(s.history.undo_steps.size(), steps + 1);
        }
    }
}

TEST(GlyphEdits, DuplicateCopiesTheDrawingWithoutTheCharacter) {
    Session s = font_session(small_font());
    const Font before = *s.document.font;
    const auto copy = s.duplicate_glyph(1);
    ASSERT_TRUE(copy);
    // The largest identifier in the small font is 3, so the copy gets 4.
    EXPECT_EQ(*copy, 4u);
    const Glyph& last = s.document.font->glyphs.back();
    EXPECT_EQ(last.id, 4u);
    EXPECT_EQ(last.character, std::nullopt);
    EXPECT_EQ(*last.bitmap, (Bitmap{1, 0, 0, 1}));
    // Since the copy has no character, looking up 'a' still leads to the original.
    EXPECT_EQ(s.document.font->glyph_for_character(U'a')->id, 1u);
    // The error carries the identifier asked for. The failed call must add no step, or the undo
    // below would not remove the copy.
    EXPECT_EQ(s.duplicate_glyph(99).error(), (FontError{FontError::UnknownGlyph, 99}));
    s.undo();
    EXPECT_TRUE(Font::eq(*s.document.font, before));
}

TEST(GlyphEdits, StrokeRecordsChangedPixelsOnceAsOneStep) {
    Shared<Font> font = *Font::create(4, 1);
    (void)Font::insert_glyph(font, 7, U'q', Bitmap(4, 0));
    Session s = font_session(font);
    s.document.cels[0].set(1, 1, glyph_cell(7, 1));
    // One emptied slot is there to collect the region that the stroke reports.
    s.region_slots = {ChangedRegion::empty()};
    // Starting the stroke already paints pixel (0, 0); the line to column 3 adds the other three.
    ASSERT_TRUE(s.begin_glyph_stroke(7, 0, 0, 1));
    s.draw_glyph_line(7, 0, 0, 3, 0, 1);
    s.draw_glyph_line(7, 3, 0, 0, 0, 1);  // back over drawn pixels: nothing more
    s.end_glyph_stroke();
    EXPECT_EQ(*glyph_of(s, 7).bitmap, Bitmap(4, 1));
    EXPECT_EQ(s.region_slots[0], ChangedRegion::rect(1, 1, 1, 1));  // where the glyph is drawn
    ASSERT_EQ(s.history.undo_steps.size(), 1u);
    std::size_t pixels = 0;
    // std::get throws for another kind of op, so the sum also proves that the step holds pixel
    // changes alone.
    for (const Op& op : s.history.undo_steps.back().ops) pixels += std::get<SetGlyphPixels>(op).pixels.size();
    // The total is 1 + 3 + 0: the start, the line out, and the line back over pixels that already
    // hold the value.
    EXPECT_EQ(pixels, 4u);
    s.undo();
    EXPECT_EQ(*glyph_of(s, 7).bitmap, Bitmap(4, 0));
}

// A stroke keeps the region of its glyph's cells between moves; each move
// must still report what a fresh scan finds, also after cells changed while
// the stroke went on, and the stroke's end lets go of the cels.
TEST(GlyphEdits, EveryMoveReportsTheRegionAFreshScanFinds) {
    Shared<Font> font = *Font::create(4, 1);
    (void)Font::insert_glyph(font, 7, U'q', Bitmap(4, 0));
    Session s = font_session(font, 64, 64);
    s.document.cels[0].set(1, 1, glyph_cell(7, 1));
    // Each call paints one new pixel, from x - 1 to x. It must be new, because a move that changes
    // no pixel reports no region.
    auto move = [&](std::int32_t x) {
        s.region_slots = {ChangedRegion::empty()};
        s.draw_glyph_line(7, x - 1, 0, x, 0, 1);
        return s.region_slots[0];
    };
    ASSERT_TRUE(s.begin_glyph_stroke(7, 0, 0, 1));
    EXPECT_EQ(move(1), ChangedRegion::rect(1, 1, 1, 1));
    s.record_and_mark(SetCells{{{glyph_cell(7, 1), 40, 40}}, 0, 0});  // does not end the stroke
    ASSERT_TRUE(s.gesture && s.gesture->glyph_stroke());
    EXPECT_EQ(move(2), s.document.glyph_region(7));
    // This guards the comparison above: if the fresh scan also missed the cell at (40, 40), the
    // two could agree on the old region and prove nothing.
    EXPECT_NE(s.document.glyph_region(7), ChangedRegion::rect(1, 1, 1, 1));
    EXPECT_EQ(move(3), s.document.glyph_region(7));
    s.end_glyph_stroke();
    // A reference kept after the stroke would make the next write to the cel copy all its cells.
    EXPECT_TRUE(s.document.cels[0].cells.is_unique());
}

// The session keeps its glyph index through every kind of edit and its undo;
// each stroke's pixel op must report what a fresh scan finds.
TEST(GlyphEdits, StrokesReportTheFreshRegionAfterAnyEditsUndoneOrRedone) {
    // The fixed seed makes the generator give the same numbers on every run.
    std::mt19937 rng(3);
    // Gives 0 to n - 1, so n must not be zero.
    const auto below = [&](std::uint32_t n) { return std::int32_t(rng() % n); };
    Session s = font_session(small_font(), 90, 70);
    for (int step = 0; step < 150; ++step) {
        // Resizes and their undo change the canvas between steps, so the bounds for random
        // positions are read again each time.
        const std::uint32_t w = s.document.width, h = s.document.height;
        // The small font has the identifiers 0 to 3, so the brush names a known glyph whatever
        // number comes up.
        s.brush_glyph = GlyphId(below(4));
        switch (below(9)) {
            case 0:
            case 1: {
                s.left_tool = Tool::Pencil;
                s.pointer_pressed(PointerButton::Left, below(w), below(h));
                s.pointer_dragged(below(w), below(h));
                s.pointer_released(PointerButton::Left, 0, 0);
                break;
            }
            case 2:
                s.left_tool = Tool::Fill;
                s.fill_scope = FillScope{below(2) == 0, below(2) == 0};
                s.pointer_pressed(PointerButton::Left, below(w), below(h));
                s.pointer_released(PointerButton::Left, 0, 0);
                break;
            case 3:
                // Half the time a frame is added; otherwise one is deleted, but not the last one
                // left.
                if (below(2) == 0)
                    s.insert_frame(below(2) == 0);
                else if (s.document.frames.size() > 1)
                    s.delete_frame();
                break;
            case 4:
                // One time in three the canvas becomes 40 to 99 wide and 30 to 79 high, so cells
                // with glyphs may be cropped off and later brought back by undo.
                if (below(3) == 0)
                    (void)s.apply_canvas_settings(40 + below(60), 30 + below(50), 1, 1, CellShape::Native);
                break;
            case 5:
                s.undo();
                break;
            case 6:
                s.redo();
                break;
            case 7:
                // This write goes past the session and its history, so the glyph index has to
                // notice the changed cel without being told.
                s.document.cels[std::size_t(below(std::uint32_t(s.document.cels.size())))].set(below(w), below(h),
                                                                                               glyph_cell(1, 0));
                break;
            default: {
                const GlyphId glyph = GlyphId(below(4));
                // The opposite of the first pixel's value makes the start of the stroke a real
                // change, which is needed for it to report a region.
                const std::uint8_t value = (*s.document.font->glyph(glyph)->bitmap)[0] == 0 ? 1 : 0;
                s.region_slots = {ChangedRegion::empty()};
                ASSERT_TRUE(s.begin_glyph_stroke(glyph, 0, 0, value));
                EXPECT_EQ(s.region_slots[0], s.document.glyph_region(glyph)) << "step " << step;
                s.region_slots = {ChangedRegion::empty()};
                // Pixel 0 already holds the value by now, so pixel 1 is the one pixel this line
                // can change.
                s.draw_glyph_line(glyph, 0, 0, 1, 0, value);
                // Read before the stroke ends, so that it holds what the line reported and nothing
                // from the ending.
                const ChangedRegion moved = s.region_slots[0];
                s.end_glyph_stroke();
                // Empty when the second pixel already held the value.
                if (!moved.is_empty()) {
                    EXPECT_EQ(moved, s.document.glyph_region(glyph)) << "step " << step;
                }
                break;
            }
        }
    }
}

TEST(GlyphEdits, StrokeStartsOnlyOnAPixelOfAKnownGlyph) {
    Session s = font_session(small_font());
    // Valid positions in the 2 x 2 cell are 0 and 1 on each axis; the pairs go one step out on
    // each of the four sides.
    for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) EXPECT_FALSE(s.begin_glyph_stroke(1, x, y, 1));
    EXPECT_FALSE(s.begin_glyph_stroke(42, 0, 0, 1));
    EXPECT_FALSE(s.gesture);
    // A line far outside the cell, with ends at the extremes, draws only what crosses it.
    ASSERT_TRUE(s.begin_glyph_stroke(2, 0, 0, 1));
    // The ends are 4294967295 pixels apart, which does not fit in 32 signed bits and is far too
    // long to walk, so the line has to be cut to the cell first.
    s.draw_glyph_line(2, INT32_MIN, 1, INT32_MAX, 1, 1);
    s.end_glyph_stroke();
    // The drawing starts as (0, 1, 1, 0); the start sets pixel 0 and the line fills the lower row.
    EXPECT_EQ(*glyph_of(s, 2).bitmap, (Bitmap{1, 1, 1, 1}));
    EXPECT_EQ(s.history.undo_steps.size(), 1u);
}

}  // namespace
}  // namespace vorlatine
