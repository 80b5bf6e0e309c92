// The main window destroyed by another X client while the connection to the display lives on, as `xdotool
// windowclose` does, with and without a file chooser used before (GTK then has an X error handler of its own): the
// program ends as after a lost display, with the report on standard error and exit code 1, and the next start
// offers the backup of the unsaved work.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/driven_window.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine::testing {
namespace {

namespace fs = std::filesystem;

class DestroyedWindowTest : public DrivenWindowTest {
protected:
    // One application folder for both starts: each program's own goes with it.
    fs::path application() const { return folder_ / "application"; }
    fs::path recovery() const { return application() / "Vorlatine" / "recovery"; }
    std::vector<std::string> environment() const { return {"APPDATA=" + application().string()}; }

    // Starts on a small project, changes it and waits for its first backup (the first check comes about ten
    // seconds in).
    void start_with_a_backup() {
        ASSERT_NO_FATAL_FAILURE(start(*Document::create(12, 5, builtin_fonts().front().font), environment()));
        click("Canvas");
        ASSERT_NO_FATAL_FAILURE(wait_for_title(title(true)));
        for (const auto until = std::chrono::steady_clock::now() + window_deadline;
             backups_.empty() && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            backups_ = list_recovery_files(recovery());
        }
        ASSERT_EQ(backups_.size(), 1u) << "no backup appeared in " << recovery();
    }

    // Opens the file chooser with Save As, which asks for a name at once whatever the document holds, and cancels it
    // with Escape, as a person who changed their mind.
    void open_and_cancel_the_file_chooser() {
        key("ctrl+shift+s");
        const std::optional<WindowFacts> dialog = wait_for_mapped_dialog("Save");
        ASSERT_TRUE(dialog.has_value()) << "no file chooser appeared" << describe_exit(*program_);
        // Without a window manager nobody gives the chooser the focus; a window not mapped yet refuses it.
        const std::string focus = xdotool_line("windowfocus --sync " + std::to_string(dialog->id));
        bool focused = false;
        for (const auto until = std::chrono::steady_clock::now() + window_deadline;
             !focused && std::chrono::steady_clock::now() < until;) {
            focused = std::system(focus.c_str()) == 0;
            if (!focused) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(focused) << "the file chooser never took the focus";
        const std::optional<Screenshot> drawn = wait_for_picture_of(dialog->id, [](const Screenshot& shot) {
            return std::ranges::any_of(shot.rgb, [&](unsigned char byte) { return byte != shot.rgb[0]; });
        });
        ASSERT_TRUE(drawn.has_value()) << "the file chooser was never drawn";
        keep_screenshot("destroyed_window_chooser", *drawn);
        // Pressed and let go through the server as a keyboard does, so that no Escape stays held for the next
        // start, whose offer it would dismiss.
        xdotool("key --clearmodifiers Escape");
        ASSERT_TRUE(x_->wait_for_window_gone(*program_, "Save", window_deadline))
            << "the file chooser stayed after Escape" << describe_exit(*program_);
        // A window manager gives the focus back to the program's window; without one the test does.
        xdotool("windowfocus --sync " + std::to_string(window_));
        ASSERT_EQ(x_->held_keys(), "");
    }

    // Destroys the window as another X client does, expects the report and the backup kept, and starts again: the
    // next start offers the backup, and Recover brings the work back unsaved.
    void destroy_the_window_then_expect_the_offer() {
        xdotool("windowclose " + std::to_string(window_));
        const std::optional<int> status = program_->wait_for_exit(window_deadline);
        ASSERT_TRUE(status.has_value()) << "the program lived on without its window";
        const std::string printed = read_file(folder_ / "stderr.txt");
        ASSERT_TRUE(WIFEXITED(*status)) << "the program did not exit by itself" << describe_exit(*program_)
                                        << "; it printed:\n"
                                        << printed;
        EXPECT_EQ(WEXITSTATUS(*status), 1) << printed;
        EXPECT_NE(printed.find("Vorlatine stopped\nVorlatine stopped because another program closed its window.\n"),
                  std::string::npos)
            << printed;
        EXPECT_NE(printed.find("Details: the window was destroyed by another program: the X server reported it "),
                  std::string::npos)
            << printed;
        EXPECT_EQ(list_recovery_files(recovery()), backups_) << "the backup of the unsaved work is gone";

        ASSERT_NO_FATAL_FAILURE(
            start_with({}, untitled_title, *Document::create(80, 25, builtin_fonts().front().font), environment()));
        replica_->editor().open_modal(Modal::Recovery{backups_});
        replica_->frames({});
        const std::string missed = wait_for_replica_dialog();
        ASSERT_TRUE(missed.empty()) << "the next start does not offer the backup: " << missed;
        keep_screenshot("destroyed_window_next_start");
        const Rect recover = replica_->rect("Recover");
        const std::optional<Screenshot> hovered = hover(recover);
        ASSERT_TRUE(hovered.has_value()) << "the window never showed Recover hovered";
        xdotool("click 1");
        ASSERT_NO_FATAL_FAILURE(wait_for_title("Untitled * \u2014 Vorlatine"));
    }

    std::vector<fs::path> backups_;
};

TEST_F(DestroyedWindowTest, TheProgramEndsWithTheReportAndTheNextStartOffersTheBackup) {
    ASSERT_NO_FATAL_FAILURE(start_with_a_backup());
    ASSERT_NO_FATAL_FAILURE(destroy_the_window_then_expect_the_offer());
}

TEST_F(DestroyedWindowTest, AfterAFileChooserWasUsedTheProgramEndsAsWithout) {
    ASSERT_NO_FATAL_FAILURE(start_with_a_backup());
    ASSERT_NO_FATAL_FAILURE(open_and_cancel_the_file_chooser());
    ASSERT_NO_FATAL_FAILURE(destroy_the_window_then_expect_the_offer());
}

}  // namespace
}  // namespace vorlatine::testing
