// Keyboard shortcuts, clipboard events and typing, while nothing else has the
// keyboard. Ctrl+C, Ctrl+X and Ctrl+V arrive only as clipboard events, never
// as keys, so they run once.
#include <limits>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/shell/overloaded.hpp"
#include "vorlatine_app/shell/shell.hpp"
#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

// Gives the step as column, then row. Rows grow downwards, so ArrowUp is (0, -1). The empty result
// for other keys lets callers use this as the test for an arrow key too.
std::optional<std::pair<std::int32_t, std::int32_t>> arrow_step(Key key) {
    switch (key) {
        case Key::ArrowDown:
            return std::pair(0, 1);
        case Key::ArrowLeft:
            return std::pair(-1, 0);
        case Key::ArrowRight:
            return std::pair(1, 0);
        case Key::ArrowUp:
            return std::pair(0, -1);
        default:
            return std::nullopt;
    }
}

// Stays on the largest row, because adding one to it would overflow a signed integer, which is
// undefined.
std::int32_t next_row(std::int32_t row) { return row == std::numeric_limits<std::int32_t>::max() ? row : row + 1; }

}  // namespace

// handle_keyboard does not ask this itself.
bool Editor::keyboard_for_page(const UiContext& ui) const {
    return !modal && !fonts.open && !new_glyph.open && !ui.keyboard_focused();
}

// True only with a cursor present, which is what allows handle_key to dereference text_cursor
// without a further test.
bool Editor::typing() const {
    const Session& session = document.session;
    return session.left_tool == Tool::Text && session.text_cursor.has_value();
}

// While one of these is active, Escape belongs to it: handle_key returns early and also holds back
// a Deselect that comes from a shortcut.
bool Editor::escape_guarded() const {
    return document.session.palette_edit.has_value() || workspace.canvas_size_form.open ||
           document.canvas_view.border_drag.has_value();
}

void Editor::handle_keyboard(UiContext& ui) {
    FrameContext& frame = ui.frame();
    Session& session = document.session;
    auto send_clipboard = [&] {
        // With no text from the session, the system clipboard keeps what it had.
        if (auto text = session.clipboard_text()) frame.set_clipboard_text(std::move(*text));
    };
    // A copy: the frame's events stay as they are for the toolkit.
    const InputEvents events = frame.events();
    for (const InputEvent& event : events) {
        std::visit(Overloaded{
                       [&](const CopyEvent&) {
                           // The command runs first, since the text is then read from the
                           // session's clipboard that the command works on. Cut follows the same
                           // order.
                           run_command(Command::Copy);
                           send_clipboard();
                       },
                       [&](const CutEvent&) {
                           run_command(Command::Cut);
                           send_clipboard();
                       },
                       [&](const PasteEvent& paste) {
                           if (typing()) {
                               session.type_text(paste.text);
                               return;
                           }
                           // The session's own clipboard, not the system's text.
                           run_command(Command::Paste);
                       },
                       [&](const TextEvent& text) {
                           if (!typing()) return;
                           // The loop has no step of its own: it ends because decode_utf8_char
                           // moves the position forward. A character that does not decode types
                           // nothing, and the rest of the text still follows.
                           for (std::size_t at = 0; at < text.text.size();) {
                               if (auto c = decode_utf8_char(text.text, at)) session.type_char(*c);
                           }
                       },
                       [&](const KeyEvent& key) {
                           if (key.pressed) handle_key(key);
                       },
                       [](const auto&) {},
                   },
                   event);
    }
}

// The order of the tests decides who gets a key: Escape for a running interaction, command
// shortcuts, Enter for a floating selection, the text cursor, arrows for the Select tool, and last
// the shortcuts. Moving one of them changes what a key does when two could apply.
void Editor::handle_key(const KeyEvent& key) {
    Session& session = document.session;
    if (key.key == Key::Escape) {
        // The palette edit, the canvas size form and the border drag each end on Escape themselves.
        if (escape_guarded()) return;
        // When there was nothing to finish, Escape goes on, and can still remove the text cursor
        // or run its shortcut.
        if (session.finish_interaction()) return;
    }
    auto run_shortcut = [&] {
        const auto command = command_for_key(keyboard_in_page().in_page, key.key, key.modifiers);
        // A guarded Escape has already returned above, so the test here matters for other keys
        // that map to Deselect.
        if (command && !(*command == Command::Deselect && escape_guarded())) run_command(*command);
    };
    // Comes before the typing branch, so shortcuts with the command modifier also work while a
    // text cursor is placed.
    if (key.modifiers.command) {
        run_shortcut();
        return;
    }
    // Comes before the typing branch, so Enter stamps a floating selection rather than starting a
    // new line of text.
    if (key.key == Key::Enter && session.floating) {
        session.stamp_floating();
        return;
    }
    if (typing()) {
        TextCursor& cursor = *session.text_cursor;
        if (const auto step = arrow_step(key.key)) {
            session.move_text_cursor(step->first, step->second);
            return;
        }
        switch (key.key) {
            case Key::Escape:
                session.text_cursor.reset();
                break;
            case Key::Backspace:
                session.text_backspace();
                break;
            case Key::Enter:
                // A new line starts below the place where this one began, not at the left edge:
                // with line_start 5, a cursor at column 12, row 3 moves to column 5, row 4.
                cursor.column = cursor.line_start;
                cursor.row = next_row(cursor.row);
                break;
            case Key::Home:
                cursor.column = cursor.line_start;
                break;
            case Key::End:
                session.text_cursor_to_line_end();
                break;
            default:
                // No single-key shortcut fires while typing.
                break;
        }
        return;
    }
    if (session.left_tool == Tool::Select) {
        // The arrows end here whatever the nudge does, so with this tool they never reach the
        // shortcuts.
        if (const auto step = arrow_step(key.key)) {
            session.nudge_floating(step->first, step->second);
            return;
        }
    }
    run_shortcut();
}

}  // namespace vorlatine
