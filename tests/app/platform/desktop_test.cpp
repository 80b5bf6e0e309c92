// The real program under the X server of the test run: its window, its close request and its screenshot; and
// under a real window manager, closed the window manager's way.

#include "support/driven_window.hpp"
#include "support/frame_log.hpp"
#include "support/temp_folder.hpp"
#include "support/window_process.hpp"
#include "support/window_screenshot.hpp"
#include "vorlatine_app/window/icon.hpp"
#include "vorlatine_io/builtin.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace vorlatine::testing {
namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "DISPLAY is not set: no X server for the window tests";
        }
        ASSERT_TRUE(x_.connected()) << "cannot connect to the X server at DISPLAY=" << display;
    }

    XConnection x_;
};

TEST_F(WindowTest, OpensTheUntitledWindowAndExitsCleanlyOnCloseRequest) {
    ProgramProcess program(VORLATINE_PROGRAM, {});
    ASSERT_TRUE(program.started());
    const auto window = x_.wait_for_window(program, untitled_title, window_deadline);
    ASSERT_TRUE(window.has_value()) << "no window titled \"" << untitled_title << "\" appeared"
                                    << describe_exit(program);
    EXPECT_EQ(window->width, 1240);
    EXPECT_EQ(window->height, 820);
    EXPECT_EQ(window->min_width, 880);
    EXPECT_EQ(window->min_height, 560);
    close_and_expect_clean_exit(x_, program, window->id);
}

TEST_F(WindowTest, TheWindowCarriesItsIconDrawnInCode) {
    ProgramProcess program(VORLATINE_PROGRAM, {});
    ASSERT_TRUE(program.started());
    const auto window = x_.wait_for_window(program, untitled_title, window_deadline);
    ASSERT_TRUE(window.has_value()) << "no window appeared" << describe_exit(program);
    ASSERT_EQ(window->icon_width, 256);
    ASSERT_EQ(window->icon_height, 256);
    // _NET_WM_ICON holds ARGB words; the picture is the one window_icon draws.
    const RenderedImage expected = window_icon(256);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < window->icon_argb.size(); ++i) {
        const std::uint8_t* rgba = &expected.rgba[i * 4];
        const std::uint32_t argb =
            std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
        differing += window->icon_argb[i] != argb;
    }
    EXPECT_EQ(differing, 0u);
    close_and_expect_clean_exit(x_, program, window->id);
}

// The X server goes away under a running window: the program ends at once with the failure report and exit
// code 1, instead of living on without a window.
TEST(LostDisplayTest, AProgramWhoseDisplayGoesAwayEndsWithItsReport) {
    if (const char* shared = std::getenv("DISPLAY"); shared == nullptr || *shared == '\0')
        GTEST_SKIP() << "DISPLAY is not set: no X server for the window tests";
    std::optional<PrivateDisplay> display(std::in_place);
    ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
    const TempFolder folder;
    const std::filesystem::path report = folder / "report.txt";
    ProgramProcess program(VORLATINE_PROGRAM, {display->environment(), "VORLATINE_TEST_REPORT=" + report.string()});
    ASSERT_TRUE(program.started());
    {
        // The test's own connection goes before the server does: Xlib would end the test with it.
        XConnection x(display->name());
        ASSERT_TRUE(x.connected()) << "cannot connect to the private X server " << display->name();
        ASSERT_TRUE(x.wait_for_window(program, untitled_title, window_deadline).has_value())
            << "no window appeared" << describe_exit(program);
    }
    display.reset();
    const std::optional<int> status = program.wait_for_exit(window_deadline);
    ASSERT_TRUE(status.has_value()) << "the program lived on without its display";
    ASSERT_TRUE(WIFEXITED(*status)) << "the program did not exit by itself (status " << *status << ")";
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    const std::string text = read_file(report);
    EXPECT_TRUE(text.starts_with("Vorlatine stopped\n\n")) << text;
    EXPECT_NE(text.find("the connection to the display was lost"), std::string::npos) << text;
}

