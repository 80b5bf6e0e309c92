// The window destroyed by another program, or the display lost, right after a stroke and long before the first
// automatic backup: the program writes the backup of the stroke before it ends, its report says what happened and
// where the work is kept, and the next start offers the backup, whose Recover brings the stroke back. So with
// nothing else open, with a file chooser open, and while an export's job runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/driven_window.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine::testing {
namespace {

namespace fs = std::filesystem;

enum class Loss { Window, Display };
// What is open when the loss comes.
enum class Open { Nothing, FileChooser, Export };

struct LostWorkCase {
    const char* name;
    Loss loss;
    Open open;
};

// A failing case names itself.
void PrintTo(const LostWorkCase& c, std::ostream* out) { *out << c.name; }

// 256 x 256 cells of 8 x 8 pixels at the export's scale of 4: the largest picture an export makes, whose job runs
// for a good while.
constexpr std::uint32_t large_side = 256;

// Whether one of the process's threads bears that name: the job's worker runs while one does.
bool has_thread_named(pid_t pid, const std::string& name) {
    std::error_code error;
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", error)) {
        if (read_file(task.path() / "comm") == name + "\n") return true;
    }
    return false;
}

class LostWorkWindowTest : public DrivenWindowTest, public ::testing::WithParamInterface<LostWorkCase> {
protected:
    // One application folder for both starts: each program's own goes with it.
    fs::path application() const { return folder_ / "application"; }
    fs::path recovery() const { return application() / "Vorlatine" / "recovery"; }
    std::vector<std::string> environment() const { return {"APPDATA=" + application().string()}; }

    // A GTK dialog of the program once it is mapped and drawn; its window.
    std::optional<WindowFacts> wait_for_drawn_dialog(const std::string& dialog_title) {
        const std::optional<WindowFacts> dialog = wait_for_mapped_dialog(dialog_title);
        if (!dialog) return std::nullopt;
        const bool drawn =
            wait_for_picture_of(dialog->id, [](const Screenshot& shot) {
                return std::ranges::any_of(shot.rgb, [&](unsigned char byte) { return byte != shot.rgb[0]; });
            }).has_value();
        return drawn ? dialog : std::nullopt;
    }

