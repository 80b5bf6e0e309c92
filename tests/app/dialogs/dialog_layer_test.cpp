// The dialog layer: the answers of the dialogs drawn so far, and the layer's
// own close rule for every dialog.
#include "vorlatine_app/dialogs/dialog_layer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/dialog_layer.hpp"

namespace vorlatine {
namespace {

using testing::DialogLayer;

// Drives the dialogs without a real window and checks what they answer. A Modal goes into a
// DialogLayer, which draws it; the tests find widgets by their label, click them or send events,
// and then read `layer.answer`. That answer stays empty until the user decides and then holds one
// AppAction, which carries what the dialog was given or what was typed into it. Closing without a
// choice is an answer too, Dismiss. Most blocks build a fresh layer, so that an earlier answer
// cannot satisfy a later check.
Modal unsaved() { return Modal::UnsavedChanges{"cat", PendingAction::Quit{}}; }

// The action that was waiting travels through the dialog into the answer, so the quit can go on
// once the document is saved. Cancel drops it by answering with a plain Dismiss.
TEST(DialogLayer, UnsavedChangesAnswersByItsButtons) {
    {
        DialogLayer layer(unsaved());
        EXPECT_FALSE(layer.answer);
        ASSERT_TRUE(layer.click("Save changes"));
        ASSERT_TRUE(layer.answer);
        const auto* save = std::get_if<AppAction::SaveThen>(&*layer.answer);
        ASSERT_NE(save, nullptr);
        EXPECT_TRUE(save->then.is_quit());
    }
    {
        DialogLayer layer(unsaved());
        ASSERT_TRUE(layer.click("Discard changes"));
        ASSERT_TRUE(layer.answer);
        EXPECT_TRUE(std::holds_alternative<AppAction::DiscardThen>(*layer.answer));
    }
    {
        DialogLayer layer(unsaved());
        ASSERT_TRUE(layer.click("Cancel"));
        ASSERT_TRUE(layer.answer);
        EXPECT_TRUE(std::holds_alternative<AppAction::Dismiss>(*layer.answer));
    }
}

TEST(DialogLayer, EscapeOrTheBackdropDismissesEveryDialog) {
    // Holds functions rather than dialogs, because the loop needs a fresh one of each kind for
    // Escape and another for the backdrop.
    const std::vector<std::function<Modal()>> dialogs = {
        unsaved, [] { return Modal::Message{"broken"}; }, [] { return Modal::Shortcuts{}; },
        [] { return Modal::NewDocument{}; }, [] { return Modal::Recovery{{"/a.vorlatine"}}; }};
    for (std::size_t kind = 0; kind < dialogs.size(); ++kind) {
        {
            DialogLayer layer(dialogs[kind]());
            // The key going down is enough; no release is sent.
            layer.frame({KeyEvent{Key::Escape, true, false, {}}});
            ASSERT_TRUE(layer.answer) << kind;
            EXPECT_TRUE(std::holds_alternative<AppAction::Dismiss>(*layer.answer));
        }
        {
            DialogLayer layer(dialogs[kind]());
            Modifiers shift;
            shift.shift = true;
            layer.frame({KeyEvent{Key::Escape, true, false, shift}});
            EXPECT_FALSE(layer.answer) << "Escape with a modifier is no close request";
            // Uses the layer that has just ignored Shift+Escape, which also shows that the dialog
            // was still open.
            layer.press_backdrop();
            ASSERT_TRUE(layer.answer) << kind;
            EXPECT_TRUE(std::holds_alternative<AppAction::Dismiss>(*layer.answer));
        }
    }
}

// A button acts on release, so the release and Escape have to share one frame for the two to
// compete. The pointer events are therefore sent by hand instead of through `click`. If Escape
// won, the user's choice would be lost to a Dismiss.
TEST(DialogLayer, ABodysActionWinsOverEscapeAndTheBackdropInTheSameFrame) {
    {
        DialogLayer layer(Modal::NewDocument{40, 10});
        const Vec2 at = layer.gui.probe().find("Create")->rect.center();
        layer.frame({PointerMoved{at.x, at.y}});
        layer.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}});
        // Here the release comes before Escape; the second block sends them the other way round,
        // so the result does not hang on the order of events within the frame.
        layer.frame(
            {PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}, KeyEvent{Key::Escape, true, false, {}}});
        const auto* created = layer.answered<AppAction::NewDocument>();
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->columns, 40u);
    }
    {
        DialogLayer layer(Modal::Recovery{{"/r/a.vorlatine", "/r/b.vorlatine"}});
        const Vec2 at = layer.gui.probe().find("Recover")->rect.center();
        layer.frame({PointerMoved{at.x, at.y}});
        layer.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}});
        layer.frame(
            {KeyEvent{Key::Escape, true, false, {}}, PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}});
        const auto* recover = layer.answered<AppAction::RecoverBackup>();
        ASSERT_NE(recover, nullptr);
        // The last path in the list is the one recovered.
        EXPECT_EQ(recover->path, "/r/b.vorlatine");
    }
}