// On a server of its own: on the shared one, other tests' windows appearing and vanishing above this one make
// it redraw, which is right but is not idleness.
TEST(IdleWindowTest, AnIdleWindowUsesNextToNoProcessorTime) {
    if (const char* shared = std::getenv("DISPLAY"); shared == nullptr || *shared == '\0')
        GTEST_SKIP() << "DISPLAY is not set: no X server for the window tests";
    const PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    XConnection x(display.name());
    ASSERT_TRUE(x.connected()) << "cannot connect to the private X server " << display.name();
    ProgramProcess program(VORLATINE_PROGRAM, {display.environment()});
    ASSERT_TRUE(program.started());
    const auto window = x.wait_for_window(program, untitled_title, window_deadline);
    ASSERT_TRUE(window.has_value()) << "no window appeared" << describe_exit(program);
    // The first frames settle the layout and compile the software renderer's shaders, which takes long on a
    // loaded machine (and under ASan), and a second after the first frame the preferences are written in a frame
    // of their own. Wait (up to a deadline) for that file, then for a whole second of almost no processor time,
    // then measure.
    const auto settle_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto preferences = program.application_folder() / "Vorlatine" / "preferences.txt";
    while (!std::filesystem::exists(preferences) && std::chrono::steady_clock::now() < settle_deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int quiet_quarters = 0;
    for (auto last = program.cpu_time(); quiet_quarters < 4 && std::chrono::steady_clock::now() < settle_deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const auto now = program.cpu_time();
        ASSERT_TRUE(last && now) << "the program's processor time cannot be read" << describe_exit(program);
        quiet_quarters = (*now - *last).count() < 0.025 ? quiet_quarters + 1 : 0;
        last = now;
    }
    const auto before = program.cpu_time();
    const auto idle_start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto after = program.cpu_time();
    const std::chrono::duration<double> idle = std::chrono::steady_clock::now() - idle_start;
    ASSERT_TRUE(before && after) << "the program's processor time cannot be read" << describe_exit(program);
    // A window that drew frames all the time would use most of a core; this leaves room for a busy machine.
    EXPECT_LT((*after - *before).count(), 0.1 * idle.count())
        << "used " << (*after - *before).count() << " s of processor time in " << idle.count() << " s idle";
    close_and_expect_clean_exit(x, program, window->id);
}

TEST_F(WindowTest, ScreenshotVariableWritesThePictureOfTheWindow) {
    const TempFolder folder;
    const auto shot = folder / "window.png";

    ProgramProcess program(VORLATINE_PROGRAM, {"VORLATINE_SCREENSHOT=" + shot.string()});
    ASSERT_TRUE(program.started());
    const auto window = x_.wait_for_window(program, untitled_title, window_deadline);
    ASSERT_TRUE(window.has_value()) << "no window titled \"" << untitled_title << "\" appeared"
                                    << describe_exit(program);
    const auto image = wait_for_screenshot(shot);
    close_and_expect_clean_exit(x_, program, window->id);

    ASSERT_TRUE(image.has_value()) << shot << " is missing or not a PNG";
    EXPECT_EQ(image->header.width, 1240u);
    EXPECT_EQ(image->header.height, 820u);
    // A failed read-back leaves zeros; the window's background is never pure black.
    bool all_black = true;
    for (std::size_t i = 0; i < image->rgba.size() && all_black; i += 4) {
        all_black = image->rgba[i] == 0 && image->rgba[i + 1] == 0 && image->rgba[i + 2] == 0;
    }
    EXPECT_FALSE(all_black);

    // Kept under the build folder (the tests' working folder) for a person to look at.
    std::filesystem::create_directories("samples");
    std::filesystem::copy_file(shot, "samples/window.png", std::filesystem::copy_options::overwrite_existing);
    // The canvas bar's frame (22,27,34) spans the central area between the colour column and the glyph panel:
    // some row below the top bar is that colour from x 212 to 959 and not just outside.
    const auto is_bar = [&](std::uint32_t x, std::uint32_t y) { return image->rgb_at(x, y) == Rgb{22, 27, 34}; };
    bool spans = false;
    for (std::uint32_t y = 45; y < 140 && !spans; ++y) {
        bool whole = true;
        for (std::uint32_t x = 212; x < 960 && whole; ++x) whole = is_bar(x, y);
        spans = whole && !is_bar(209, y) && !is_bar(962, y);
    }
    EXPECT_TRUE(spans) << "no row of the canvas bar's frame spans x 212 to 959 in samples/window.png";
    // Below the bar and above the untitled canvas, which sits in the middle of the area, lies the canvas area's
    // ground (13,17,23) alone.
    std::size_t off_ground = 0;
    for (std::uint32_t y = 110; y < 215; ++y) {
        for (std::uint32_t x = 212; x < 960; ++x) off_ground += image->rgb_at(x, y) != Rgb{13, 17, 23};
    }
    EXPECT_EQ(off_ground, 0u) << "pixels of x 212 to 959, y 110 to 214 are not the canvas area's ground";
}

// For timing a start as a whole process: the program ends by itself, without a close request, once it has drawn
// its first frame.
TEST_F(WindowTest, ExitAfterFirstFrameVariableEndsTheProgramOnceItHasDrawn) {
    ProgramProcess program(VORLATINE_PROGRAM, {"VORLATINE_EXIT_AFTER_FIRST_FRAME=1"});
    ASSERT_TRUE(program.started());
    const std::optional<int> status = program.wait_for_exit(window_deadline);
    ASSERT_TRUE(status.has_value()) << "the program lived on after its first frame";
    ASSERT_TRUE(WIFEXITED(*status)) << "the program did not exit by itself (status " << *status << ")";
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// For a driver that times its input against the frames that answer it: the program writes one line per presented
// frame, numbered from the first on, each started before it is presented and presented after the one before, at
// times of the driver's own monotonic clock; and a frame answers the pointer that moves onto the top bar's first
// button, which it draws hovered.
TEST_F(WindowTest, FrameLogVariableWritesALinePerPresentedFrameOnTheMonotonicClock) {
    FrameLog log;
    ASSERT_TRUE(log.opened());
    const auto launched = std::chrono::steady_clock::now();
    ProgramProcess program(VORLATINE_PROGRAM, {log.environment()});
    log.started();
    ASSERT_TRUE(program.started());
    const auto window = x_.wait_for_window(program, untitled_title, window_deadline);
    ASSERT_TRUE(window.has_value()) << "no window titled \"" << untitled_title << "\" appeared"
                                    << describe_exit(program);
    std::optional<PresentedFrame> last;
    // Nanoseconds on the monotonic clock, which a failure prints.
    const auto at = [](std::chrono::steady_clock::time_point time) { return time.time_since_epoch().count(); };
    // The next frame that starts after `after`, each frame before it checked against the one before it.
    const auto frame_after = [&](std::chrono::steady_clock::time_point after) -> std::optional<PresentedFrame> {
        const auto deadline = std::chrono::steady_clock::now() + window_deadline;
        while (const auto frame = log.next(deadline)) {
            EXPECT_EQ(frame->number, last ? last->number + 1 : 0u);
            EXPECT_LE(at(launched), at(frame->started));
            EXPECT_LE(at(frame->started), at(frame->presented));
            if (last) {
                EXPECT_LE(at(last->presented), at(frame->started));
            }
            EXPECT_LE(at(frame->presented), at(std::chrono::steady_clock::now()));
            last = frame;
            if (frame->started >= after) return frame;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(frame_after(launched).has_value()) << "the program logged no frame" << describe_exit(program);

    // By a point beside it first: a pointer that an earlier test left on the button would not move, and no frame
    // would answer.
    const std::string move =
        fmt::format("DISPLAY={0} xdotool mousemove --window {1} 25 23 mousemove --window {1} 24 22",
                    std::getenv("DISPLAY"), window->id);
    const auto moved = std::chrono::steady_clock::now();
    ASSERT_EQ(std::system(move.c_str()), 0) << move;
    EXPECT_TRUE(frame_after(moved).has_value()) << "no frame answered the pointer" << describe_exit(program);
    close_and_expect_clean_exit(x_, program, window->id);
}

// The program's full path on PATH; empty when none is there.
std::filesystem::path on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Openbox on an X server of the test's own, with a configuration of the test's own (so that a person's openbox
// settings do not count) that keeps openbox's stock binding of Alt+F4 and a title bar of the title and the close
// button. A person closes the window through it as on a desktop: the window manager sends the close message, the
// program decides.
enum class WindowManagerClose { AltF4, CloseButton };

class WindowManagerCloseTest : public ::testing::TestWithParam<WindowManagerClose> {
protected:
    void SetUp() override {
        if (const char* shared = std::getenv("DISPLAY"); shared == nullptr || *shared == '\0')
            GTEST_SKIP() << "DISPLAY is not set: no X server for the window tests";
        ASSERT_EQ(std::system("command -v xdotool > /dev/null"), 0) << "xdotool is missing";
        const std::filesystem::path openbox = on_path("openbox");
        ASSERT_FALSE(openbox.empty()) << "openbox is missing (scripts/deps test installs it)";
        server_.emplace();
        ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start";
        x_.emplace(server_->name());
        ASSERT_TRUE(x_->connected()) << "cannot connect to the test's own X server " << server_->name();
        write_file(folder_ / "rc.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><name>Clearlooks</name><titleLayout>LC</titleLayout></theme>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
</openbox_config>
)");
        // Its caches and settings stay in the test's folder.
        const std::string home = folder_.path().string();
        manager_.emplace(openbox.string(),
                         std::vector<std::string>{server_->environment(), "HOME=" + home, "XDG_CONFIG_HOME=" + home,
                                                  "XDG_CACHE_HOME=" + home, "XDG_DATA_HOME=" + home},
                         ProgramLaunch{{"--sm-disable", "--config-file", (folder_ / "rc.xml").string()},
                                       folder_.path(),
                                       folder_ / "openbox.err"});
        ASSERT_TRUE(x_->wait_for_window_manager(*manager_, window_deadline))
            << "openbox did not take the X server: " << read_file(folder_ / "openbox.err");
    }

    // The program's untitled window once the window manager has framed it.
    void start_program() {
        program_.emplace(VORLATINE_PROGRAM, std::vector<std::string>{server_->environment()},
                         ProgramLaunch{{}, folder_.path(), folder_ / "stderr.txt"});
        ASSERT_TRUE(program_->started());
        const auto window = x_->wait_for_window(*program_, untitled_title, window_deadline);
        ASSERT_TRUE(window.has_value()) << "no window appeared under the window manager" << describe_exit(*program_);
        window_ = *window;
        for (const auto until = std::chrono::steady_clock::now() + window_deadline;
             !frame_ && std::chrono::steady_clock::now() < until;) {
            frame_ = x_->frame_of(window_.id);
            if (!frame_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(frame_.has_value()) << "the window manager put no frame round the window";
    }

    std::string xdotool_line(const std::string& commands) const {
        return fmt::format("DISPLAY={} xdotool {} 2>> {}", server_->name(), commands,
                           (folder_ / "xdotool.err").string());
    }
    void xdotool(const std::string& commands) {
        const std::string line = xdotool_line(commands);
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }

    // Alt+F4 goes to the window manager, which owns that key on the whole screen and asks the window that has
    // the focus to close; the window is made active first, as a person's click would. The close button is the
    // last in the title bar: Clearlooks puts its 12-pixel square 5 pixels in from the frame's right edge.
    // A window manager still settling in may refuse to activate the window; the close is then lost like any other,
    // and sent again.
    void close_the_window_managers_way() {
        const std::string commands =
            GetParam() == WindowManagerClose::AltF4
                ? fmt::format("windowactivate --sync {} key --clearmodifiers alt+F4", window_.id)
                : fmt::format("mousemove --sync {} {} click 1", frame_->right - 11,
                              frame_->top + frame_->title_height / 2);
        [[maybe_unused]] const int sent = std::system(xdotool_line(commands).c_str());
    }

    // Closes the window manager's way until the program shows `reacted` within the time it is given, which grows
    // twice as long each time: a window manager that has named itself on the screen may not yet hold its key
    // or its frame's button, and a key or click it did not take is lost. A close sent again after the first
    // reached the program asks nothing more of it. False at the deadline.
    bool close_until(const std::function<bool(std::chrono::steady_clock::duration)>& reacted) {
        auto pause = std::chrono::steady_clock::duration(std::chrono::seconds(1));
        for (const auto until = std::chrono::steady_clock::now() + window_deadline;
             std::chrono::steady_clock::now() < until; pause *= 2) {
            close_the_window_managers_way();
            if (reacted(std::min(pause, until - std::chrono::steady_clock::now()))) return true;
        }
        return false;
    }

    TempFolder folder_;
    std::optional<PrivateDisplay> server_;
    std::optional<XConnection> x_;
    std::optional<ProgramProcess> manager_;
    std::optional<ProgramProcess> program_;
    WindowFacts window_;
    std::optional<WindowFrame> frame_;
};

TEST_P(WindowManagerCloseTest, ASavedDocumentEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start_program());
    std::optional<int> status;
    close_until([&](std::chrono::steady_clock::duration within) {
        status = program_->wait_for_exit(within);
        return status.has_value();
    });
    ASSERT_TRUE(status.has_value()) << "the program did not react to the window manager's close";
    ASSERT_TRUE(WIFEXITED(*status)) << "the program ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST_P(WindowManagerCloseTest, AnEditedDocumentAsksAboutTheUnsavedChangesInsteadOfEnding) {
    ASSERT_NO_FATAL_FAILURE(start_program());
    // The same window in the headless driver at the same size says where the canvas lies; the untitled image
    // sits in the middle of its area, where the default tool's click paints a cell. The replica is given the
    // same click, which leaves the pointer where the window has it, and shows the question the close should ask.
    WindowReplica replica(window_.width, window_.height, *Document::create(80, 25, builtin_fonts().front().font));
    const Vec2 middle = replica.rect("Canvas").center();
    xdotool(fmt::format("mousemove --window {} {} {} click 1", window_.id, int(middle.x), int(middle.y)));
    replica.click_at(middle);
    const std::string edited_title = "Untitled * \u2014 Vorlatine";
    ASSERT_TRUE(x_->wait_for_window(*program_, edited_title, window_deadline).has_value())
        << "the click did not paint" << describe_exit(*program_);
    replica.editor().open_modal(Modal::UnsavedChanges{"Untitled", PendingAction::Quit{}});
    replica.frames({});
    const DecodedPng question = replica.picture();

    // The Unsaved changes dialog in the middle of the window over the dimmed rest, as the replica shows it.
    std::optional<Screenshot> shot;
    std::string difference = "the window cannot be read";
    const bool asked = close_until([&](std::chrono::steady_clock::duration within) {
        for (const auto until = std::chrono::steady_clock::now() + within;
             !program_->exit_status() && std::chrono::steady_clock::now() < until;
             std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
            shot = capture_window(server_->name(), window_.id);
            difference = shot ? dialog_difference(shot->rgba_picture(), question,
                                                  Rgb{colors::ink.r, colors::ink.g, colors::ink.b})
                              : "the window cannot be read";
            if (difference.empty()) return true;
        }
        return program_->exit_status().has_value();
    });
    ASSERT_FALSE(program_->exit_status().has_value())
        << "the window manager's close ended an edited document" << describe_exit(*program_);
    EXPECT_TRUE(asked && difference.empty()) << difference;
    // Kept under the build folder (the tests' working folder) for a person to look at.
    if (shot) {
        EXPECT_TRUE(write_screenshot(*shot, GetParam() == WindowManagerClose::AltF4
                                                ? "samples/window-manager-alt-f4.png"
                                                : "samples/window-manager-close-button.png"));
    }
    EXPECT_TRUE(x_->wait_for_window(*program_, edited_title, window_deadline).has_value()) << "the edit was lost";
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowManagerCloseTest,
                         ::testing::Values(WindowManagerClose::AltF4, WindowManagerClose::CloseButton),
                         [](const ::testing::TestParamInfo<WindowManagerClose>& info) {
                             return info.param == WindowManagerClose::AltF4 ? "AltF4" : "CloseButton";
                         });

}  // namespace
}  // namespace vorlatine::testing