    // Ctrl+E, Export once the window draws it hovered where the replica lays it out, and the save dialog answered:
    // the export's job starts on a worker.
    void start_an_export() {
        key("ctrl+e", Key::E, ctrl());
        ASSERT_TRUE(replica_->frames_until_shown("Export")) << "Ctrl+E opened no export dialog in the replica";
        ASSERT_TRUE(hover(replica_->rect("Export")).has_value()) << "the window never drew Export hovered";
        xdotool("click 1");
        ASSERT_NO_FATAL_FAILURE(answer_file_dialog("Save", exported()));
        bool running = false;
        for (const auto until = std::chrono::steady_clock::now() + window_deadline;
             !running && !fs::exists(exported()) && std::chrono::steady_clock::now() < until;) {
            running = has_thread_named(program_->pid(), "vorlatine-work");
            if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(running) << "no export job ran" << describe_exit(*program_);
    }
    fs::path exported() const { return folder_ / "large.png"; }

    // Opens the file chooser with Save As, which asks for a name at once whatever the document holds.
    void open_the_file_chooser() {
        key("ctrl+shift+s");
        const std::optional<WindowFacts> dialog = wait_for_drawn_dialog("Save");
        ASSERT_TRUE(dialog.has_value()) << "no file chooser appeared" << describe_exit(*program_);
        chooser_ = dialog->id;
    }

    // The window closed as another X client does, or the display taken away. A chooser left open stays for the user
    // to answer once the window has gone (its Save would save the work); Escape cancels it, as a person who has no
    // window left to save from.
    void lose(Loss loss) {
        if (loss == Loss::Window) {
            xdotool("windowclose " + std::to_string(window_));
            if (chooser_ != 0) {
                xdotool("windowfocus --sync " + std::to_string(chooser_));
                xdotool("key --window " + std::to_string(chooser_) + " Escape");
            }
        } else {
            // The test's own connection goes before the server does: Xlib would end the test with it.
            x_.reset();
            display_.reset();
        }
    }

    // The start after the loss: on a new server when the display went.
    void start_again(Loss loss) {
        if (loss == Loss::Display) {
            display_.emplace();
            ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start again";
            x_.emplace(display_->name());
            ASSERT_TRUE(x_->connected()) << "cannot connect to the new X server " << display_->name();
            x_->set_key_repeat(false);
        }
        ASSERT_NO_FATAL_FAILURE(
            start_with({}, untitled_title, *Document::create(80, 25, builtin_fonts().front().font), environment()));
    }

    unsigned long chooser_ = 0;
};

TEST_P(LostWorkWindowTest, TheStrokeIsBackedUpBeforeTheProgramEndsAndTheNextStartRecoversIt) {
    const LostWorkCase& c = GetParam();
    const std::uint32_t side = c.open == Open::Export ? large_side : 12;
    ASSERT_NO_FATAL_FAILURE(start(*Document::create(side, side, builtin_fonts().front().font), environment()));
    click("Canvas");
    ASSERT_NO_FATAL_FAILURE(wait_for_title(title(true)));
    const std::string stroked = write_project(replica_->editor().document.session.document);
    ASSERT_TRUE(list_recovery_files(recovery()).empty())
        << "the first automatic backup came before the loss, which is to come before it";

    switch (c.open) {
        case Open::Nothing:
            break;
        case Open::FileChooser:
            ASSERT_NO_FATAL_FAILURE(open_the_file_chooser());
            break;
        case Open::Export:
            ASSERT_NO_FATAL_FAILURE(start_an_export());
            break;
    }
    ASSERT_NO_FATAL_FAILURE(lose(c.loss));

    const std::optional<int> status = program_->wait_for_exit(window_deadline);
    ASSERT_TRUE(status.has_value()) << "the program lived on after the loss";
    ASSERT_TRUE(WIFEXITED(*status)) << "the program did not exit by itself" << describe_exit(*program_);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    if (c.open == Open::Export) {
        EXPECT_FALSE(fs::exists(exported())) << "the export had ended before the loss";
    }
    const std::vector<fs::path> backups = list_recovery_files(recovery());
    ASSERT_EQ(backups.size(), 1u) << "no backup of the stroke in " << recovery();
    EXPECT_EQ(read_file(backups.front()), stroked) << "the backup does not hold the stroke";

    const std::string printed = read_file(folder_ / "stderr.txt");
    const std::string what =
        c.loss == Loss::Window ? "another program closed its window.\n" : "the connection to the display was lost.\n";
    const std::string details = c.loss == Loss::Window ? "the window was destroyed by another program: the X server "
                                                         "reported it "
                                                       : "the connection to the display was lost: the X server "
                                                         "closed the connection";
    EXPECT_NE(printed.find("Vorlatine stopped\nVorlatine stopped because " + what +
                           "Your unsaved changes are kept in a backup: Vorlatine will offer to recover them the next "
                           "time it starts.\n\nDetails: " +
                           details),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("; unsaved changes are backed up in " + backups.front().string() + "\n"), std::string::npos)
        << printed;

    ASSERT_NO_FATAL_FAILURE(start_again(c.loss));
    replica_->editor().open_modal(Modal::Recovery{backups});
    replica_->frames({});
    const std::string missed = wait_for_replica_dialog();
    ASSERT_TRUE(missed.empty()) << "the next start does not offer the backup: " << missed;
    keep_screenshot(std::string("lost_work_offer_") + c.name);
    ASSERT_TRUE(hover(replica_->rect("Recover")).has_value()) << "the window never showed Recover hovered";
    xdotool("click 1");
    ASSERT_NO_FATAL_FAILURE(wait_for_title("Untitled * \u2014 Vorlatine"));
    keep_screenshot(std::string("lost_work_recovered_") + c.name);
    // Saved as a person keeps recovered work: the file holds what the window showed before the loss.
    key("ctrl+s");
    const fs::path saved = folder_ / "recovered.vorlatine";
    ASSERT_NO_FATAL_FAILURE(answer_file_dialog("Save", saved));
    ASSERT_NO_FATAL_FAILURE(wait_for_title("recovered \u2014 Vorlatine"));
    EXPECT_EQ(read_file(saved), stroked) << "Recover did not bring the stroke back";
    close();
}

INSTANTIATE_TEST_SUITE_P(Losses, LostWorkWindowTest,
                         ::testing::Values(LostWorkCase{"window", Loss::Window, Open::Nothing},
                                           LostWorkCase{"window_with_a_chooser", Loss::Window, Open::FileChooser},
                                           LostWorkCase{"window_while_exporting", Loss::Window, Open::Export},
                                           LostWorkCase{"display", Loss::Display, Open::Nothing},
                                           LostWorkCase{"display_with_a_chooser", Loss::Display, Open::FileChooser}),
                         [](const ::testing::TestParamInfo<LostWorkCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vorlatine::testing
