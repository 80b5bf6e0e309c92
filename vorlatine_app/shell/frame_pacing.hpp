#pragma once
// Whether a frame the shell has built is drawn on the window, and whether another follows at once to let the
// interface settle. Drawing costs far more than building (a software renderer fills every pixel), so a frame that
// shows what the window already shows is built and dropped.
#include <algorithm>
#include <chrono>

namespace vorlatine {

// No vertical sync under Xvfb and on some drivers: at most one frame in this interval.
inline constexpr std::chrono::milliseconds min_frame_interval{16};

// When the next frame is built, given when it is due (now for input, or when a repaint was asked for): no sooner
// than the interval after the last frame began, so that a window without vertical sync does not draw faster than a
// display shows. A press or release of a key or button that was already waiting when the last frame ended has
// waited out that frame and is taken at once: a click, whose release has a frame of its own, and a shortcut, whose
// keys do, would otherwise wait a whole interval more. Pointer moves stay paced: they come many a frame.
template <class TimePoint>
constexpr TimePoint next_frame_due(TimePoint due, TimePoint last_frame, bool first_frame, bool press_waited) {
    if (first_frame || press_waited) return due;
    return std::max(due, last_frame + min_frame_interval);
}

// What the shell knows of a frame once the application has built it.
struct FrameOutcome {
    // The frame took input: events, held keys let go, a close request.
    bool input = false;
    // It draws other than the frame before: other draw lists, or textures whose content changed.
    bool picture_changed = false;
    // The toolkit's hover, focus or window layout differs from the frame before.
    bool moving = false;
    // The window's own picture is gone or was never drawn: the first frame, an exposure, a new size.
    bool picture_lost = false;
};

struct FramePlan {
    // Render the frame and swap it onto the window.
    bool draw = false;
    // Build the next frame at once, input or not.
    bool settle = false;
};

// A toolkit that is still moving needs the next frame to reach its place. A picture changed by input gets one frame
// more on top: widgets size themselves from what they measured in the frame before. A picture changed by time
// alone (a spinner, playback) brings none, so that an animation runs at the rate it asks for.
constexpr FramePlan plan_frame(const FrameOutcome& outcome) {
    return {.draw = outcome.picture_changed || outcome.picture_lost,
            .settle = outcome.moving || (outcome.input && outcome.picture_changed)};
}

}  // namespace vorlatine