// The lookups run straight after construction, so a dialog has to be drawn with its heading
// without any input.
TEST(DialogLayer, EveryVariantIsDrawnWithItsHeading) {
    const struct {
        std::function<Modal()> make;
        std::string_view heading;
    } cases[] = {
        {[] { return Modal::NewDocument{}; }, "New document"},
        {unsaved, "Unsaved changes"},
        {[] { return Modal::Message{"broken"}; }, "Something went wrong"},
        {[] { return Modal::Recovery{{"/a.vorlatine"}}; }, "Recover unsaved work"},
        {[] { return Modal::Shortcuts{}; }, "Shortcuts"},
    };
    for (const auto& c : cases) {
        DialogLayer layer(c.make());
        EXPECT_NE(layer.gui.probe().find(c.heading), nullptr) << c.heading;
    }
}

// OK has nothing to hand back, so it gives the same Dismiss as Escape and the backdrop.
TEST(DialogLayer, AMessageShowsItsTextAndClosesWithOk) {
    DialogLayer layer(Modal::Message{"cat.vorlatine: line 3: bad cell"});
    ASSERT_NE(layer.gui.probe().find("OK"), nullptr);
    ASSERT_TRUE(layer.click("OK"));
    ASSERT_TRUE(layer.answer);
    EXPECT_TRUE(std::holds_alternative<AppAction::Dismiss>(*layer.answer));
}

TEST(DialogLayer, NewDocumentCreatesTheTypedSizeOrCancels) {
    {
        // A dialog made without a size offers 80 columns by 25 rows, and Create passes them on
        // untouched.
        DialogLayer layer(Modal::NewDocument{});
        ASSERT_TRUE(layer.click("Create"));
        ASSERT_TRUE(layer.answer);
        const auto* created = std::get_if<AppAction::NewDocument>(&*layer.answer);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->columns, 80u);
        EXPECT_EQ(created->rows, 25u);
    }
    {
        // A size out of range is held to 1..1024 before Create can use it.
        DialogLayer layer(Modal::NewDocument{0, 5000});
        ASSERT_TRUE(layer.click("Create"));
        ASSERT_TRUE(layer.answer);
        const auto* created = std::get_if<AppAction::NewDocument>(&*layer.answer);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->columns, 1u);
        EXPECT_EQ(created->rows, 1024u);
    }
    {
        DialogLayer layer(Modal::NewDocument{});
        ASSERT_TRUE(layer.click("Cancel"));
        ASSERT_TRUE(layer.answer);
        EXPECT_TRUE(std::holds_alternative<AppAction::Dismiss>(*layer.answer));
    }
}

// The list runs from oldest to most recent, so Recover answers with its last path, here
// /r/c.vorlatine. Discard names the paths to remove, and Later is a Dismiss that names none,
// leaving the backups for another time.
TEST(DialogLayer, RecoveryOpensTheMostRecentBackupDiscardsAllOrWaits) {
    const std::vector<std::filesystem::path> three = {"/r/a.vorlatine", "/r/b.vorlatine", "/r/c.vorlatine"};
    {
        DialogLayer layer(Modal::Recovery{three});
        // The count stands in the dialog between its words and its buttons, aligned with its heading.
        const ProbedWidget* heading = layer.gui.probe().find("Recover unsaved work");
        const ProbedWidget* closed = layer.gui.probe().find("Vorlatine closed before this work was saved.");
        const ProbedWidget* count =
            layer.gui.probe().find("3 backups were found; the most recent opens, the others wait.");
        const ProbedWidget* recover_button = layer.gui.probe().find("Recover");
        // The pointers are checked first, as the position checks below read through all four. A
        // label that was reworded then fails here by name.
        ASSERT_NE(heading, nullptr);
        ASSERT_NE(closed, nullptr);
        ASSERT_NE(count, nullptr);
        ASSERT_NE(recover_button, nullptr);
        // y grows downwards, so the count must start at or below the end of the sentence above it
        // and end at or above the top of the button.
        EXPECT_GE(count->rect.min.y, closed->rect.max.y);
        EXPECT_LE(count->rect.max.y, recover_button->rect.min.y);
        EXPECT_EQ(count->rect.min.x, heading->rect.min.x);
        ASSERT_TRUE(layer.click("Recover"));
        ASSERT_TRUE(layer.answer);
        const auto* recover = std::get_if<AppAction::RecoverBackup>(&*layer.answer);
        ASSERT_NE(recover, nullptr);
        EXPECT_EQ(recover->path, three.back());
    }
    {
        DialogLayer layer(Modal::Recovery{{three[0]}});
        // With a single backup there are no others to wait, so the line is left out rather than
        // shown with a count of 1.
        EXPECT_EQ(layer.gui.probe().find("1 backups were found; the most recent opens, the others wait."), nullptr);
        ASSERT_TRUE(layer.click("Discard backups"));
        ASSERT_TRUE(layer.answer);
        const auto* discard = std::get_if<AppAction::DiscardBackups>(&*layer.answer);
        ASSERT_NE(discard, nullptr);
        EXPECT_EQ(discard->paths, std::vector<std::filesystem::path>{three[0]});
    }
    {
        DialogLayer layer(Modal::Recovery{three});
        ASSERT_TRUE(layer.click("Later"));
        ASSERT_TRUE(layer.answer);
        EXPECT_TRUE(std::holds_alternative<AppAction::Dismiss>(*layer.answer));
    }
    {
        // Never created so, but an empty list gives nothing to recover.
        DialogLayer layer(Modal::Recovery{});
        // The click itself succeeds, since the button is there; what matters is that no answer
        // follows, as there is no last path to take.
        ASSERT_TRUE(layer.click("Recover"));
        EXPECT_FALSE(layer.answer);
    }
}

