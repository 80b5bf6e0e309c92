/*
 * Types and pastes through the text cursor of a session and checks where glyphs land, how the
 * cursor moves and how many undo steps result. A click with the Text tool sets the cursor, whose
 * third value is the column that line breaks return to. From there type_char records a step for
 * each character it writes, and type_text one for the whole paste. The cursor may run on past the
 * right edge, where nothing is written.
 */
#include <gtest/gtest.h>

#include "core/edit_fixture.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {
namespace {

using testing::documents_equal;
using testing::full_cell;
using testing::glyph_cell;

// Glyphs 1 to 4 stand for a, b, c, d; glyph 0 for '#'.
Session text_session(std::uint32_t width = 10, std::uint32_t height = 5) {
    Shared<Font> font = *Font::create(1, 1);
    (void)Font::insert_glyph(font, 0, U'#', {1});
    // The ids follow the letters, so 'a' gets 1 and 'd' gets 4. Any other letter is missing from
    // the font.
    for (char32_t c = U'a'; c <= U'd'; ++c) (void)Font::insert_glyph(font, GlyphId(c - U'a' + 1), c, {1});
    Session s = Session::create(*Document::create(width, height, std::move(font)));
    s.glyph_color = 5;
    s.left_tool = Tool::Text;
    return s;
}

void place_cursor(Session& s, std::int32_t x, std::int32_t y) {
    s.pointer_pressed(PointerButton::Left, x, y);
    s.pointer_released(PointerButton::Left, x, y);
}

// The position must be inside the cel: the casts would turn a negative coordinate into a huge one.
std::optional<GlyphId> glyph_at(const Session& s, std::int32_t x, std::int32_t y) {
    const Cell& cell = s.current_cel()->at(std::uint32_t(x), std::uint32_t(y));
    return cell.glyph ? std::optional(cell.glyph->id) : std::nullopt;
}

TEST(TextEntry, PastedTextBreaksLinesBackToTheClickAsOneStep) {
    Session s = text_session();
    place_cursor(s, 5, 2);
    // The carriage return and newline pair is one break, so "cd" starts at column 5 of row 3 and
    // the cursor ends at column 7.
    s.type_text("ab\r\ncd");
    EXPECT_EQ(glyph_at(s, 5, 2), GlyphId{1});
    EXPECT_EQ(glyph_at(s, 6, 2), GlyphId{2});
    EXPECT_EQ(glyph_at(s, 5, 3), GlyphId{3});
    EXPECT_EQ(glyph_at(s, 6, 3), GlyphId{4});
    EXPECT_EQ(s.text_cursor, (TextCursor{7, 3, 5}));
    EXPECT_EQ(s.history.undo_steps.size(), 1u);
    s.undo();
    for (std::int32_t x : {5, 6})
        for (std::int32_t y : {2, 3}) EXPECT_FALSE(glyph_at(s, x, y));
}

TEST(TextEntry, TypedCharactersAreOneStepEach) {
    Session s = text_session();
    place_cursor(s, 0, 0);
    // The loop over the literal also yields its terminating zero, which must not be typed.
    for (char32_t c : U"abcd")
        if (c) s.type_char(c);
    EXPECT_EQ(s.history.undo_steps.size(), 4u);
    EXPECT_EQ(s.current_cel()->at(0, 0), glyph_cell(1, 5));
}

TEST(TextEntry, LineBreakForms) {
    struct Case {
        const char* text;
        TextCursor cursor;
    };
    // From (2, 0), "a\rb" writes a, breaks to (2, 1) and ends after b at column 3. Only a return
    // directly followed by a newline counts as one break; "\n\r" is two and ends on row 2.
    const Case cases[] = {
        {"a\rb", {3, 1, 2}}, {"a\nb", {3, 1, 2}}, {"a\r\rb", {3, 2, 2}}, {"a\n\rb", {3, 2, 2}}, {"\r\n\r\n", {2, 2, 2}},
    };
    for (const Case& k : cases) {
        Session s = text_session();
        place_cursor(s, 2, 0);
        s.type_text(k.text);
        EXPECT_EQ(s.text_cursor, k.cursor) << k.text;
    }
}

TEST(TextEntry, MissingCharactersAndIllFormedBytesAreSkipped) {
    Session s = text_session();
    place_cursor(s, 1, 1);
    s.type_char(U'z');
    EXPECT_EQ(s.text_cursor, (TextCursor{1, 1, 1}));
    // The literal is split because b is a hex digit and would join the \xc3 escape. That lead byte
    // has no continuation, so it is skipped without taking the b after it.
    s.type_text(
        "a\xff\xc3"
        "b\xe2\x82");
    EXPECT_EQ(glyph_at(s, 1, 1), GlyphId{1});
    EXPECT_EQ(glyph_at(s, 2, 1), GlyphId{2});
    EXPECT_EQ(s.text_cursor, (TextCursor{3, 1, 1}));
}

TEST(TextEntry, TypingPastTheEdgeMovesOnWithoutWriting) {
    Session s = text_session(3, 1);
    place_cursor(s, 2, 0);
    // Only a fits, at column 2; b and c just move the cursor, to 5.
    s.type_text("abc");
    EXPECT_EQ(glyph_at(s, 2, 0), GlyphId{1});
    EXPECT_EQ(s.text_cursor->column, 5);
    EXPECT_EQ(s.history.undo_steps.size(), 1u);
    s.move_text_cursor(1, 0);
    EXPECT_EQ(s.text_cursor->column, 3);  // pulled back to the width
    // The column may equal the width but the row must be on the canvas, so both end at 0 here. The
    // line start stays at 2.
    s.move_text_cursor(INT32_MIN, INT32_MAX);
    EXPECT_EQ(s.text_cursor, (TextCursor{0, 0, 2}));
}

TEST(TextEntry, LockedLayerRefusesPastingButTypingMovesTheCursor) {
    Session s = text_session();
    place_cursor(s, 0, 0);
    s.document.layers[0].locked = true;
    // A refused paste leaves the cursor where it was, while a single typed character still moves
    // it on.
    s.type_text("ab");
    EXPECT_EQ(s.text_cursor->column, 0);
    s.type_char(U'a');
    EXPECT_EQ(s.text_cursor->column, 1);
    EXPECT_FALSE(glyph_at(s, 0, 0));
    EXPECT_TRUE(s.history.undo_steps.empty());
}

TEST(TextEntry, PasteNeedsTheTextTool) {
    Session s = text_session();
    place_cursor(s, 0, 0);
    s.left_tool = Tool::Pencil;  // as if set directly, keeping the cursor
    s.type_text("a");
    EXPECT_FALSE(glyph_at(s, 0, 0));
}

TEST(TextEntry, BackspaceErasesLeftOfTheCursor) {
    Session s = text_session();
    s.document.cels[0].set(3, 0, full_cell(1, 2, 3));
    place_cursor(s, 4, 0);
    s.writes = Writes{false, true, false};
    s.text_backspace();  // colour alone erases nothing and says so
    EXPECT_EQ(s.current_cel()->at(3, 0), full_cell(1, 2, 3));
    EXPECT_TRUE(s.erase_hint);
    EXPECT_EQ(s.text_cursor->column, 3);
    s.writes = Writes{true, false, false};
    s.text_cursor->column = 4;
    s.text_backspace();
    // Removing the glyph takes its colour along and keeps the background, which is not among the
    // enabled writes.
    EXPECT_EQ(s.current_cel()->at(3, 0), (Cell{std::nullopt, 3}));
    EXPECT_FALSE(s.erase_hint);
    s.text_cursor->column = 0;
    const Document before = s.document.clone();
    s.text_backspace();
    EXPECT_EQ(s.text_cursor->column, 0);
    EXPECT_TRUE(documents_equal(s.document, before));
}

TEST(TextEntry, EndGoesPastTheLastFilledCellOrToTheLineStart) {
    Session s = text_session(6, 3);
    s.document.cels[0].set(5, 0, glyph_cell(1, 1));
    s.document.cels[0].set(2, 1, Cell{std::nullopt, 4});
    struct Case {
        std::int32_t row;
        std::int32_t column;
    };
    // Row 0 is filled up to its last column, giving 6. In row 1 a background alone counts as
    // filled, giving 3. Row 2 is empty, so the cursor goes to the line start at 1.
    for (const Case k : {Case{0, 6}, Case{1, 3}, Case{2, 1}}) {
        place_cursor(s, 1, k.row);
        s.text_cursor->column = 4;
        s.text_cursor_to_line_end();
        EXPECT_EQ(s.text_cursor->column, k.column) << "row " << k.row;
    }
    s.text_cursor->row = 7;  // a row outside the cel
    s.text_cursor_to_line_end();
    EXPECT_EQ(s.text_cursor->column, 1);
}

TEST(TextEntry, ClickOutsideTheCanvasRemovesTheCursor) {
    Session s = text_session(4, 4);
    place_cursor(s, 1, 1);
    ASSERT_TRUE(s.text_cursor);
    // Column 4 is the first one past a canvas four wide.
    place_cursor(s, 4, 1);
    EXPECT_FALSE(s.text_cursor);
    s.type_char(U'a');  // nothing without a cursor
    EXPECT_TRUE(s.history.undo_steps.empty());
}

}  // namespace
}  // namespace vorlatine
