// The real program with a file named on its command line: the window's title names the file it opened, and a
// file it cannot open leaves an untitled window that says why.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "support/temp_folder.hpp"
#include "support/window_process.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine::testing {
namespace {

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "DISPLAY is not set: no X server";
        ASSERT_TRUE(x_.connected()) << "cannot connect to the X server at DISPLAY=" << display;
        write_file(folder_ / "cat.vorlatine", write_project(*Document::create(12, 5, builtin_fonts().front().font)));
    }

    // The program started from `cwd` with one argument.
    static ProgramLaunch launch(const std::filesystem::path& cwd, const std::string& argument) {
        return ProgramLaunch{{argument}, cwd, {}};
    }

    void expect_title(const ProgramLaunch& how, const std::string& title) {
        ProgramProcess process(VORLATINE_PROGRAM, {}, how);
        expect_window_then_clean_exit(x_, process, title);
    }

    // The program opens an untitled window and tells the person, in a dialog over it, why the file did not
    // open. The dialog's words are checked where the editor is created; its window shows it here.
    void expect_untitled_and_told(const std::string& argument) {
        SCOPED_TRACE(argument);
        const auto shot = folder_ / (argument + ".png");
        ProgramProcess process(VORLATINE_PROGRAM, {"VORLATINE_SCREENSHOT=" + shot.string()},
                               launch(folder_.path(), argument));
        ASSERT_TRUE(process.started());
        const auto window = x_.wait_for_window(process, "Untitled \u2014 Vorlatine", window_deadline);
        ASSERT_TRUE(window.has_value()) << "no untitled window appeared" << describe_exit(process);
        const std::optional<DecodedPng> picture = wait_for_screenshot(shot);
        ASSERT_TRUE(picture.has_value()) << "no screenshot at " << shot;
        // The canvas area's ground, which the dialog wears too.
        EXPECT_NO_FATAL_FAILURE(expect_centred_dialog(*picture, Rgb{13, 17, 23}));
        close_and_expect_clean_exit(x_, process, window->id);
    }

    XConnection x_;
    TempFolder folder_;
};

TEST_F(EditorWindowTest, ARelativeFileOpensFromTheCurrentFolder) {
    expect_title(launch(folder_.path(), "cat.vorlatine"), "cat \u2014 Vorlatine");
}

TEST_F(EditorWindowTest, AnAbsoluteFileOpensFromAnyFolder) {
    expect_title(launch("/", (folder_ / "cat.vorlatine").string()), "cat \u2014 Vorlatine");
}

TEST_F(EditorWindowTest, AFileThatCannotBeOpenedLeavesAnUntitledDocument) {
    write_file(folder_ / "broken.vorlatine", "not a project\n");
    ASSERT_NO_FATAL_FAILURE(expect_untitled_and_told("broken.vorlatine"));
    ASSERT_NO_FATAL_FAILURE(expect_untitled_and_told("missing.vorlatine"));
    // Refused on its first bytes: sparse, two gibibytes that cost no disk.
    write_file(folder_ / "zeros.vorlatine", "");
    std::filesystem::resize_file(folder_ / "zeros.vorlatine", std::uint64_t{2} << 30);
    expect_untitled_and_told("zeros.vorlatine");
}

}  // namespace
}  // namespace vorlatine::testing
