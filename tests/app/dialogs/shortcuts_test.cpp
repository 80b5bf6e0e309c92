// The Shortcuts and credits dialog: the command rows as given, the pointer rows, the credits once each, and
// Close within reach in the smallest window.
#include "vorlatine_app/dialogs/shortcuts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/dialog_layer.hpp"
#include "vorlatine_app/editor/commands.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {
namespace {

using testing::DialogLayer;

// Both flags off gives the plain table: the tests below see New lose its key with the first flag
// set, and Save's Ctrl become Cmd with the second.
Modal shortcuts() { return Modal::Shortcuts{shortcut_rows({false, false})}; }

// Counts exact label matches over the whole frame, so a text drawn twice shows up as 2, which a
// lookup with find would not reveal.
std::size_t count_of(const WidgetProbe& probe, std::string_view label) {
    return static_cast<std::size_t>(
        std::ranges::count_if(probe.widgets(), [&](const ProbedWidget& widget) { return widget.label == label; }));
}

TEST(ShortcutRows, EveryCommandInTableOrderWithItsKey) {
    const std::vector<ShortcutRow> rows = shortcut_rows({false, false});
    // Stops the test on a short table, because the loop and the lookups by command below index
    // into rows without a bounds check.
    ASSERT_EQ(rows.size(), command_count);
    for (std::size_t i = 0; i < command_count; ++i) EXPECT_EQ(rows[i].label, command_label(all_commands()[i]));
    // Uses the enumerator's value as the row index, so these lookups hold only while the
    // enumerators count up from zero in the order of the rows.
    const auto shortcut = [&](Command command) { return rows[static_cast<std::size_t>(command)].shortcut; };
    EXPECT_EQ(shortcut(Command::SaveAs), "Ctrl+Shift+S");
    // The key shown is the minus sign U+2212, not the ASCII hyphen, so a hyphen in the table would
    // fail here.
    EXPECT_EQ(shortcut(Command::ZoomOut), "\u2212");
    EXPECT_EQ(shortcut(Command::ShortcutsAndCredits), "F1");
    EXPECT_EQ(shortcut(Command::DeleteSelection), "Delete");
    // A page keeps New and Save as: their rows stay, without a key.
    const std::vector<ShortcutRow> in_page = shortcut_rows({true, false});
    EXPECT_EQ(in_page[static_cast<std::size_t>(Command::New)], (ShortcutRow{"New", ""}));
    EXPECT_EQ(in_page[static_cast<std::size_t>(Command::Open)], (ShortcutRow{"Open", "Ctrl+O"}));
    EXPECT_EQ(shortcut_rows({false, true})[static_cast<std::size_t>(Command::Save)].shortcut, "Cmd+S");
}

TEST(ShortcutsDialog, ListsCommandsPointerRowsAndCredits) {
    DialogLayer layer(shortcuts());
    const WidgetProbe& probe = layer.gui.probe();
    EXPECT_NE(probe.find("Shortcuts"), nullptr);
    const ProbedWidget* save_as = probe.find("Save as");
    const ProbedWidget* key = probe.find("Ctrl+Shift+S");
    ASSERT_NE(save_as, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_FLOAT_EQ(save_as->rect.min.y, key->rect.min.y) << "label and key share a row";
    // The key starts to the right of where its label ends, so the two cells of the row do not
    // overlap.
    EXPECT_GT(key->rect.min.x, save_as->rect.max.x);
    EXPECT_NE(probe.find("Right button on the canvas"), nullptr);
    EXPECT_NE(probe.find("Draws with the right-click tool (Eraser at first)"), nullptr);
    EXPECT_NE(probe.find("Right-click on a tool"), nullptr);
    EXPECT_NE(probe.find("Makes it the right-click tool (not Select or Text)"), nullptr);
    EXPECT_NE(probe.find("Credits"), nullptr);
    // Exactly one is asked for, not just presence: a credit repeated in the list fails as much as
    // one left out.
    for (const std::string_view credit : builtin_font_credits()) EXPECT_EQ(count_of(probe, credit), 1u) << credit;
    EXPECT_EQ(count_of(probe, palette_credit), 1u);
}

TEST(ShortcutsDialog, AnUnboundCommandKeepsItsRowWithAnEmptyCell) {
    // The rows are written by hand so that precisely one of them has an empty key, whatever the
    // real table holds.
    DialogLayer layer(Modal::Shortcuts{{{"New", ""}, {"Open", "Ctrl+O"}, {"Save", "Ctrl+S"}}});
    const WidgetProbe& probe = layer.gui.probe();
    const ProbedWidget* new_row = probe.find("New");
    const ProbedWidget* open_row = probe.find("Open");
    ASSERT_NE(new_row, nullptr);
    ASSERT_NE(open_row, nullptr);
    EXPECT_LT(new_row->rect.min.y, open_row->rect.min.y);
    // The count runs over the widgets of the whole dialog, so it also requires that nothing else
    // there is probed with an empty label.
    EXPECT_EQ(count_of(probe, ""), 1u) << "one empty shortcut cell";
}

TEST(ShortcutsDialog, InTheSmallestWindowTheListScrollsAndCloseStaysVisible) {
    DialogLayer layer(shortcuts(), 880, 560);
    const ProbedWidget* list = layer.gui.probe().find("shortcuts-list");
    const ProbedWidget* close = layer.gui.probe().find("Close");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_LE(list->rect.height(), 320.0f);
    // Close begins at or below the list's bottom edge, so it is not part of what scrolls and stays
    // put however many rows there are.
    EXPECT_GE(close->rect.min.y, list->rect.max.y);
    EXPECT_LE(close->rect.max.y, 560.0f);
    EXPECT_LE(close->rect.max.x, 880.0f);
    EXPECT_GE(close->rect.min.x, 0.0f);
    // A real click on top of the geometry checks: the button must also react where it is drawn.
    ASSERT_TRUE(layer.click("Close"));
    EXPECT_TRUE(layer.dismissed());
}

}  // namespace
}  // namespace vorlatine
