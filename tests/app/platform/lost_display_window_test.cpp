// The display lost while a GTK file dialog is open: the program ends as it does without a dialog, with the
// "display was lost" report and exit code 1, and the backup of the unsaved work stays for the next start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/driven_window.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine::testing {
namespace {

class LostDisplayWindowTest : public DrivenWindowTest {};

TEST_F(LostDisplayWindowTest, WithAFileDialogOpenTheReportComesAndTheBackupStays) {
    ASSERT_NO_FATAL_FAILURE(start(*Document::create(12, 5, builtin_fonts().front().font)));
    click("Canvas");
    wait_for_title(title(true));
    const std::vector<std::filesystem::path> backups = wait_for_backups();
    ASSERT_EQ(backups.size(), 1u) << "no backup appeared in " << recovery_folder();

    // Save As asks for a name in the dialog at once, whatever the document holds.
    xdotool("key --clearmodifiers ctrl+shift+s");
    const std::optional<WindowFacts> dialog = wait_for_mapped_dialog("Save");
    ASSERT_TRUE(dialog.has_value()) << "no file dialog appeared";
    ASSERT_TRUE(wait_for_picture_of(dialog->id,
                                    [](const Screenshot& shot) {
                                        return std::ranges::any_of(
                                            shot.rgb, [&](unsigned char byte) { return byte != shot.rgb[0]; });
                                    })
                    .has_value())
        << "the file dialog was never drawn";

    // The test's own connection goes before the server does: Xlib would end the test with it.
    x_.reset();
    display_.reset();
    const std::optional<int> status = program_->wait_for_exit(window_deadline);
    ASSERT_TRUE(status.has_value()) << "the program lived on without its display";
    ASSERT_TRUE(WIFEXITED(*status)) << "the program did not exit by itself (status " << *status << ")";
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    const std::string printed = read_file(folder_ / "stderr.txt");
    EXPECT_NE(printed.find("Vorlatine stopped"), std::string::npos) << printed;
    EXPECT_NE(printed.find("the connection to the display was lost"), std::string::npos) << printed;
    EXPECT_EQ(list_recovery_files(recovery_folder()), backups) << "the backup of the unsaved work is gone";
}

}  // namespace
}  // namespace vorlatine::testing
