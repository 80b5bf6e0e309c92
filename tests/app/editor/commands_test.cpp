// The command table, the shortcuts and their texts, and what each command does to the editor.
#include "vorlatine_app/editor/commands.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/editor_fixture.hpp"
#include "vorlatine_app/dialogs/export/gif_export_state.hpp"

namespace vorlatine {
namespace {

using testing::modal_as;
using testing::ScriptedEditor;

// Sets command and ctrl from the same flag, so a row written as Ctrl+S has both on. A state with
// only one of them cannot be made here and has to be built by hand.
Modifiers held(bool command, bool shift = false, bool alt = false) {
    Modifiers m;
    m.command = command;
    m.ctrl = command;
    m.shift = shift;
    m.alt = alt;
    return m;
}

// Matching is exact on shift, alt and command: a modifier too many loses the binding instead of
// falling back to the plainer one. Ctrl+S saves and Ctrl+Shift+S saves as, but Ctrl+Alt+S and
// Shift+S give no command.
TEST(CommandForKey, TheFirstExactBindingWins) {
    struct Case {
        const char* what;
        bool in_page;
        Key key;
        Modifiers modifiers;
        std::optional<Command> command;
    };
    // Ctrl on with command off, which held() cannot produce. With E it must still find the plain E
    // binding, Eraser, and not Export: the lookup goes by command, and a lone ctrl neither selects
    // a command binding nor blocks a plain one.
    Modifiers ctrl_without_command;
    ctrl_without_command.ctrl = true;
    // The last four rows are about running inside a page. Ctrl+N and Ctrl+Shift+S give no command
    // there, while Ctrl+O and Ctrl+S keep theirs, so being in a page drops particular bindings and
    // not all those with the command modifier.
    const Case cases[] = {
        {"Ctrl+E", false, Key::E, held(true), Command::Export},
        {"E", false, Key::E, held(false), Command::Eraser},
        {"Ctrl+X", false, Key::X, held(true), Command::Cut},
        {"X", false, Key::X, held(false), Command::SwapColors},
        {"Ctrl+S", false, Key::S, held(true), Command::Save},
        {"Ctrl+Shift+S", false, Key::S, held(true, true), Command::SaveAs},
        {"Shift+S", false, Key::S, held(false, true), std::nullopt},
        {"Alt+E", false, Key::E, held(false, false, true), std::nullopt},
        {"Alt+F1", false, Key::F1, held(false, false, true), std::nullopt},
        {"Ctrl+Alt+S", false, Key::S, held(true, false, true), std::nullopt},
        {"=", false, Key::Equals, held(false), Command::ZoomIn},
        {"Shift+=", false, Key::Equals, held(false, true), std::nullopt},
        {"minus", false, Key::Minus, held(false), Command::ZoomOut},
        {"Shift+F", false, Key::F, held(false, true), std::nullopt},
        {"F1", false, Key::F1, held(false), Command::ShortcutsAndCredits},
        {"Escape", false, Key::Escape, held(false), Command::Deselect},
        {"Delete", false, Key::Delete, held(false), Command::DeleteSelection},
        {"Ctrl+Z", false, Key::Z, held(true), Command::Undo},
        {"Ctrl+N", false, Key::N, held(true), Command::New},
        {"Ctrl alone is not the command modifier", false, Key::E, ctrl_without_command, Command::Eraser},
        {"an unbound key", false, Key::Q, held(false), std::nullopt},
        {"Ctrl+N in a page", true, Key::N, held(true), std::nullopt},
        {"Ctrl+Shift+S in a page", true, Key::S, held(true, true), std::nullopt},
        {"Ctrl+O in a page", true, Key::O, held(true), Command::Open},
        {"Ctrl+S in a page", true, Key::S, held(true), Command::Save},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(command_for_key(c.in_page, c.key, c.modifiers), c.command);
    }
}

// The text is built as the command modifier, then Shift, then the key name, joined by plus signs.
// The apple flag changes only the first part, so SaveAs reads Ctrl+Shift+S or Cmd+Shift+S, and a
// binding without modifiers, such as Escape, reads the same either way.
TEST(ShortcutText, KeysAndModifiersAsButtonsShowThem) {
    struct Case {
        Command command;
        bool apple;
        const char* text;
    };
    // Zoom out shows the minus sign U+2212, not the ASCII hyphen, so a comparison or search with a
    // typed hyphen will not match it.
    const Case cases[] = {
        {Command::ZoomOut, false, "\u2212"},      {Command::ZoomIn, false, "="},
        {Command::SaveAs, false, "Ctrl+Shift+S"}, {Command::ShortcutsAndCredits, false, "F1"},
        {Command::New, false, "Ctrl+N"},          {Command::New, true, "Cmd+N"},
        {Command::SaveAs, true, "Cmd+Shift+S"},   {Command::Deselect, true, "Escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(command_label(c.command));
        EXPECT_EQ(shortcut_text(key_binding(c.command), c.apple), c.text);
    }
    // The caller checks for unbound; the text is then the key name alone.
    EXPECT_EQ(shortcut_text(KeyBinding{KeyBinding::unbound, 0, Key::A}, false), "A");
}

TEST(ShortcutText, KeyNames) {
    struct Case {
        Key key;
        const char* name;
    };
    // Arrows and punctuation show as symbols and digits lose their Num prefix, but the table is
    // not uniform: Semicolon becomes its character while Quote stays a word. Keys without a
    // symbol, such as PageDown and F35, keep their enumerator's name.
    const Case cases[] = {
        {Key::ArrowDown, "\u23F7"},
        {Key::ArrowLeft, "\u23F4"},
        {Key::ArrowRight, "\u23F5"},
        {Key::ArrowUp, "\u23F6"},
        {Key::Minus, "\u2212"},
        {Key::Backtick, "`"},
        {Key::Backslash, "\\"},
        {Key::OpenCurlyBracket, "{"},
        {Key::Semicolon, ";"},
        {Key::Quote, "Quote"},
        {Key::PageDown, "PageDown"},
        {Key::Num0, "0"},
        {Key::Num9, "9"},
        {Key::A, "A"},
        {Key::Z, "Z"},
        {Key::F35, "F35"},
        {Key::BrowserBack, "BrowserBack"},
    };
    for (const Case& c : cases) EXPECT_EQ(key_name(c.key), c.name);
}

TEST(CommandLabels, LabelsInTableOrderWithTheirShortcuts) {
    const char* labels[] = {"New",
                            "Open",
                            "Save",
                            "Save as",
                            "Export\u2026",
                            "Undo",
                            "Redo",
                            "Cut",
                            "Copy",
                            "Paste",
                            "Delete selection",
                            "Select all",
                            "Deselect",
                            "Zoom in",
                            "Zoom out",
                            "Fit to window",
                            "Pencil",
                            "Eraser",
                            "Line",
                            "Rectangle",
                            "Fill",
                            "Color picker",
                            "Select",
                            "Text",
                            "Swap colors",
                            "Shortcuts and credits"};
    // This has to stop the test on a mismatch, because the loop below indexes labels by the size
    // of the command table and would read past the array if the table were longer.
    ASSERT_EQ(all_commands().size(), std::size(labels));
    for (std::size_t i = 0; i < all_commands().size(); ++i) {
        // Each command's numeric value is also its position in the table, New being 0 and Open 1.
        // Moving an entry in the enum or in the table alone fails here.
        EXPECT_EQ(static_cast<std::size_t>(all_commands()[i]), i);
        EXPECT_EQ(command_label(all_commands()[i]), labels[i]);
    }
    struct Case {
        bool in_page;
        bool apple;
        Command command;
        const char* text;
    };
    // The label and shortcut are joined by a middle dot, U+00B7, with a space on both sides. In a
    // page, New and SaveAs lose the dot along with the shortcut, in step with the key lookup that
    // ignores their keys there; Open keeps both.
    const Case cases[] = {
        {false, false, Command::Export, "Export\u2026 \u00B7 Ctrl+E"},
        {false, false, Command::ZoomOut, "Zoom out \u00B7 \u2212"},
        {false, true, Command::Save, "Save \u00B7 Cmd+S"},
        {false, false, Command::New, "New \u00B7 Ctrl+N"},
        {true, false, Command::New, "New"},
        {true, false, Command::SaveAs, "Save as"},
        {true, false, Command::Open, "Open \u00B7 Ctrl+O"},
    };
    for (const Case& c : cases) EXPECT_EQ(command_label_with_shortcut(c.in_page, c.apple, c.command), c.text);
}

TEST(RunCommand, ZoomCommandsStepThroughTheLevels) {
    struct Case {
        float from;
        Command command;
        std::vector<float> levels;
    };
    // The levels seen here are 0.25, 0.5, 1, 2, 3 and 32 at the top. The ends hold: zooming out at
    // 0.25 stays at 0.25, and zooming in at 32 stays at 32. A zoom between levels first counts as
    // a level itself: 1.4 is taken as 1, so it goes in to 2 and out to 0.5, never stopping at 1.
    const Case cases[] = {
        {0.25f, Command::ZoomIn, {0.5f, 1, 2, 3}},
        {3, Command::ZoomOut, {2, 1, 0.5f, 0.25f, 0.25f}},
        {32, Command::ZoomIn, {32}},
        {31, Command::ZoomIn, {32, 32}},
        {1.4f, Command::ZoomIn, {2}},
        {1.4f, Command::ZoomOut, {0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ScriptedEditor scripted;
        CanvasView& view = scripted.editor.document.canvas_view;
        view.zoom = c.from;
        for (float level : c.levels) {
            scripted.editor.run_command(c.command);
            // Comparing floats exactly is sound because 0.25, 0.5 and the whole numbers used here
            // have exact binary forms, and the command is expected to land on a level and not
            // merely near it.
            EXPECT_EQ(view.zoom, level);
        }
    }
}

TEST(RunCommand, FitToWindowAsksTheViewToFit) {
    ScriptedEditor scripted;
    // A new editor already has a fit pending, so the flag is cleared first; otherwise the check
    // below would pass even if the command did nothing.
    scripted.editor.document.canvas_view.fit_requested = false;
    scripted.editor.run_command(Command::FitToWindow);
    EXPECT_TRUE(scripted.editor.document.canvas_view.fit_requested);
}

TEST(RunCommand, EveryCommandStopsPlayback) {
    // One command each from history, tools, zoom and colors. Undo has nothing to undo in a new
    // editor and still must stop playback, so the stop does not depend on the command having an
    // effect.
    for (Command command : {Command::Undo, Command::Pencil, Command::ZoomIn, Command::SwapColors}) {
        ScriptedEditor scripted;
        scripted.editor.workspace.timeline.playback.playing = true;
        scripted.editor.run_command(command);
        EXPECT_FALSE(scripted.editor.workspace.timeline.playback.playing);
    }
}

// The buttons are drawn from the table: the top bar's, the tools panel's and the swap button's commands have
// pictures, the tool commands name their tools, and only Undo and Redo ask the session whether they can run.
TEST(CommandTable, PicturesToolsAndEnablement) {
    struct Case {
        Command command;
        std::optional<IconKind> icon;
        std::optional<Tool> tool;
    };
    // Empty braces mean no picture or no tool. The commands without a picture are SaveAs and the
    // clipboard and selection ones, from Cut to Deselect; the zoom commands, SwapColors and
    // ShortcutsAndCredits have a picture but no tool.
    const Case cases[] = {
        {Command::New, IconKind::New, {}},
        {Command::Open, IconKind::Open, {}},
        {Command::Save, IconKind::Save, {}},
        {Command::SaveAs, {}, {}},
        {Command::Export, IconKind::Export, {}},
        {Command::Undo, IconKind::Undo, {}},
        {Command::Redo, IconKind::Redo, {}},
        {Command::Cut, {}, {}},
        {Command::Copy, {}, {}},
        {Command::Paste, {}, {}},
        {Command::DeleteSelection, {}, {}},
        {Command::SelectAll, {}, {}},
        {Command::Deselect, {}, {}},
        {Command::ZoomIn, IconKind::ZoomIn, {}},
        {Command::ZoomOut, IconKind::ZoomOut, {}},
        {Command::FitToWindow, IconKind::FitToWindow, {}},
        {Command::Pencil, IconKind::Pencil, Tool::Pencil},
        {Command::Eraser, IconKind::Eraser, Tool::Eraser},
        {Command::Line, IconKind::Line, Tool::Line},
        {Command::Rectangle, IconKind::Rectangle, Tool::Rectangle},
        {Command::Fill, IconKind::Fill, Tool::Fill},
        {Command::ColorPicker, IconKind::ColorPicker, Tool::ColorPicker},
        {Command::Select, IconKind::Select, Tool::Select},
        {Command::Text, IconKind::Text, Tool::Text},
        {Command::SwapColors, IconKind::SwapColors, {}},
        {Command::ShortcutsAndCredits, IconKind::Shortcuts, {}},
    };
    // Ties the list to the number of commands, so a command added to the enum cannot go in without
    // a row here.
    ASSERT_EQ(std::size(cases), command_count);
    ScriptedEditor scripted;
    Session& session = scripted.editor.document.session;
    // The loop expects Undo and Redo to be disabled, which holds only while the session has no
    // history in either direction.
    ASSERT_FALSE(session.can_undo());
    ASSERT_FALSE(session.can_redo());
    for (const Case& c : cases) {
        SCOPED_TRACE(command_label(c.command));
        EXPECT_EQ(command_icon(c.command), c.icon);
        EXPECT_EQ(command_tool(c.command), c.tool);
        const bool history = c.command == Command::Undo || c.command == Command::Redo;
        EXPECT_EQ(command_enabled(c.command, session), !history);
    }
    // A palette edit is enough to make an undo step, with no drawing needed. Undoing it moves the
    // step to the redo side, so the two answers swap: first Undo is enabled and Redo is not, then
    // the reverse.
    session.apply_edit(SetPaletteEntry{0, Rgb{1, 2, 3}});
    EXPECT_TRUE(command_enabled(Command::Undo, session));
    EXPECT_FALSE(command_enabled(Command::Redo, session));
    session.undo();
    EXPECT_FALSE(command_enabled(Command::Undo, session));
    EXPECT_TRUE(command_enabled(Command::Redo, session));
}

TEST(RunCommand, ToolCommandsChooseTheLeftTool) {
    const std::pair<Command, Tool> cases[] = {
        {Command::Pencil, Tool::Pencil}, {Command::Eraser, Tool::Eraser},
        {Command::Line, Tool::Line},     {Command::Rectangle, Tool::Rectangle},
        {Command::Fill, Tool::Fill},     {Command::ColorPicker, Tool::ColorPicker},
        {Command::Select, Tool::Select}, {Command::Text, Tool::Text},
    };
    // One editor serves all rows, so from the second row on a command has to replace the tool
    // chosen by the row before it.
    ScriptedEditor scripted;
    for (const auto& [command, tool] : cases) {
        scripted.editor.run_command(command);
        EXPECT_EQ(scripted.editor.document.session.left_tool, tool);
    }
}

// A clipboard of one cell holding the first glyph.
void fill_clipboard(Session& session) {
    Cell cell;
    // The glyph id comes from the document's own font, and the same font goes into the clipboard
    // below, so the pasted cell refers to a glyph the document has.
    cell.glyph = CellGlyph{session.document.font->glyphs.front().id, 1};
    // The cell list has to match the size that follows: one cell for a width and height of 1.
    session.clipboard = Clipboard{{cell}, session.document.font, 1, 1};
}

TEST(RunCommand, PasteGoesToTheHoveredCellElseTheSelectionCornerElseTheOrigin) {
    struct Case {
        const char* what;
        std::optional<HoveredCell> hovered;
        std::optional<CellRect> selection;
        std::int32_t x;
        std::int32_t y;
    };
    // The hovered cell wins even when a selection exists, and it is not clamped: a new canvas is
    // 80 by 25, so (-3, 40) is outside in both directions and is still used as it is. Without a
    // hovered cell, the selection {2, 3, 4, 4} gives its corner, (2, 3).
    const Case cases[] = {
        {"hovered, with a selection", HoveredCell{5, 6}, CellRect{2, 3, 4, 4}, 5, 6},
        {"hovered off the canvas", HoveredCell{-3, 40}, std::nullopt, -3, 40},
        {"a selection only", std::nullopt, CellRect{2, 3, 4, 4}, 2, 3},
        {"neither", std::nullopt, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedEditor scripted;
        Editor& editor = scripted.editor;
        fill_clipboard(editor.document.session);
        editor.document.canvas_view.hovered_cell = c.hovered;
        editor.document.session.selection = c.selection;
        editor.run_command(Command::Paste);
        // Stops the case when nothing floats, since the next two lines dereference the optional.
        ASSERT_TRUE(editor.document.session.floating);
        EXPECT_EQ(editor.document.session.floating->x, c.x);
        EXPECT_EQ(editor.document.session.floating->y, c.y);
    }
}

TEST(RunCommand, CutCopiesThenClearsTheSelection) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    Session& session = editor.document.session;
    // A press and release on one cell draws it with the left tool and finishes the stroke. That
    // gives the cut something to carry, because an empty area would make the two cell checks below
    // say nothing.
    session.pointer_pressed(PointerButton::Left, 1, 1);
    session.pointer_released(PointerButton::Left, 1, 1);
    session.selection = CellRect{0, 0, 3, 3};
    editor.run_command(Command::Cut);
    ASSERT_TRUE(session.clipboard);
    EXPECT_EQ(session.clipboard->width, 3u);
    // Cells are stored row by row, so (1, 1) in a clipboard 3 wide is index 1 * 3 + 1 = 4. It is
    // filled here and empty in the cel below, which shows that the copy was taken before the
    // clearing.
    EXPECT_FALSE(session.clipboard->cells[4].is_empty());
    EXPECT_TRUE(session.current_cel()->at(1, 1).is_empty());
}

TEST(RunCommand, ExportStampsAFloatingSelectionFirstAsOneUndoStep) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    Session& session = editor.document.session;
    fill_clipboard(session);
    session.paste(4, 2);
    ASSERT_TRUE(session.floating);
    // Fills the modal slot, so the export dialog has to replace a shown message and not wait
    // behind it.
    editor.show_message("waiting");
    // Counted after the paste, so the one extra step expected below can only be the stamp made by
    // the export.
    const std::size_t steps = session.history.undo_steps.size();

    editor.run_command(Command::Export);

    EXPECT_FALSE(session.floating);
    EXPECT_EQ(session.history.undo_steps.size(), steps + 1);
    const auto* dialog = modal_as<Modal::Export>(editor.modal);
    ASSERT_NE(dialog, nullptr);
    // The dialog's own snapshot shows the stamped cell.
    EXPECT_TRUE(dialog->gif->document->cel(0, 0)->at(4, 2).glyph);
    // One undo must take the whole stamp out again. The dialog is not touched by it, as its
    // document is a snapshot of its own.
    session.undo();
    EXPECT_TRUE(session.current_cel()->at(4, 2).is_empty());
}

TEST(RunCommand, ExportTakesTheEditorsSettings) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    // All three values differ from the start settings of 4, Png and true, so a dialog opened with
    // those would fail the comparison.
    editor.export_settings = ExportSettings{7, ExportFormat::Txt, false};
    editor.run_command(Command::Export);
    const auto* dialog = modal_as<Modal::Export>(editor.modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->settings(), editor.export_settings);
}

TEST(RunCommand, NewAsksFirstOnlyWhenSomethingWouldBeLost) {
    ScriptedEditor clean;
    clean.editor.run_command(Command::New);
    const auto* form = modal_as<Modal::NewDocument>(clean.editor.modal);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->columns, 80u);
    EXPECT_EQ(form->rows, 25u);

    ScriptedEditor changed;
    // Adding a color to the palette counts as a change without any stroke, so New now asks before
    // it discards the document. The question carries the action to continue with, and names the
    // document without the unsaved mark.
    changed.editor.document.session.find_or_add_color(Rgb{9, 9, 9});
    changed.editor.run_command(Command::New);
    const auto* question = modal_as<Modal::UnsavedChanges>(changed.editor.modal);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->name, "Untitled");
    EXPECT_EQ(question->then, PendingAction(PendingAction::New{}));
}

TEST(RunCommand, ShortcutsReplacesTheShownDialog) {
    ScriptedEditor scripted;
    scripted.editor.show_message("shown");
    scripted.editor.run_command(Command::ShortcutsAndCredits);
    EXPECT_NE(modal_as<Modal::Shortcuts>(scripted.editor.modal), nullptr);
    // The earlier message is dropped, not queued, so it will not come back when the shortcuts
    // dialog closes.
    EXPECT_FALSE(scripted.editor.next_modal);
}

}  // namespace
}  // namespace vorlatine
