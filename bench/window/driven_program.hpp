#pragma once
// The real program on the large project, on an X server of its own, driven from outside as a person drives it.
// What it does is read only from outside: the frames it presents (its frame log), the pictures its window shows and
// the processor time its threads use, so the figures follow whatever the program does to draw.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cpu_use.hpp"
#include "support/driven_window.hpp"
#include "support/frame_log.hpp"
#include "support/temp_folder.hpp"
#include "support/window_process.hpp"
#include "support/window_screenshot.hpp"
#include "window_picture.hpp"
#include "x_input.hpp"

namespace vorlatine::bench {

using Clock = std::chrono::steady_clock;

// What the program did over the span that follows an input.
struct Answer {
    // From the input's last event to the first frame that shows what the window shows at the span's end; none
    // when the window ends showing what it showed before.
    std::optional<double> latency_ms;
    // All the program's threads together over the whole span.
    double cpu_ms = 0;
    // All the program's threads together from the input to the moment the frame of `latency_ms` was logged.
    std::optional<double> cpu_to_frame_ms;
    std::size_t frames = 0;
    std::string threads;
    // The main thread's page faults over the whole span: the pages an edit writes that were not warm.
    std::uint64_t main_faults = 0;
};

// The window answering the pointer moving on and off a button: a redraw of a still window with one hover outline
// changed.
struct Redraws {
    // Medians over the moves: from the move to the frame that shows it, and from a frame's start to its
    // presentation.
    double latency_ms = 0;
    double draw_ms = 0;
    // The program's processor time over the moves and the frames they brought, by frame.
    double cpu_per_frame_ms = 0;
    std::size_t frames = 0;
};

class DrivenProgram {
public:
    // Writes the large project, starts its X server and the program on the project, and waits until the window
    // shows it at rest.
    static std::expected<std::unique_ptr<DrivenProgram>, std::string> start();

    DrivenProgram(const DrivenProgram&) = delete;
    DrivenProgram& operator=(const DrivenProgram&) = delete;

    // From the program's start to the last frame before the window rested on the project.
    double start_ms() const { return start_ms_; }
    // The bytes of the project's cells: every cel of every frame.
    std::uint64_t cells_bytes() const { return cells_bytes_; }
    std::optional<std::uint64_t> peak_resident_bytes() const;

    // `give` sends the input and returns the time of its last event; the span is measured from before it.
    std::expected<Answer, std::string> answer(const std::function<Clock::time_point(XInput&)>& give);
    // The span with no input at all.
    std::expected<Answer, std::string> still();
    std::expected<Redraws, std::string> redraws(int moves);
    // Sends input that only prepares an action and waits until the window rests again.
    std::expected<void, std::string> prepare(const std::function<void(XInput&)>& give);

    // Writes what the window shows to <name>.png in the folder window_frame_loop/ of the working folder, for a
    // person to see that an action did what it says.
    void keep_picture(const std::string& name) const;

    // Where the window shows a widget, found in the headless twin of the window.
    Vec2 center_of(std::string_view label) const;
    Rect rect_of(std::string_view label) const;
    // The middle of the canvas area.
    Vec2 canvas_center() const;
    // A part of a panel that shows nothing that changes under the pointer.
    Vec2 still_panel_spot() const;

private:
    DrivenProgram() = default;
    // Reads every frame the log holds by now into `frames`.
    void take_logged_frames(std::vector<testing::PresentedFrame>& frames);
    // Waits until the window presents no frame for a while and still shows what it showed after its last one; the
    // time that frame was presented (now when there was none).
    std::expected<Clock::time_point, std::string> rest();
    std::string failure(const std::string& what);

    testing::TempFolder folder_;
    std::optional<testing::PrivateDisplay> display_;
    std::optional<testing::XConnection> x_;
    testing::FrameLog log_;
    std::optional<testing::ProgramProcess> program_;
    std::optional<XInput> input_;
    std::optional<WindowPicture> pictures_;
    std::optional<testing::WindowReplica> replica_;
    unsigned long window_ = 0;
    int width_ = 0;
    int height_ = 0;
    double start_ms_ = 0;
    std::uint64_t cells_bytes_ = 0;
};

}  // namespace vorlatine::bench
