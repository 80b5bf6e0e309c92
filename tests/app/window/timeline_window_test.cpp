// The real program's timeline driven through its own X server with xdotool: a frame added, drawn on, its
// duration dragged and the layer renamed, checked in the saved file; and playback moving the selected frame
// header until a run without loop stops on the last frame. Widgets are found where the headless driver lays out
// the same window at the same size.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/driven_window.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine::testing {
namespace {

constexpr Rgb selected_fill{28, 35, 44};

Document project_of(std::size_t frames, std::uint32_t duration_ms) {
    Document document = *Document::create(12, 5, builtin_fonts().front().font);
    document.frames.front().duration_ms = duration_ms;
    Session session = Session::create(std::move(document));
    for (std::size_t frame = 1; frame < frames; ++frame) session.insert_frame(false);
    return std::move(session.document);
}

using TimelineWindowTest = DrivenWindowTest;

TEST_F(TimelineWindowTest, AddDrawDragRenameAndSave) {
    ASSERT_NO_FATAL_FAILURE(start(project_of(1, 100)));
    std::printf("window %d x %d\n", width_, height_);
    click("Add frame");
    wait_for_title(title(true));
    keep_screenshot("timeline-added");

    // The middle of the central area, between the left panels, the glyph panel, the bars and the timeline, lies
    // on the fitted image.
    const float timeline_top = replica_->rect("Timeline").min.y;
    const Vec2 canvas{(48 + 164 + float(width_ - 280)) / 2, (90 + timeline_top) / 2};
    xdotool(fmt::format("{} sleep 0.2 click 1 sleep 0.2", move_to(canvas)));

    // A drag to the right in small steps, as a hand makes it.
    const Vec2 field = replica_->last_rect("Duration").center();
    std::string drag = fmt::format("{} sleep 0.2 mousedown 1 sleep 0.1", move_to(field));
    for (int step = 1; step <= 8; ++step)
        drag += fmt::format(" {} sleep 0.05", move_to({field.x + 10.0f * float(step), field.y}));
    xdotool(fmt::format("{} sleep 0.1 mouseup 1 sleep 0.2", drag));

    keep_screenshot("timeline-dragged");
    // The name field takes the keys once it is drawn, where the replica shows it after the same click.
    const auto before_rename = capture();
    ASSERT_TRUE(before_rename.has_value());
    click("Rename layer");
    const Rect name_field = replica_->rect("Layer name");
    ASSERT_TRUE(wait_for_picture([&](const Screenshot& now) {
        return now.pixels_in(name_field) != before_rename->pixels_in(name_field);
    })) << "the layer name field never showed";
    xdotool("type --delay 50 Sky");
    xdotool("key Return sleep 0.3");
    keep_screenshot("timeline-renamed");
    xdotool("key --clearmodifiers ctrl+s");
    wait_for_title(title());

    const auto saved = read_project(read_file(project()));
    ASSERT_TRUE(saved.has_value()) << "the saved file does not read back";
    ASSERT_EQ(saved->frames.size(), 2u);
    EXPECT_EQ(saved->frames[0].duration_ms, 100u);
    EXPECT_GT(saved->frames[1].duration_ms, 100u) << "the drag did not lengthen the new frame";
    ASSERT_EQ(saved->layers.size(), 1u);
    EXPECT_EQ(saved->layers[0].name, "Sky");
    const Grid& drawn = *saved->cel(0, 1);
    std::size_t filled = 0;
    for (std::uint32_t y = 0; y < drawn.height; ++y)
        for (std::uint32_t x = 0; x < drawn.width; ++x) filled += drawn.at(x, y) != Cell{} ? 1 : 0;
    EXPECT_EQ(filled, 1u) << "the click on the canvas drew no cell on the new frame";
    std::printf("new frame duration after the drag: %u ms\n", saved->frames[1].duration_ms);
    close();
}

// Which of the frame headers is drawn selected in the picture; none when none or several are.
std::optional<std::size_t> selected_header(const Screenshot& shot, const std::vector<Rect>& headers) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        // Inside the header's corner, clear of its text and its outline.
        if (!(shot.at(std::uint32_t(headers[i].min.x + 3), std::uint32_t(headers[i].min.y + 3)) == selected_fill))
            continue;
        if (found) return std::nullopt;
        found = i;
    }
    return found;
}

TEST_F(TimelineWindowTest, PlayMovesTheSelectedFrameAndAWholeRunStopsOnTheLast) {
#if defined(__SANITIZE_ADDRESS__)
    // It samples the playing window against the clock; an instrumented program draws too few frames a second
    // for the samples to see each frame. The headless clock and panel tests cover playback in this build.
    GTEST_SKIP() << "real-time playback under AddressSanitizer";
#endif
    ASSERT_NO_FATAL_FAILURE(start(project_of(3, 500)));
    // The loop toggle starts on; without loop the run ends.
    click("Loop playback");
    const std::vector<Rect> headers{replica_->rect("Frame 1\n500 ms"), replica_->rect("Frame 2\n500 ms"),
                                    replica_->rect("Frame 3\n500 ms")};
    const Rect play = replica_->rect("Play");
    const Vec2 away{float(width_) / 2, float(height_) - 4};  // over the status bar
    xdotool(fmt::format("{} sleep 0.3", move_to(away)));
    const auto before = capture();
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(selected_header(*before, headers), 0u);
    const std::vector<Rgb> play_button = before->pixels_in(play);

    // The pointer rests on the button before the press, so that a slow frame cannot miss the hover.
    xdotool(fmt::format("{} sleep 0.2 click 1 {}", move_to(play.center()), move_to(away)));
    const auto pressed = std::chrono::steady_clock::now();
    std::vector<std::size_t> shown{0};
    std::vector<double> seconds{0};
    bool stopped = false;
    for (const auto until = pressed + window_deadline; !stopped && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const auto picture = capture();
        if (!picture) continue;
        const auto selected = selected_header(*picture, headers);
        if (selected && *selected != shown.back()) {
            shown.push_back(*selected);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());
            if (*selected == 1) keep_screenshot("timeline-playing");
        }
        stopped = shown.back() == 2 && picture->pixels_in(play) == play_button;
    }
    keep_screenshot("timeline-stopped");
    EXPECT_TRUE(stopped) << "the button never read Play again on the last frame";
    EXPECT_EQ(shown, (std::vector<std::size_t>{0, 1, 2}));
    const double stop_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    std::printf("frames shown:");
    for (std::size_t i = 0; i < shown.size(); ++i) std::printf(" %zu at %.2f s", shown[i], seconds[i]);
    std::printf("; stopped, reading Play, by %.2f s\n", stop_seconds);
    // Still the last frame a while later: a run without loop does not start over.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto later = capture();
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(selected_header(*later, headers), 2u);
    close();
}

}  // namespace
}  // namespace vorlatine::testing
