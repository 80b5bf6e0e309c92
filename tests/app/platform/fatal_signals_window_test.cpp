// A fatal signal sent from outside to a program with unsaved work: it ends by that signal at once, and its report on
// standard error says what became of the work: it names the backup, which stays for the next start, once one was
// written, and otherwise says that the changes could not be kept.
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

class FatalSignalWindowTest : public DrivenWindowTest {};

// What standard error says of a SIGSEGV up to what became of the unsaved work.
constexpr std::string_view report_start = "Vorlatine stopped\nVorlatine stopped because of an internal error.\n";
// Then, as the unsaved work was kept or not.
constexpr std::string_view backed_up =
    "Your unsaved changes are kept in a backup: Vorlatine will offer to recover them the next time it starts (the "
    "last few seconds may be missing).\n\nDetails: fatal signal SIGSEGV; unsaved changes are backed up in ";
constexpr std::string_view not_kept =
    "Your unsaved changes could not be kept.\n\nDetails: fatal signal SIGSEGV; the last changes could not be kept";

TEST_F(FatalSignalWindowTest, ASegmentationFaultFromOutsideEndsByItWithTheReportAndTheBackupStays) {
    const NoCoreFiles no_core_files;
    ASSERT_NO_FATAL_FAILURE(start(*Document::create(12, 5, builtin_fonts().front().font)));
    click("Canvas");
    wait_for_title(title(true));
    const std::vector<std::filesystem::path> backups = wait_for_backups();
    ASSERT_EQ(backups.size(), 1u) << "no backup appeared in " << recovery_folder();

    ASSERT_EQ(::kill(program_->pid(), SIGSEGV), 0);
    const std::optional<int> status = program_->wait_for_exit(window_deadline);
    ASSERT_TRUE(status.has_value()) << "the program lived on after the signal";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) << describe_exit(*program_);
    const std::string printed = read_file(folder_ / "stderr.txt");
    const std::string report = std::string(report_start) + std::string(backed_up) + backups.front().string() + "\n";
    EXPECT_NE(printed.find(report), std::string::npos) << printed;
    EXPECT_EQ(list_recovery_files(recovery_folder()), backups) << "the backup of the unsaved work is gone";
}

TEST_F(FatalSignalWindowTest, ASegmentationFaultSoonAfterTheFirstChangeSaysTheChangesCouldNotBeKept) {
    const NoCoreFiles no_core_files;
    ASSERT_NO_FATAL_FAILURE(start(*Document::create(12, 5, builtin_fonts().front().font)));
    click("Canvas");
    wait_for_title(title(true));

    // Long before the first backup, ten seconds after the start, on any but a very slow machine.
    ASSERT_EQ(::kill(program_->pid(), SIGSEGV), 0);
    const std::optional<int> status = program_->wait_for_exit(window_deadline);
    ASSERT_TRUE(status.has_value()) << "the program lived on after the signal";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) << describe_exit(*program_);
    const std::string printed = read_file(folder_ / "stderr.txt");
    const std::string report(report_start);
    const std::vector<std::filesystem::path> backups = list_recovery_files(recovery_folder());
    if (backups.empty()) {
        EXPECT_NE(printed.find(report + std::string(not_kept) + ": no backup of them had been written yet\n"),
                  std::string::npos)
            << printed;
    } else {
        // The machine was slow enough for the first backup to come before the signal, or while it was reported.
        EXPECT_TRUE(printed.find(report + std::string(backed_up) + backups.front().string() + "\n") !=
                        std::string::npos ||
                    printed.find(report + std::string(not_kept)) != std::string::npos)
            << printed;
    }
}

}  // namespace
}  // namespace vorlatine::testing
