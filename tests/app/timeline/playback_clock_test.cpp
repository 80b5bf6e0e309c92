// The playback clock: which frame is due when, where a run without loop ends, and what stops it.
#include "vorlatine_app/timeline/playback_clock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>

#include "support/timeline_documents.hpp"
#include "vorlatine_app/shell/shell.hpp"

namespace vorlatine {
namespace {

using testing::timeline_session;

// The last redraw asked for, none when there was none.
struct RecordedRepaint final : RepaintScheduler {
    std::optional<double> after;
    // Overwrites instead of keeping the earliest as FrameContext does, so a test sees the exact
    // delay asked for last.
    void request_repaint_after(double seconds) override { after = seconds; }
};

std::vector<Frame> frames_of(const std::vector<std::uint32_t>& durations) {
    std::vector<Frame> frames;
    for (const std::uint32_t duration : durations) frames.push_back(Frame{duration});
    return frames;
}

TEST(DueFrame, WalksTheEffectiveDurationsAndWrapsAtTheWholeLength) {
    // A zero duration plays as 1 ms, so {100, 0, 50} lasts 151 ms: frame 1 covers 100 to 101 and
    // frame 2 the rest. At 100.5 frame 1 has 0.5 ms left, which is 0.0005 s; at exactly 101 frame
    // 2 begins with its full 0.05 s. Times past the end wrap: 350 in a 300 ms animation is 50 ms
    // into frame 0, and 600 is the start of frame 0 again.
    const struct {
        std::vector<std::uint32_t> durations;
        double t_ms;
        DueFrame due;
    } cases[] = {
        {{100, 0, 50}, 0, {0, 0.1}},      {{100, 0, 50}, 99.5, {0, 0.0005}},  {{100, 0, 50}, 100.5, {1, 0.0005}},
        {{100, 0, 50}, 101, {2, 0.05}},   {{100, 0, 50}, 150.5, {2, 0.0005}}, {{100, 100, 100}, 350, {0, 0.05}},
        {{100, 100, 100}, 600, {0, 0.1}}, {{0}, 0.25, {0, 0.00075}},
    };
    for (const auto& c : cases) {
        const std::vector<Frame> frames = frames_of(c.durations);
        const DueFrame due = due_frame(frames, c.t_ms);
        EXPECT_EQ(due.frame, c.due.frame) << c.t_ms;
        EXPECT_NEAR(due.seconds_left, c.due.seconds_left, 1e-12) << c.t_ms;
    }
}

TEST(FramesLength, CountsZeroAsOneMillisecond) {
    // The second argument is how many frames to add up from the first: two give 100 + 1, none
    // gives 0, and a count beyond the three frames stops at the whole length.
    const std::vector<Frame> frames = frames_of({100, 0, 50});
    EXPECT_DOUBLE_EQ(frames_length_ms(frames, 3), 151.0);
    EXPECT_DOUBLE_EQ(frames_length_ms(frames, 2), 101.0);
    EXPECT_DOUBLE_EQ(frames_length_ms(frames, 0), 0.0);
    EXPECT_DOUBLE_EQ(frames_length_ms(frames, 9), 151.0);
}

struct Clock : ::testing::Test {
    Session session = timeline_session({100, 100, 100});
    PlaybackClock clock;
    // The session's change counter as the clock last took it in. The same variable goes to start
    // and to each tick, which is how a tick notices a change made since Play.
    std::uint64_t seen = 0;
    bool loop = false;
    RecordedRepaint repaint;

