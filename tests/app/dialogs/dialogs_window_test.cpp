// The dialogs through the real window, driven with xdotool as a person would: the unsaved-changes question
// before a new document, the new document's size as its saved file holds it, the shortcuts and credits, and the
// message of a damaged project named on the command line; each closes on Escape.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/driven_window.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine::testing {
namespace {

class DialogsWindowTest : public DrivenWindowTest {
protected:
    // How much of the window wears the ground now.
    std::size_t ground_now() {
        const std::optional<Screenshot> now = capture();
        return now ? now->count(canvas_ground) : 0;
    }
    // Waits for a dialog's backdrop: most of the ground the undimmed window showed is darkened.
    void wait_for_backdrop(std::size_t undimmed) {
        ASSERT_TRUE(
            wait_for_picture([&](const Screenshot& shot) { return shot.count(canvas_ground) < undimmed * 8 / 10; }));
    }
    // Waits for the undimmed window again: the ground is back.
    void wait_for_no_backdrop(std::size_t undimmed) {
        ASSERT_TRUE(
            wait_for_picture([&](const Screenshot& shot) { return shot.count(canvas_ground) >= undimmed * 98 / 100; }));
    }
    // The replica's widget lies wholly inside the window.
    void expect_inside_window(std::string_view label) {
        const Rect r = replica_->rect(label);
        EXPECT_GE(r.min.x, 0.0f) << label;
        EXPECT_GE(r.min.y, 0.0f) << label;
        EXPECT_LE(r.max.x, float(width_)) << label;
        EXPECT_LE(r.max.y, float(height_)) << label;
    }
    // Types into the number field of that label, replacing what it holds, with no Return: Ctrl+click turns the
    // field into text, as a double click would, without a double click's timing. Each step waits for the field
    // to show it.
    void type_into(std::string_view label, const std::string& text) {
        ASSERT_NO_FATAL_FAILURE(type_into_field(label, "keydown ctrl click 1", "keyup ctrl", text, false));
    }
    // Waits for the dialog the replica shows.
    void expect_replica_dialog() {
        const std::string difference = wait_for_replica_dialog();
        EXPECT_TRUE(difference.empty()) << difference;
    }
};

Modifiers command() {
    Modifiers held;
    held.ctrl = true;
    held.command = true;
    return held;
}

TEST_F(DialogsWindowTest, NewDocumentAfterAnEditThenTheShortcutsEachClosingOnEscape) {
    ASSERT_NO_FATAL_FAILURE(start(*Document::create(12, 5, builtin_fonts().front().font)));
    // The question names the document by its file, as the window's does.
    replica_->editor().document.path = project();
    const std::size_t undimmed = first_picture_->count(canvas_ground);
    ASSERT_GT(undimmed, 0u);

    click("Canvas");
    wait_for_title(title(true));

    // Ctrl+N with unsaved changes asks first; Escape keeps the document as it is.
    key("ctrl+n", Key::N, command());
    ASSERT_TRUE(replica_->has("Discard changes"));
    expect_replica_dialog();
    keep_screenshot("dialogs_unsaved_changes");
    key("Escape", Key::Escape);
    ASSERT_NO_FATAL_FAILURE(wait_for_no_backdrop(undimmed));
    EXPECT_FALSE(replica_->has("Discard changes"));

    // Asked again, Discard leads to the new document's size, which Escape closes too.
    key("ctrl+n", Key::N, command());
    expect_replica_dialog();
    click("Discard changes");
    ASSERT_TRUE(replica_->has("Create"));
    expect_replica_dialog();
    keep_screenshot("dialogs_new_document");
    key("Escape", Key::Escape);
    ASSERT_NO_FATAL_FAILURE(wait_for_no_backdrop(undimmed));
    wait_for_title(title(true));

    key("ctrl+n", Key::N, command());
    expect_replica_dialog();
    click("Discard changes");
    ASSERT_TRUE(replica_->has("Create"));
    expect_replica_dialog();
    type_into("Columns", "40");
    type_into("Rows", "10");
    keep_screenshot("dialogs_new_document_typed");
    // The replica, whose fields kept their sizes, makes a document too and so closes its dialog.
    click("Create");
    wait_for_title("Untitled \u2014 Vorlatine");

    const std::filesystem::path saved = folder_ / "wide.vorlatine";
    xdotool("key --clearmodifiers ctrl+s");
    ASSERT_NO_FATAL_FAILURE(answer_file_dialog("Save", saved));
    ASSERT_TRUE(wait_for_file(saved)) << "the file dialog did not save";
    wait_for_title("wide \u2014 Vorlatine");
    const std::string text = read_file(saved);
    EXPECT_NE(text.find("\ncanvas 40 10\n"), std::string::npos) << text.substr(0, 80);
    const auto document = read_project(text);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->width, 40u);
    EXPECT_EQ(document->height, 10u);

    // The shortcuts and credits over the new document; the replica, which knows only the old one, lays the same
    // dialog out.
    xdotool(fmt::format("windowfocus --sync {}", window_));
    const std::size_t wide_undimmed = ground_now();
    key("F1", Key::F1);
    ASSERT_NO_FATAL_FAILURE(wait_for_backdrop(wide_undimmed));
    keep_screenshot("dialogs_shortcuts");
    ASSERT_TRUE(replica_->has("Close"));
    expect_inside_window("Close");
    key("Escape", Key::Escape);
    ASSERT_NO_FATAL_FAILURE(wait_for_no_backdrop(wide_undimmed));
    EXPECT_FALSE(replica_->has("Close"));

    close();
}

TEST_F(DialogsWindowTest, ADamagedProjectOnTheCommandLineIsToldInADialogInsideTheWindow) {
    // The first lines of a sound file, then a row that is cut short.
    std::string text = write_project(*Document::create(4, 2, builtin_fonts().front().font));
    const std::size_t cel = text.find("\ncel 0 0\n");
    ASSERT_NE(cel, std::string::npos);
    text.resize(cel + 9);
    text += "  . .\n";
    write_file(folder_ / "broken.vorlatine", text);
    const std::size_t broken_line = std::count(text.begin(), text.end(), '\n');

    const Document untitled = *Document::create(80, 25, builtin_fonts().front().font);
    ASSERT_NO_FATAL_FAILURE(start_with({"broken.vorlatine"}, "Untitled \u2014 Vorlatine", untitled));
    // The window shows the message that names the file (as a full path), the line and what is wrong with it, word
    // for word as the replica draws it; the replica keeps its OK inside the window.
    replica_->editor().open_modal(Modal::Message{
        fmt::format("{}: line {}: expected 4 cells, found 2", (folder_ / "broken.vorlatine").string(), broken_line)});
    replica_->frames({});
    expect_inside_window("OK");
    const std::string difference = wait_for_replica_dialog();
    EXPECT_TRUE(difference.empty()) << difference;
    const std::optional<Screenshot> shown = capture();
    ASSERT_TRUE(shown.has_value()) << "the window cannot be read";
    keep_screenshot("dialogs_damaged_project", *shown);

    const std::size_t dimmed = shown->count(canvas_ground);
    key("Escape");
    ASSERT_TRUE(wait_for_picture([&](const Screenshot& shot) { return shot.count(canvas_ground) > dimmed * 2; }));
    keep_screenshot("dialogs_damaged_project_closed");
    close();
}

}  // namespace
}  // namespace vorlatine::testing
