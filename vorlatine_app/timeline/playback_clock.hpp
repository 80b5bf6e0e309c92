#pragma once
// Animation playback without a timer thread: each frame of the window works out from the interface clock which
// frame of the document is due, switches to it and asks for a redraw when its time is up.
#include <cstddef>
#include <cstdint>
#include <span>

#include "vorlatine_app/shell/repaint.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

// A frame's duration in milliseconds, with 0 counted as 1 so that every frame takes time.
inline double effective_duration_ms(const Frame& frame) {
    return frame.duration_ms == 0 ? 1.0 : static_cast<double>(frame.duration_ms);
}
// The sum of the effective durations of the first `count` frames.
double frames_length_ms(std::span<const Frame> frames, std::size_t count);

struct DueFrame {
    std::size_t frame = 0;
    double seconds_left = 0.0;  // until the next frame is due
    bool operator==(const DueFrame&) const = default;
};

// The frame shown at animation time `t_ms` (0 <= t_ms), which runs on in a loop of the whole length. There must
// be a frame.
DueFrame due_frame(std::span<const Frame> frames, double t_ms);

// Session::settle_for_timeline_edit, then frame `index` becomes current and every view redraws whole. Not an
// undo step. Nothing when it is already current.
void switch_to_frame(Session& session, std::size_t index);
// The same for the current layer; the picture does not change, so nothing redraws.
void switch_to_layer(Session& session, std::size_t index);

struct PlaybackClock {
    bool playing = false;
    double started_at = 0.0;  // input time, seconds, when Play was pressed
    double offset_ms = 0.0;   // animation time at Play (the start of the frame current then), less the passes looped

    // Play: the animation runs on from the start of the current frame. `seen_change_count` is the workspace's
    // counter of the previous tick.
    void start(Session& session, std::uint64_t& seen_change_count, double now, RepaintScheduler& repaint);
    void stop() { playing = false; }

    // Once a frame, before any panel: any recorded change since the last tick stops playback; a playing clock
    // moves the current frame to the one due at `now` and asks for a redraw when that one's time is up.
    void tick(Session& session, std::uint64_t& seen_change_count, bool loop, double now, RepaintScheduler& repaint);
};

}  // namespace vorlatine
