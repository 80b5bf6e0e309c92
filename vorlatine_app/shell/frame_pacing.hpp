#pragma once
// Whether a frame the shell has built is drawn on the window, and whether another follows at once to let the
// interface settle. Drawing costs far more than building (a software renderer fills every pixel), so a frame that
// shows what the window already shows is built and dropped.

namespace vorlatine {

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
