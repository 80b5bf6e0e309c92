// Keyboard and clipboard routing of the editor's frame, through the headless
// GUI: what typing takes, what falls through to the shortcuts, the Escape
// guards, and the clipboard events that run exactly once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/headless_editor.hpp"
#include "vorlatine_app/editor/editor.hpp"

namespace vorlatine {
namespace {

using testing::ctrl;
using testing::HeadlessEditor;
using testing::key_press;

// A glyph of the font for a character.
GlyphId glyph_of(const Session& session, char32_t c) { return session.document.font->glyph_for_character(c)->id; }

// An absent cell and a cell without a glyph both give nullopt, so EXPECT_FALSE on the result means
// "nothing drawn here" in either case.
std::optional<GlyphId> glyph_at(const Session& session, std::int32_t x, std::int32_t y) {
    const Cell* cell = session.current_cel()->get(x, y);
    return cell != nullptr && cell->glyph ? std::optional(cell->glyph->id) : std::nullopt;
}

// Press and release on the same cell make one complete stroke, which is one undo step. The left
// tool stays on Pencil afterwards, so a test that needs another tool has to choose it after
// drawing.
void draw_at(Session& session, std::int32_t x, std::int32_t y) {
    session.set_left_tool(Tool::Pencil);
    session.pointer_pressed(PointerButton::Left, x, y);
    session.pointer_released(PointerButton::Left, x, y);
}

// The third member of TextCursor is the column where the line started. It begins equal to x, stays
// put while typing moves the cursor, and is where Enter and Home return to.
void place_text_cursor(Session& session, std::int32_t x, std::int32_t y) {
    session.set_left_tool(Tool::Text);
    session.text_cursor = TextCursor{x, y, x};
}

// A clipboard of one 'A' cell.
void clip_letter(Session& session) {
    // The glyph id is looked up in the session's own font, and that same font goes into the
    // clipboard with the cells, so the id and the font agree. The last two members are the width
    // and height, 1 by 1.
    Cell cell;
    cell.glyph = CellGlyph{glyph_of(session, U'A'), 0};
    session.clipboard = Clipboard{{cell}, session.document.font, 1, 1};
}

// One row of the table: setup prepares a fresh editor, events are all delivered in a single frame,
// and check looks at the state after that frame.
struct RoutingCase {
    const char* what;
    std::function<void(Editor&)> setup;
    InputEvents events;
    std::function<void(const Editor&)> check;
};

TEST(EditorKeyboard, RoutingTable) {
    const std::vector<RoutingCase> cases = {
        {"typing: B types nothing by key and Pencil does not fire",
         [](Editor& e) { place_text_cursor(e.document.session, 2, 1); },
         {key_press(Key::B)},
         [](const Editor& e) {
             // B is the shortcut for Pencil, so a tool still on Text shows that the key was held
             // back. The cursor has not moved either, because a key press alone carries no
             // character.
             EXPECT_EQ(e.document.session.left_tool, Tool::Text);
             EXPECT_FALSE(glyph_at(e.document.session, 2, 1));
             EXPECT_EQ(e.document.session.text_cursor, (TextCursor{2, 1, 2}));
         }},
        {"typing: the character comes as text",
         [](Editor& e) { place_text_cursor(e.document.session, 2, 1); },
         {key_press(Key::B), TextEvent{"B"}},
         [](const Editor& e) {
             EXPECT_EQ(glyph_at(e.document.session, 2, 1), glyph_of(e.document.session, U'B'));
             // The column went from 2 to 3 while the line start stayed at 2.
             EXPECT_EQ(e.document.session.text_cursor, (TextCursor{3, 1, 2}));
         }},
        {"text without a cursor is ignored",
         [](Editor& e) { e.document.session.set_left_tool(Tool::Text); },
         {TextEvent{"B"}},
         [](const Editor& e) { EXPECT_FALSE(glyph_at(e.document.session, 0, 0)); }},
        {"typing: Ctrl+Z still undoes",
         [](Editor& e) {
             // The stroke is made before the text cursor is placed, and away from it, so that the
             // undo has a step to take back and its effect at (4, 4) cannot be mistaken for
             // typing.
             draw_at(e.document.session, 4, 4);
             place_text_cursor(e.document.session, 0, 0);
         },
         {key_press(Key::Z, ctrl())},
         [](const Editor& e) {
             EXPECT_FALSE(glyph_at(e.document.session, 4, 4));
             EXPECT_EQ(e.document.session.left_tool, Tool::Text);
         }},
        {"typing: Enter goes to the line start one row down, Home to the line start",
         [](Editor& e) {
             place_text_cursor(e.document.session, 3, 1);
             // Moving the column to 6 while the line start stays 3 separates the two values.
             // Otherwise an Enter that kept the current column would pass as well.
             e.document.session.text_cursor->column = 6;
         },
         {key_press(Key::Enter), key_press(Key::ArrowRight), key_press(Key::ArrowRight), key_press(Key::ArrowDown),
          key_press(Key::Home)},
         [](const Editor& e) {
             // From column 6, row 1: Enter gives (3, 2), two arrows right give (5, 2), arrow down
             // gives (5, 3), and Home returns to column 3 on row 3.
             EXPECT_EQ(e.document.session.text_cursor, (TextCursor{3, 3, 3}));
         }},
        {"typing: Escape removes the cursor",
         [](Editor& e) { place_text_cursor(e.document.session, 1, 1); },
         {key_press(Key::Escape)},
         [](const Editor& e) { EXPECT_FALSE(e.document.session.text_cursor); }},
        {"Text tool without a cursor: arrows move nothing and B falls through to Pencil",
         [](Editor& e) { e.document.session.set_left_tool(Tool::Text); },
         {key_press(Key::ArrowRight), key_press(Key::B)},
         [](const Editor& e) {
             // The arrows must not create a cursor. As nothing is being typed, B then reaches the
             // shortcuts, unlike in the first case.
             EXPECT_FALSE(e.document.session.text_cursor);
             EXPECT_EQ(e.document.session.left_tool, Tool::Pencil);
         }},
        {"Enter stamps a floating selection even while typing",
         [](Editor& e) {
             clip_letter(e.document.session);
             e.document.session.paste(5, 2);
             // The fields are assigned directly rather than through set_left_tool, so the state
             // under test, a floating selection together with a text cursor, does not depend on
             // what a change of tool does to the floating cells.
             e.document.session.left_tool = Tool::Text;
             e.document.session.text_cursor = TextCursor{0, 0, 0};
         },
         {key_press(Key::Enter)},
         [](const Editor& e) {
             EXPECT_FALSE(e.document.session.floating);
             EXPECT_EQ(glyph_at(e.document.session, 5, 2), glyph_of(e.document.session, U'A'));
             // Enter was used up by the stamp. Had it also reached the typing, the cursor would be
             // on row 1.
             EXPECT_EQ(e.document.session.text_cursor, (TextCursor{0, 0, 0}));
         }},
        {"Selection tool: arrows nudge the floating selection",
         [](Editor& e) {
             clip_letter(e.document.session);
             e.document.session.paste(5, 2);
         },
         {key_press(Key::ArrowLeft), key_press(Key::ArrowUp)},
         [](const Editor& e) {
             // A failed ASSERT returns from this lambda only. That is enough to keep the next
             // lines from reading an empty optional, and the table goes on with its next case.
             ASSERT_TRUE(e.document.session.floating);
             // Pasted at (5, 2), then one cell left and one up gives (4, 1).
             EXPECT_EQ(e.document.session.floating->x, 4);
             EXPECT_EQ(e.document.session.floating->y, 1);
         }},
        {"Escape abandons a floating selection first",
         [](Editor& e) {
             clip_letter(e.document.session);
             e.document.session.paste(5, 2);
             // A selection is set as well, so that Escape has two things it could act on and has
             // to choose the floating cells.
             e.document.session.selection = CellRect{0, 0, 2, 2};
         },
         {key_press(Key::Escape)},
         [](const Editor& e) {
             EXPECT_FALSE(e.document.session.floating);
             // An empty cell here tells abandoning from stamping, since both leave nothing
             // floating.
             EXPECT_FALSE(glyph_at(e.document.session, 5, 2));
         }},
        {"Escape without anything to abandon deselects",
         [](Editor& e) {
             e.document.session.selection = CellRect{0, 0, 2, 2};
         },
         {key_press(Key::Escape)},
         [](const Editor& e) { EXPECT_FALSE(e.document.session.selection); }},
        {"Ctrl+V pastes the session's clipboard at the hovered cell, not the system text",
         [](Editor& e) {
             clip_letter(e.document.session);
             // The paste position comes from the hovered cell. No pointer moves in this test, so
             // the cell is set by hand.
             e.document.canvas_view.hovered_cell = HoveredCell{7, 3};
         },
         {PasteEvent{"xyz"}},
         [](const Editor& e) {
             ASSERT_TRUE(e.document.session.floating);
             EXPECT_EQ(e.document.session.floating->x, 7);
             EXPECT_EQ(e.document.session.floating->y, 3);
             // A width of 1 is the single 'A' cell. The system text "xyz" would have been three
             // characters long.
             EXPECT_EQ(e.document.session.floating->clip.width, 1u);
         }},
        {"Ctrl+V while typing types the system text as one step",
         [](Editor& e) {
             // The session's clipboard is filled on purpose: while typing, the system text must
             // win over it, the reverse of the case above.
             clip_letter(e.document.session);
             place_text_cursor(e.document.session, 1, 1);
         },
         {PasteEvent{"xy"}},
         [](const Editor& e) {
             EXPECT_FALSE(e.document.session.floating);
             EXPECT_EQ(glyph_at(e.document.session, 1, 1), glyph_of(e.document.session, U'x'));
             EXPECT_EQ(glyph_at(e.document.session, 2, 1), glyph_of(e.document.session, U'y'));
             // Two characters were typed but only one undo step exists, so a single undo removes
             // the whole paste.
             EXPECT_EQ(e.document.session.history.undo_steps.size(), 1u);
         }},
        {"no key reaches the editor while a dialog is open",
         [](Editor& e) { e.open_modal(Modal::Message{"busy"}); },
         {key_press(Key::L)},
         [](const Editor& e) { EXPECT_EQ(e.document.session.left_tool, Tool::Pencil); }},
        {"no key reaches the editor while the New glyph window is open",
         [](Editor& e) { e.new_glyph.open = true; },
         {key_press(Key::L)},
         [](const Editor& e) { EXPECT_EQ(e.document.session.left_tool, Tool::Pencil); }},
        {"releases are ignored",
         [](Editor&) {},
         {KeyEvent{Key::L, false, false, {}}},
         [](const Editor& e) { EXPECT_EQ(e.document.session.left_tool, Tool::Pencil); }},
        {"repeats count as presses",
         [](Editor&) {},
         {KeyEvent{Key::L, true, true, {}}},
         [](const Editor& e) { EXPECT_EQ(e.document.session.left_tool, Tool::Line); }},
    };
    // Several cases expect the tool to stay on Pencil after L. They mean something only because
    // the last case shows that L does select Line when nothing holds it back.
    for (const RoutingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own editor, so no tool, cursor or undo step carries over from the one
        // before.
        HeadlessEditor run;
        c.setup(run.editor);
        run.frame(c.events);
        c.check(run.editor);
    }
}

// Each guard puts the editor into one state in which Escape belongs to something other than the
// canvas.
struct GuardCase {
    const char* what;
    std::function<void(Editor&)> guard;
};

TEST(EditorKeyboard, EscapeUnderEachGuardDoesNothing) {
    const std::vector<GuardCase> guards = {
        {"palette edit",
         [](Editor& e) {
             e.document.session.palette_edit = PaletteEdit{1, Rgb{1, 2, 3}};
         }},
        {"canvas size form", [](Editor& e) { e.workspace.canvas_size_form.open = true; }},
        {"border drag", [](Editor& e) { e.document.canvas_view.border_drag = BorderDrag{}; }},
        {"cancelled border drag",
         [](Editor& e) {
             // The last member marks the drag as cancelled. The drag object still exists, and as
             // long as it does, Escape must not reach the selection.
             e.document.canvas_view.border_drag = BorderDrag{{0, 0}, ResizeHandle::Left, true};
         }},
    };
    for (const GuardCase& c : guards) {
        SCOPED_TRACE(c.what);
        HeadlessEditor run;
        Session& session = run.editor.document.session;
        clip_letter(session);
        session.paste(5, 2);
        // Both a floating selection and a plain one are present, so either of Escape's two
        // effects, abandoning or deselecting, would be noticed.
        session.selection = CellRect{0, 0, 2, 2};
        // The guard goes on last, so that pasting and selecting happen in an ordinary editor and
        // only the Escape is handled under the guard.
        c.guard(run.editor);
        run.frame({key_press(Key::Escape)});
        EXPECT_TRUE(session.floating) << "nothing is abandoned";
        EXPECT_TRUE(session.selection) << "nothing is deselected";
    }
}

TEST(EditorKeyboard, OneCutLeavesTheCellsOnTheClipboardTheAreaClearedAndOneUndoStep) {
    HeadlessEditor run;
    Session& session = run.editor.document.session;
    draw_at(session, 1, 1);
    // Counted after the drawing, so the comparison at the end sees only what the cut added.
    const std::size_t steps = session.history.undo_steps.size();
    const auto drawn = glyph_at(session, 1, 1);
    // Without a drawn glyph the later check that the cell is empty would pass without any cut.
    ASSERT_TRUE(drawn);
    session.selection = CellRect{0, 0, 3, 3};

    // The shell sends Ctrl+X as the cut event alone.
    const FrameRequests requests = run.frame({CutEvent{}});
    ASSERT_TRUE(session.clipboard);
    ASSERT_EQ(session.clipboard->width, 3u);
    // The cells are stored row by row. In an area 3 wide starting at (0, 0), the cell (1, 1) is at
    // index 1 * 3 + 1 = 4.
    ASSERT_TRUE(session.clipboard->cells[4].glyph);
    EXPECT_EQ(session.clipboard->cells[4].glyph->id, *drawn) << "the clipboard holds the cut cells";
    EXPECT_FALSE(glyph_at(session, 1, 1));
    // Exactly one more step: a cut handled twice in the frame could add another, and would also
    // replace the clipboard with the cells it had just cleared.
    EXPECT_EQ(session.history.undo_steps.size(), steps + 1);
    // The frame does not touch the system clipboard itself here. It returns the text as a request,
    // which must match the session's own clipboard.
    EXPECT_EQ(requests.clipboard_text, session.clipboard_text());
}

TEST(EditorKeyboard, CopyPutsTheClipboardTextOnTheSystemClipboard) {
    HeadlessEditor run;
    Session& session = run.editor.document.session;
    draw_at(session, 0, 0);
    session.selection = CellRect{0, 0, 2, 1};
    const FrameRequests requests = run.frame({CopyEvent{}});
    // Both sides of the next comparison are optional, so two empty values would be equal. This
    // makes sure there is text to compare.
    ASSERT_TRUE(session.clipboard_text());
    EXPECT_EQ(requests.clipboard_text, session.clipboard_text());
    EXPECT_TRUE(glyph_at(session, 0, 0)) << "a copy changes nothing";
}

}  // namespace
}  // namespace vorlatine
