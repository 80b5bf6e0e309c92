// What an application's update asks of the window shell in one frame.

#include "vorlatine_app/shell/shell.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorlatine {
namespace {

// Only the close request is set and every other input keeps its default, so the cases below differ
// in nothing else.
FrameContext frame_with_close_request(bool requested) {
    FrameInput input;
    input.close_requested = requested;
    return FrameContext(std::move(input));
}

TEST(FrameContext, WindowClosesOnARequestUnlessTheUpdateCancelsIt) {
    struct Case {
        bool requested;
        bool cancel;
        bool close;
        bool closes;
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, false, false, true},
        {true, true, false, false},
        // The update's own close wins over everything, also over its own cancel.
        {false, false, true, true},
        {true, true, true, true},
    };
    // Each case gets a fresh frame, so a cancel or close from one row can't leak into the next.
    // The cancel is always called before the close, so the last row shows that a cancel already
    // made does not hold back a later close().
    for (const Case& c : cases) {
        FrameContext frame = frame_with_close_request(c.requested);
        if (c.cancel) {
            frame.cancel_close();
        }
        if (c.close) {
            frame.close();
        }
        EXPECT_EQ(frame.closes(), c.closes)
            << "requested " << c.requested << ", cancel " << c.cancel << ", close " << c.close;
    }
}

TEST(FrameContext, EarliestRepaintRequestOfTheFrameWins) {
    FrameContext frame(FrameInput{});
    EXPECT_FALSE(frame.requests().repaint_after.has_value());
    // The middle request is the smallest: 0.04 replaces 10, and the later 1.0 must not push it
    // back. A plain request_repaint() then counts as a delay of 0, which beats 0.04.
    frame.request_repaint_after(10.0);
    frame.request_repaint_after(0.04);
    frame.request_repaint_after(1.0);
    EXPECT_DOUBLE_EQ(*frame.requests().repaint_after, 0.04);
    frame.request_repaint();
    EXPECT_DOUBLE_EQ(*frame.requests().repaint_after, 0.0);
}

TEST(FrameContext, RepaintDelaysThatNoClockCanWaitForAreBounded) {
    struct Case {
        double requested;
        double kept;
    };
    // Delays below zero and NaN become 0, an immediate repaint; infinity and 1e300 are cut to 3600
    // seconds, one hour.
    const Case cases[] = {
        {-5.0, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {std::numeric_limits<double>::infinity(), 3600.0},
        {1e300, 3600.0},
    };
    for (const Case& c : cases) {
        FrameContext frame(FrameInput{});
        frame.request_repaint_after(c.requested);
        ASSERT_TRUE(frame.requests().repaint_after.has_value());
        EXPECT_DOUBLE_EQ(*frame.requests().repaint_after, c.kept) << c.requested;
    }
}

}  // namespace
}  // namespace vorlatine
