// The real program with a file named on its command line: the window's title names the file it opened.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "app/window_process.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

// Last: Xlib's macros (None, Status, ...) would break the headers above.
#include <X11/Xlib.h>

namespace vorlatine::testing {
namespace {

// Another test's window may close while the windows are being looked through;
// Xlib's default handler would end this test program over it.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "DISPLAY is not set: no X server";
        ASSERT_TRUE(x_.connected()) << "cannot connect to the X server at DISPLAY=" << display;
        XSetErrorHandler(ignore_x_error);
        write_file(folder_ / "cat.vorlatine", write_project(*Document::create(12, 5, builtin_fonts().front().font)));
    }

    // The program started from `cwd` with one argument, through a script: the
    // process API passes no arguments. exec keeps the process, and so the window's owner.
    std::string launcher(const std::filesystem::path& cwd, const std::string& argument) {
        const auto script = folder_ / "launch.sh";
        write_file(script, "#!/bin/sh\ncd '" + cwd.string() + "' && exec '" VORLATINE_PROGRAM "' '" + argument + "'\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script.string();
    }

    void expect_title(const std::string& program, const std::string& title) {
        ProgramProcess process(program, {});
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
    expect_title(launcher(folder_.path(), "cat.vorlatine"), "cat \u2014 Vorlatine");
}

TEST_F(EditorWindowTest, AnAbsoluteFileOpensFromAnyFolder) {
    expect_title(launcher("/", (folder_ / "cat.vorlatine").string()), "cat \u2014 Vorlatine");
}

TEST_F(EditorWindowTest, AFileThatCannotBeOpenedLeavesAnUntitledDocument) {
    write_file(folder_ / "broken.vorlatine", "not a project\n");
    expect_title(launcher(folder_.path(), "broken.vorlatine"), "Untitled \u2014 Vorlatine");
    expect_title(launcher(folder_.path(), "missing.vorlatine"), "Untitled \u2014 Vorlatine");
}

}  // namespace
}  // namespace vorlatine::testing
