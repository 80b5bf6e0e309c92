// GTK comes into the program with its first file dialog, not with its start: the window shows without it, and
// the dialog still opens.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "support/driven_window.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine::testing {
namespace {

// Whether a file of the running process's memory map is GTK 3's library.
bool maps_gtk(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libgtk-3.so") != std::string::npos) return true;
    return false;
}

class FileDialogsGtkWindowTest : public DrivenWindowTest {};

TEST_F(FileDialogsGtkWindowTest, GtkIsLoadedWhenTheFirstFileDialogOpens) {
    ASSERT_NO_FATAL_FAILURE(start(*Document::create(12, 5, builtin_fonts().front().font)));
    EXPECT_FALSE(maps_gtk(program_->pid())) << "GTK was loaded before any file dialog opened";

    // Save As asks for a name in the dialog at once, whatever the document holds.
    xdotool("key --clearmodifiers ctrl+shift+s");
    const std::optional<WindowFacts> dialog = wait_for_mapped_dialog("Save");
    ASSERT_TRUE(dialog.has_value()) << "no file dialog appeared";
    EXPECT_TRUE(maps_gtk(program_->pid()));
}

}  // namespace
}  // namespace vorlatine::testing
