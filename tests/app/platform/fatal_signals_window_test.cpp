// A fatal signal sent from outside to a program with unsaved work: it ends by that signal at once, and its report on
// standard error says what became of the work: it names the backup, which stays for the next start, once one was
// written, and otherwise says that the changes could not be kept. When the signal is sent decides which is due.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/driven_window.hpp"
#include "support/no_core_files.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine::testing {
namespace {

class FatalSignalWindowTest : public DrivenWindowTest {
protected:
    // Starts on a small project and changes it; the first automatic backup comes about ten seconds in.
    void start_and_change() {
        ASSERT_NO_FATAL_FAILURE(start(*Document::create(12, 5, builtin_fonts().front().font)));
        click("Canvas");
        ASSERT_NO_FATAL_FAILURE(wait_for_title(title(true)));
    }

    // Sends SIGSEGV from outside and expects the program to end by it; what it printed on standard error.
    std::string segmentation_fault() {
        EXPECT_EQ(::kill(program_->pid(), SIGSEGV), 0);
        const std::optional<int> status = program_->wait_for_exit(window_deadline);
        EXPECT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV)
            << "the program did not end by the signal" << describe_exit(*program_);
        return read_file(folder_ / "stderr.txt");
    }

    const NoCoreFiles no_core_files_;
};

// What standard error says of a SIGSEGV up to what became of the unsaved work.
constexpr std::string_view report_start = "Vorlatine stopped\nVorlatine stopped because of an internal error.\n";
// Then, as the unsaved work was kept or not.
constexpr std::string_view backed_up =
    "Your unsaved changes are kept in a backup: Vorlatine will offer to recover them the next time it starts (the "
    "last few seconds may be missing).\n\nDetails: fatal signal SIGSEGV; unsaved changes are backed up in ";
constexpr std::string_view not_kept =
    "Your unsaved changes could not be kept.\n\nDetails: fatal signal SIGSEGV; the last changes could not be kept";

// The backup is seen on the disk before the signal is sent: the report names it.
TEST_F(FatalSignalWindowTest, ASegmentationFaultFromOutsideEndsByItWithTheReportAndTheBackupStays) {
    ASSERT_NO_FATAL_FAILURE(start_and_change());
    const std::vector<std::filesystem::path> backups = wait_for_backups();
    ASSERT_EQ(backups.size(), 1u) << "no backup appeared in " << recovery_folder();

    const std::string printed = segmentation_fault();
    const std::string report = std::string(report_start) + std::string(backed_up) + backups.front().string() + "\n";
    EXPECT_NE(printed.find(report), std::string::npos) << printed;
    EXPECT_EQ(list_recovery_files(recovery_folder()), backups) << "the backup of the unsaved work is gone";
}

// No backup is on the disk before the signal nor after the program's end, and nothing removes one once written: none
// existed when the signal came, and the report promises no recovery.
TEST_F(FatalSignalWindowTest, ASegmentationFaultBeforeTheFirstBackupSaysTheChangesCouldNotBeKept) {
    ASSERT_NO_FATAL_FAILURE(start_and_change());
    ASSERT_TRUE(list_recovery_files(recovery_folder()).empty())
        << "the first automatic backup came before the signal, which is to come before it";

    const std::string printed = segmentation_fault();
    ASSERT_TRUE(list_recovery_files(recovery_folder()).empty())
        << "a backup came between the look at the disk and the signal: which report was due is not known";
    const std::string report =
        std::string(report_start) + std::string(not_kept) + ": no backup of them had been written yet\n";
    EXPECT_NE(printed.find(report), std::string::npos) << printed;
}

}  // namespace
}  // namespace vorlatine::testing