// A backup that failed to open moves to a list of its own. Recover and the count use only the
// backups still to try, while Discard covers both lists, so the unreadable one can still be
// removed.
TEST(DialogLayer, RecoveryOfferedAgainSaysWhyAndNeverTriesTheUnreadableBackupAgain) {
    const std::vector<std::filesystem::path> older = {"/r/a.vorlatine", "/r/b.vorlatine"};
    const std::filesystem::path unreadable = "/r/c.vorlatine";
    const std::string failure = "/r/c.vorlatine: line 3229: the line is too long";
    // Builds the dialog as it looks after a failed attempt: the backups still to try, the one that
    // failed, and the text saying why.
    const auto offer = [&](std::vector<std::filesystem::path> backups) {
        return Modal::Recovery{std::move(backups), {unreadable}, failure};
    };
    {
        DialogLayer layer(offer(older));
        const ProbedWidget* why = layer.gui.probe().find("Could not recover a backup: " + failure);
        const ProbedWidget* closed = layer.gui.probe().find("Vorlatine closed before this work was saved.");
        ASSERT_NE(why, nullptr);
        ASSERT_NE(closed, nullptr);
        EXPECT_GE(why->rect.min.y, closed->rect.max.y);
        EXPECT_NE(layer.gui.probe().find("2 backups were found; the most recent opens, the others wait."), nullptr)
            << "counts only those still to try";
        ASSERT_TRUE(layer.click("Recover"));
        const auto* recover = layer.answered<AppAction::RecoverBackup>();
        ASSERT_NE(recover, nullptr);
        // The unreadable backup is the most recent of the three, but Recover now takes
        // /r/b.vorlatine, the last of those left.
        EXPECT_EQ(recover->path, older.back());
        // The answer hands the unreadable list on, so that a further offer can still know about it
        // if this backup fails as well.
        EXPECT_EQ(recover->unreadable, std::vector{unreadable});
    }
    {
        DialogLayer layer(offer(older));
        ASSERT_TRUE(layer.click("Discard backups"));
        const auto* discard = layer.answered<AppAction::DiscardBackups>();
        ASSERT_NE(discard, nullptr);
        // The backups still to try come first and the unreadable one last; the comparison depends
        // on that order.
        EXPECT_EQ(discard->paths, (std::vector<std::filesystem::path>{older[0], older[1], unreadable}));
    }
    {
        // Only the unreadable backup remains, so Discard and closing are the ways out.
        DialogLayer layer(offer({}));
        const ProbedWidget* recover = layer.gui.probe().find("Recover");
        ASSERT_NE(recover, nullptr);
        EXPECT_FALSE(recover->enabled) << "nothing is left to try";
        // `click` returns true for a disabled button too, so only the empty answer shows that the
        // press had no effect. The same layer then takes the discard, which proves that the dialog
        // stayed open.
        ASSERT_TRUE(layer.click("Recover"));
        EXPECT_FALSE(layer.answer);
        ASSERT_TRUE(layer.click("Discard backups"));
        ASSERT_NE(layer.answered<AppAction::DiscardBackups>(), nullptr);
        EXPECT_EQ(layer.answered<AppAction::DiscardBackups>()->paths, std::vector{unreadable});
    }
}

}  // namespace
}  // namespace vorlatine