    void play(std::size_t frame, double now) {
        // The current frame must be set before the start, because the clock takes its offset from
        // it.
        session.current_frame = frame;
        clock.start(session, seen, now, repaint);
    }
    // The redraw the tick asked for.
    std::optional<double> tick(double now) {
        // Cleared first, so that a delay left by the start or an earlier tick is not taken for
        // this tick's answer.
        repaint.after.reset();
        clock.tick(session, seen, loop, now, repaint);
        return repaint.after;
    }
};

TEST_F(Clock, PlayStartsAtTheCurrentFramesOffsetAndRedrawsAtOnce) {
    session.selection = CellRect{0, 0, 1, 1};
    session.change_counter = 7;
    play(2, 3.0);
    EXPECT_TRUE(clock.playing);
    EXPECT_DOUBLE_EQ(clock.started_at, 3.0);
    // Two frames of 100 ms come before frame 2.
    EXPECT_DOUBLE_EQ(clock.offset_ms, 200.0);
    EXPECT_EQ(seen, 7u);
    EXPECT_EQ(repaint.after, 0.0);
    EXPECT_FALSE(session.selection.has_value());  // settled
}

TEST_F(Clock, OnTheLastFrameTheRunEndsThereWithoutLoopAndAsksForNoRedraw) {
    play(2, 3.0);
    const std::optional<double> first = tick(3.0);
    ASSERT_TRUE(first.has_value());
    EXPECT_NEAR(*first, 0.1, 1e-12);
    EXPECT_EQ(session.current_frame, 2u);
    // The offset of 200 ms plus 100 ms elapsed reaches the whole length of 300, where wrapping
    // would show frame 0; without loop the run stops on frame 2 instead.
    EXPECT_EQ(tick(3.1), std::nullopt);
    EXPECT_FALSE(clock.playing);
    EXPECT_EQ(session.current_frame, 2u);
}

TEST_F(Clock, LoopTurnedOffInALaterPassPlaysThatPassToItsLastFrame) {
    loop = true;
    play(0, 0.0);
    // 750 ms is 150 ms into the pass that began at 600, hence frame 1.
    ASSERT_TRUE(tick(0.75).has_value());  // the third pass, in its second frame
    EXPECT_EQ(session.current_frame, 1u);
    loop = false;
    // 820 ms is 220 ms into the third pass, so frame 2 has 80 ms left. The run now ends at 900,
    // the end of this pass, and not at 300, which has long gone by; otherwise turning loop off
    // would stop it at once.
    const std::optional<double> left = tick(0.82);
    EXPECT_TRUE(clock.playing);
    EXPECT_EQ(session.current_frame, 2u);
    ASSERT_TRUE(left.has_value());
    EXPECT_NEAR(*left, 0.08, 1e-9);
    EXPECT_EQ(tick(0.9), std::nullopt);
    EXPECT_FALSE(clock.playing);
    EXPECT_EQ(session.current_frame, 2u);
}

TEST_F(Clock, FramesOfOneHundredZeroAndFiftyMilliseconds) {
    session = timeline_session({100, 0, 50});
    play(0, 0.0);
    const std::optional<double> left = tick(0.1005);
    EXPECT_EQ(session.current_frame, 1u);
    ASSERT_TRUE(left.has_value());
    EXPECT_NEAR(*left, 0.0005, 1e-9);
    // Emptied first, so that the check below sees only what the last tick marked. That tick moves
    // from frame 1 to frame 2 and ends the run at 151 ms, and every slot must then cover the whole
    // picture.
    session.region_slots.assign(3, ChangedRegion::empty());
    EXPECT_EQ(tick(0.151), std::nullopt);
    EXPECT_FALSE(clock.playing);
    EXPECT_EQ(session.current_frame, 2u);
    for (const ChangedRegion& slot : session.region_slots) EXPECT_EQ(slot.kind, ChangedRegion::Kind::All);
}

TEST_F(Clock, APlayingTickShowsTheDueFrameUntilItsTimeIsUp) {
    const struct {
        bool loop;
        std::size_t from;  // the frame current at Play
        double started_at, now;
        std::size_t shown;
        double left;
    } cases[] = {
        {true, 0, 0.0, 0.35, 0, 0.05},   // with loop the animation runs on from the first frame
        {true, 1, 10.0, 4.0, 1, 0.1},    // a time before the start counts as none elapsed
        {false, 1, 10.0, 4.0, 1, 0.1},   //
        {false, 0, 2.0, 2.25, 2, 0.05},  //
    };
    // The clock is still playing from the row before, so each start must replace the old start
    // time and offset. In the last row 250 ms have passed, which leaves 50 ms of frame 2.
    for (const auto& c : cases) {
        loop = c.loop;
        play(c.from, c.started_at);
        const std::optional<double> left = tick(c.now);
        EXPECT_TRUE(clock.playing) << c.now;
        EXPECT_EQ(session.current_frame, c.shown) << c.now;
        ASSERT_TRUE(left.has_value()) << c.now;
        EXPECT_NEAR(*left, c.left, 1e-9) << c.now;
    }
}

TEST_F(Clock, AnUndoWhilePlayingStopsAtTheNextTickAndKeepsTheFrame) {
    // With frame 0 cut to 40 ms, frame 1 runs from 40 to 140 ms and is the one shown at 100.
    session.apply_edit(SetFrameDuration{0, 40});
    play(0, 0.0);
    tick(0.1);
    ASSERT_EQ(session.current_frame, 1u);
    session.undo();
    // Read after the undo, so that only the tick is tested. With the durations back at 100 ms
    // each, 250 ms would fall in frame 2, so a tick that moved on before stopping would fail here.
    const std::size_t shown = session.current_frame;
    EXPECT_EQ(tick(0.25), std::nullopt);
    EXPECT_FALSE(clock.playing);
    EXPECT_EQ(session.current_frame, shown);
}

TEST_F(Clock, ChangesWhileStoppedDoNotStopALaterPlay) {
    tick(0.0);
    session.apply_edit(SetFrameDuration{0, 40});
    tick(0.1);
    // The start takes in the current change counter, so the edit made before it does not count as
    // a change during play. 50 ms later frame 0, now 40 ms long, is over.
    play(0, 1.0);
    tick(1.05);
    EXPECT_TRUE(clock.playing);
    EXPECT_EQ(session.current_frame, 1u);
}

TEST_F(Clock, ADocumentWithoutFramesStopsIt) {
    play(0, 0.0);
    // Emptied directly and not through an edit, as the clock has to cope with having no frame to
    // show.
    session.document.frames.clear();
    EXPECT_EQ(tick(0.01), std::nullopt);
    EXPECT_FALSE(clock.playing);
}

TEST_F(Clock, TheLongestFrameAsksForARedrawTheRepaintSchedulerCanWaitFor) {
    // The largest 32-bit duration is 4294967.295 seconds, far above the 3600 that FrameContext
    // allows, so the real context is used here in place of the recorder.
    session = timeline_session({0xFFFFFFFFu});
    FrameContext frame{FrameInput{}};
    session.current_frame = 0;
    clock.start(session, seen, 0.0, frame);
    // A second context is needed because the start asks for a redraw at once, and that 0 would win
    // over the tick's longer delay in the same one.
    FrameContext next{FrameInput{}};
    clock.tick(session, seen, loop, 0.0, next);
    ASSERT_TRUE(next.requests().repaint_after.has_value());
    const double after = *next.requests().repaint_after;
    EXPECT_TRUE(std::isfinite(after));
    EXPECT_GT(after, 0.0);
    EXPECT_LE(after, 3600.0);
    // The shell turns it into a clock duration ahead of now.
    const auto wait =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(after));
    EXPECT_GT(wait.count(), 0);
}

}  // namespace
}  // namespace vorlatine
