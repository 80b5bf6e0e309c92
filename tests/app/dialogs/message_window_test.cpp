// A hostile project through the real window by each road a project comes in (named on the command line, chosen
// with Ctrl+O, recovered from a damaged backup): an 80 x 25 project with a cell token of 18,000 characters, and a
// sparse file of two gibibytes whose first 200 bytes are a sound project's. Each is refused with a message that
// fits the window, in a process that holds little more memory than at its start, and the window stays usable.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/driven_window.hpp"
#include "support/hostile_projects.hpp"
#include "vorlatine_app/editor/open.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine::testing {
namespace {

// Far less than a file read whole of two gibibytes, and far more than the window needs.
constexpr std::uint64_t most_resident_bytes = std::uint64_t{768} << 20;

enum class Hostile { LongToken, SparseFile };

std::string hostile_name(Hostile which) { return which == Hostile::LongToken ? "token" : "sparse"; }

void write_hostile(const std::filesystem::path& path, Hostile which) {
    if (which == Hostile::SparseFile) return write_sparse_project(path);
    std::ofstream(path, std::ios::binary) << project_with_token(bad_cell_token(18000));
}

// The most memory the process held at once, from the system's account of it; none when it cannot be read.
std::optional<std::uint64_t> peak_resident_bytes(pid_t pid) {
    std::ifstream status(fmt::format("/proc/{}/status", pid));
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    return std::nullopt;
}

class MessageWindowTest : public DrivenWindowTest, public ::testing::WithParamInterface<Hostile> {
protected:
    Document untitled() const { return *Document::create(80, 25, builtin_fonts().front().font); }

    // The window shows, over a backdrop that leaves `dimmed` pixels of the ground, the message that the reader
    // gives for the file: short, with its OK inside the window where the replica lays it out. The process still
    // runs and holds little memory, and Escape closes the message.
    void expect_refused_then_usable(const std::string& message, std::size_t dimmed, const std::string& road) {
        EXPECT_LT(message.size(), std::size_t{1024}) << message.substr(0, 200);
        EXPECT_NE(message.find(": line "), std::string::npos) << message.substr(0, 200);
        replica_->editor().open_modal(Modal::Message{message});
        replica_->frames({});
        EXPECT_TRUE(replica_->has(message)) << "the message fits whole: " << message.substr(0, 80);
        const Rect ok = replica_->rect("OK");
        EXPECT_GE(ok.min.y, 0.0f);
        EXPECT_LE(ok.max.y, float(height_));
        keep_screenshot("message_" + hostile_name(GetParam()) + "_" + road);
        ASSERT_FALSE(program_->exit_status()) << "the program ended" << describe_exit(*program_);
        const std::optional<std::uint64_t> peak = peak_resident_bytes(program_->pid());
        ASSERT_TRUE(peak.has_value());
        EXPECT_LT(*peak, most_resident_bytes) << "the file was read on past its overlong line";
        key("Escape", Key::Escape);
        ASSERT_TRUE(wait_for_picture([&](const Screenshot& shot) { return shot.count(canvas_ground) > dimmed * 2; }))
            << "the message did not close" << describe_exit(*program_);
    }

    std::size_t ground_now() const {
        const std::optional<Screenshot> now = capture();
        return now ? now->count(canvas_ground) : 0;
    }
};

TEST_P(MessageWindowTest, NamedOnTheCommandLine) {
    const std::filesystem::path file = folder_ / "hostile.vorlatine";
    write_hostile(file, GetParam());
    ASSERT_NO_FATAL_FAILURE(start_with({"hostile.vorlatine"}, "Untitled \u2014 Vorlatine", untitled()));
    const auto opened = open_project_file(file);
    ASSERT_FALSE(opened.has_value());
    ASSERT_NO_FATAL_FAILURE(
        expect_refused_then_usable(opened.error(), first_picture_->count(canvas_ground), "command_line"));
    close();
}

TEST_P(MessageWindowTest, ChosenWithCtrlO) {
    const std::filesystem::path file = folder_ / "hostile.vorlatine";
    write_hostile(file, GetParam());
    ASSERT_NO_FATAL_FAILURE(start(untitled()));
    const std::size_t undimmed = first_picture_->count(canvas_ground);
    xdotool("key --clearmodifiers ctrl+o");
    ASSERT_NO_FATAL_FAILURE(answer_file_dialog("Open", file, FileDialogKind::Open));
    ASSERT_TRUE(wait_for_picture([&](const Screenshot& shot) { return shot.count(canvas_ground) < undimmed * 8 / 10; }))
        << "no message over the window" << describe_exit(*program_);
    const auto opened = open_project_file(file);
    ASSERT_FALSE(opened.has_value());
    ASSERT_NO_FATAL_FAILURE(expect_refused_then_usable(opened.error(), ground_now(), "open"));
    close();
}

TEST_P(MessageWindowTest, RecoveredFromADamagedBackup) {
    // A run that ended without saving left the file as its backup.
    const std::filesystem::path application = folder_ / "application";
    const std::filesystem::path recovery = application / "Vorlatine" / "recovery";
    std::filesystem::create_directories(recovery);
    const std::filesystem::path backup = recovery / "session-1.vorlatine";
    write_hostile(backup, GetParam());
    ASSERT_NO_FATAL_FAILURE(
        start_with({}, "Untitled \u2014 Vorlatine", untitled(), {"APPDATA=" + application.string()}));
    // The replica lays the offer out as the window does, to find its Recover button; the click goes to the real
    // window only, as the replica has no backups of its own.
    replica_->editor().open_modal(Modal::Recovery{{backup}});
    replica_->frames({});
    const Rect recover = replica_->rect("Recover");
    // The click comes once the window shows the button hovered, so that it lands on the button; what the button
    // then shows differs from its hovered look.
    const std::optional<Screenshot> before = hover(recover);
    ASSERT_TRUE(before.has_value()) << "the window never showed Recover hovered";
    xdotool("click 1");
    ASSERT_TRUE(wait_for_picture([&](const Screenshot& now) {
        return now.pixels_in(recover) != before->pixels_in(recover);
    })) << "Recover did nothing"
        << describe_exit(*program_);
    // The message names the backup as recovery does, then the reader's fault.
    const auto opened = open_project_file(backup);
    ASSERT_FALSE(opened.has_value());
    const std::string fault = opened.error().substr(opened.error().find(": line ") + 2);
    ASSERT_NO_FATAL_FAILURE(expect_refused_then_usable(backup.string() + ": " + fault, ground_now(), "recover"));
    EXPECT_TRUE(std::filesystem::exists(backup)) << "the damaged backup stays, to be discarded";
    close();
}

INSTANTIATE_TEST_SUITE_P(Hostile, MessageWindowTest, ::testing::Values(Hostile::LongToken, Hostile::SparseFile),
                         [](const auto& info) { return hostile_name(info.param); });

}  // namespace
}  // namespace vorlatine::testing
