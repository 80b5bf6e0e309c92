#include "vorlatine_app/timeline/playback_clock.hpp"

#include <algorithm>
#include <cmath>

namespace vorlatine {

double frames_length_ms(std::span<const Frame> frames, std::size_t count) {
    double total = 0.0;
    for (const Frame& frame : frames.first(std::min(count, frames.size()))) total += effective_duration_ms(frame);
    return total;
}

namespace {

// `total` is the whole length, which the tick has at hand already.
DueFrame due_frame_in(std::span<const Frame> frames, double t_ms, double total) {
    double t = t_ms < total ? t_ms : std::fmod(t_ms, total);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const double duration = effective_duration_ms(frames[i]);
        if (t < duration) return {i, (duration - t) / 1000.0};
        t -= duration;
    }
    // Only rounding leaves the walk without a frame.
    return {0, 0.001};
}

}  // namespace

DueFrame due_frame(std::span<const Frame> frames, double t_ms) {
    return due_frame_in(frames, t_ms, frames_length_ms(frames, frames.size()));
}

void switch_to_frame(Session& session, std::size_t index) {
    if (index == session.current_frame) return;
    session.settle_for_timeline_edit();
    session.erase_hint.reset();
    session.current_frame = index;
    session.add_region(ChangedRegion::all());
}

void switch_to_layer(Session& session, std::size_t index) {
    if (index == session.current_layer) return;
    session.settle_for_timeline_edit();
    session.erase_hint.reset();
    session.current_layer = index;
}

void PlaybackClock::start(Session& session, std::uint64_t& seen_change_count, double now, RepaintScheduler& repaint) {
    session.settle_for_timeline_edit();
    seen_change_count = session.change_counter;
    started_at = now;
    playing = true;
    offset_ms = frames_length_ms(session.document.frames, session.current_frame);
    repaint.request_repaint();
}

void PlaybackClock::tick(Session& session, std::uint64_t& seen_change_count, bool loop, double now,
                         RepaintScheduler& repaint) {
    if (session.change_counter != seen_change_count) playing = false;
    seen_change_count = session.change_counter;
    if (!playing) return;
    const std::span<const Frame> frames = session.document.frames;
    if (frames.empty()) {
        playing = false;
        return;
    }
    const double total = frames_length_ms(frames, frames.size());
    double elapsed = std::max(0.0, now - started_at) * 1000.0 + offset_ms;
    if (loop && elapsed >= total) {
        // The clock forgets the passes it has looped, so that a loop turned off mid-run plays the pass it is in
        // to its end rather than ending at once.
        const double passes = std::floor(elapsed / total);
        offset_ms -= passes * total;
        elapsed -= passes * total;
    }
    if (elapsed >= total && !loop) {
        // The run ends on the last frame and wants no further frame.
        playing = false;
        switch_to_frame(session, frames.size() - 1);
        return;
    }
    const DueFrame due = due_frame_in(frames, elapsed, total);
    switch_to_frame(session, due.frame);
    repaint.request_repaint_after(due.seconds_left);
}

}  // namespace vorlatine
