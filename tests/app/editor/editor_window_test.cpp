// The real program with a file named on its command line: the window's title names the file it opened.
#include <gtest/gtest.h>
#include <sys/wait.h>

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
        ASSERT_TRUE(process.started());
        const auto window = x_.wait_for_window(process, title, window_deadline);
        ASSERT_TRUE(window.has_value()) << "no window titled \"" << title << "\" appeared";
        x_.request_close(window->id);
        const auto status = process.wait_for_exit(window_deadline);
        ASSERT_TRUE(status.has_value()) << "the program did not exit after the close request";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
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
    expect_title(launch(folder_.path(), "broken.vorlatine"), "Untitled \u2014 Vorlatine");
    expect_title(launch(folder_.path(), "missing.vorlatine"), "Untitled \u2014 Vorlatine");
}

}  // namespace
}  // namespace vorlatine::testing
