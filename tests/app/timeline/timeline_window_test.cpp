// The real program's timeline driven through its own X server with xdotool: a frame added, drawn on, its
// duration dragged and the layer renamed, checked in the saved file; and playback moving the selected frame
// header until a run without loop stops on the last frame. Widgets are found where the headless driver lays out
// the same window at the same size.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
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
    // on the fitted image. A button change comes in a frame of its own, with the pointer where it changed, so each
    // click and drag follows the one before at once.
    const float timeline_top = replica_->rect("Timeline").min.y;
    const Vec2 canvas{(48 + 164 + float(width_ - 280)) / 2, (90 + timeline_top) / 2};
    xdotool(fmt::format("{} click 1", move_to(canvas)));

    // A drag to the right in small steps, as a hand makes it; the new frame's header then shows another duration.
    const Rect header = replica_->rect("Frame 2\n100 ms");
    const std::optional<Screenshot> undragged = capture();
    ASSERT_TRUE(undragged.has_value()) << "the window cannot be read";
    const Vec2 field = replica_->last_rect("Duration").center();
    std::string drag = fmt::format("{} mousedown 1", move_to(field));
    for (int step = 1; step <= 8; ++step) drag += fmt::format(" {}", move_to({field.x + 10.0f * float(step), field.y}));
    xdotool(fmt::format("{} mouseup 1", drag));
    ASSERT_TRUE(wait_for_change(header, undragged->pixels_in(header)).has_value())
        << "the new frame's header never showed another duration";
    keep_screenshot("timeline-dragged");

    // The name field takes the keys once it is drawn, where the replica shows it after the same click. Return
    // names the layer and takes the field away; Ctrl+S comes only then, so that the save holds the name.
    const auto before_rename = capture();
    ASSERT_TRUE(before_rename.has_value());
    click("Rename layer");
    const Rect name_field = replica_->rect("Layer name");
    const std::vector<Rgb> without_field = before_rename->pixels_in(name_field);
    ASSERT_TRUE(wait_for_change(name_field, without_field).has_value()) << "the layer name field never showed";
    xdotool("type --delay 50 Sky");
    xdotool("key Return");
    ASSERT_TRUE(wait_for_pixels(name_field, without_field)) << "the layer name field never went away";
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

// Playback is checked on what the window comes to show, never at a set time: a run with loop comes back to the
// first frame however few pictures a busy machine lets the test take, and a run without loop, whatever of it the
// pictures catch, never goes back to an earlier frame and ends with Play on the last one.
TEST_F(TimelineWindowTest, PlayWithLoopStartsOverAndARunWithoutLoopStopsOnTheLastFrame) {
    ASSERT_NO_FATAL_FAILURE(start(project_of(3, 400)));
    const std::vector<Rect> headers{replica_->rect("Frame 1\n400 ms"), replica_->rect("Frame 2\n400 ms"),
                                    replica_->rect("Frame 3\n400 ms")};
    const Rect play = replica_->rect("Play");
    const Vec2 away{float(width_) / 2, float(height_) - 4};  // over the status bar
    const auto rest_away = [&] { xdotool(move_to(away)); };
    const auto selected_is = [&](std::size_t frame) {
        return [&headers, frame](const Screenshot& shot) { return selected_header(shot, headers) == frame; };
    };
    rest_away();
    const auto before = wait_for_picture(selected_is(0));
    ASSERT_TRUE(before.has_value()) << "the first frame is not drawn selected";
    const std::vector<Rgb> play_button = before->pixels_in(play);
    const auto reads_play = [&](const Screenshot& shot) { return shot.pixels_in(play) == play_button; };

    // With loop, as the toggle starts: each frame in turn, then the first again. The pointer stays on Play until
    // the run shows.
    ASSERT_TRUE(hover(play).has_value()) << "Play is never drawn hovered";
    ASSERT_TRUE(click_until(play.center(), [&](const Screenshot&, const Screenshot& now) {
        const auto selected = selected_header(now, headers);
        return selected && *selected != 0;
    })) << "Play started no run";
    rest_away();
    for (const std::size_t frame : {1u, 2u, 0u}) {
        const auto shown = wait_for_picture(selected_is(frame));
        ASSERT_TRUE(shown.has_value()) << "the run with loop never showed frame " << frame + 1;
        if (frame == 1) keep_screenshot("timeline-playing", *shown);
    }

    // A click on the first frame's header stops there; the loop toggle goes off, which only its box shows.
    ASSERT_TRUE(click_until(headers[0].center(), [&](const Screenshot&, const Screenshot& now) {
        return reads_play(now) && selected_header(now, headers) == 0u;
    })) << "the click on the first frame did not stop the run there";
    const Rect loop = replica_->rect("Loop playback");
    ASSERT_TRUE(click_until(loop.center(), [&](const Screenshot& earlier, const Screenshot& now) {
        return now.pixels_in(loop) != earlier.pixels_in(loop);
    })) << "the loop toggle never showed off";
    replica_->click("Loop playback");
    ASSERT_FALSE(replica_->editor().workspace.timeline.loop_playback);

    // Without loop: the frames the pictures catch only ever move on, up to the last, where Play shows again.
    std::vector<std::size_t> shown{0};
    const auto note = [&](const Screenshot& shot) {
        const auto selected = selected_header(shot, headers);
        if (selected && *selected != shown.back()) shown.push_back(*selected);
    };
    ASSERT_TRUE(hover(play).has_value()) << "Play is never drawn hovered";
    ASSERT_TRUE(click_until(play.center(), [&](const Screenshot&, const Screenshot& now) {
        note(now);
        return shown.size() > 1;
    })) << "Play started no run";
    rest_away();
    const auto stopped = wait_for_picture([&](const Screenshot& now) {
        note(now);
        return shown.back() == 2 && reads_play(now);
    });
    ASSERT_TRUE(stopped.has_value()) << "the run never ended with Play on the last frame";
    keep_screenshot("timeline-stopped", *stopped);
    std::printf("frames shown without loop:");
    for (const std::size_t frame : shown) std::printf(" %zu", frame + 1);
    std::printf("\n");
    EXPECT_TRUE(std::ranges::is_sorted(shown)) << "the run without loop went back to an earlier frame";
    // A frame drawn after the end, for the pointer on Play: still the last frame, the run did not start over.
    const auto later = hover(play);
    ASSERT_TRUE(later.has_value()) << "Play is never drawn hovered";
    EXPECT_EQ(selected_header(*later, headers), 2u);
    close();
}

}  // namespace
}  // namespace vorlatine::testing
