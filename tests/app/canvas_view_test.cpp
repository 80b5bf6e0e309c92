// The zoom levels and the zoom step of the Zoom commands.
#include "vorlatine_app/canvas_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorlatine {
namespace {

// These tests pin how a zoom maps to a fixed level, how a step moves between levels, and how the
// pan follows. A step snaps the zoom, moves one level, and multiplies the pan by new zoom over
// old. A zoom that gives no usable ratio is still brought to a level, but leaves the pan alone.
TEST(ZoomLevels, SnapToTheNearestLevel) {
    // A midpoint goes to the higher level: 0.375 lies halfway between 0.25 and 0.5 and gives 0.5.
    // Values beyond the ends clamp, and NaN gives the lowest level.
    const std::pair<float, float> cases[] = {
        {0.0f, 0.25f},
        {0.3f, 0.25f},
        {0.374f, 0.25f},
        {0.375f, 0.5f},
        {0.74f, 0.5f},
        {0.75f, 1.0f},
        {1.0f, 1.0f},
        {1.4f, 1.0f},
        {1.5f, 2.0f},
        {2.49f, 2.0f},
        {2.5f, 3.0f},
        {31.6f, 32.0f},
        {40.0f, 32.0f},
        {-5.0f, 0.25f},
        {std::numeric_limits<float>::infinity(), 32.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.25f},
    };
    for (const auto& [zoom, level] : cases) EXPECT_EQ(snap_zoom(zoom), level) << zoom;
}

TEST(ZoomLevels, StepsUpAndDown) {
    // Each row holds a level, the one above and the one below; the end levels 0.25 and 32 stay
    // put.
    const std::tuple<float, float, float> cases[] = {
        {0.25f, 0.5f, 0.25f}, {0.5f, 1.0f, 0.25f}, {1.0f, 2.0f, 0.5f}, {2.0f, 3.0f, 1.0f}, {32.0f, 32.0f, 31.0f},
    };
    for (const auto& [level, up, down] : cases) {
        EXPECT_EQ(zoom_in_step(level), up) << level;
        EXPECT_EQ(zoom_out_step(level), down) << level;
    }
}

TEST(ZoomStep, ThePanScalesWithTheZoomSoTheCentreStays) {
    CanvasView view;
    view.zoom = 2.0f;
    view.pan = {10.0f, -4.0f};
    step_zoom(view, true);
    EXPECT_EQ(view.zoom, 3.0f);
    // The ratio is 3 / 2, so 10 becomes 15 and -4 becomes -6.
    EXPECT_EQ(view.pan, (std::pair{15.0f, -6.0f}));
    // From a zoom left between levels, the ratio is to that zoom, not to its level.
    view.zoom = 1.4f;
    view.pan = {14.0f, 7.0f};
    step_zoom(view, true);
    // 1.4 snaps to 1 and steps to 2, but the pan grows by 2 / 1.4, taking 14 to 20 rather than 28.
    EXPECT_EQ(view.zoom, 2.0f);
    EXPECT_FLOAT_EQ(view.pan.first, 20.0f);
    EXPECT_FLOAT_EQ(view.pan.second, 10.0f);
}

TEST(ZoomStep, ThePanStaysWhenTheZoomDoesNotChange) {
    CanvasView view;
    view.zoom = 32.0f;
    view.pan = {3.0f, 5.0f};
    step_zoom(view, true);
    EXPECT_EQ(view.zoom, 32.0f);
    EXPECT_EQ(view.pan, (std::pair{3.0f, 5.0f}));
}

TEST(ZoomStep, AZoomThatIsNoLevelLeavesThePanAsItIs) {
    const float cases[] = {0.0f, -2.0f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (float broken : cases) {
        for (bool zoom_in : {true, false}) {
            CanvasView view;
            view.zoom = broken;
            view.pan = {8.0f, -2.0f};
            step_zoom(view, zoom_in);
            EXPECT_EQ(view.pan, (std::pair{8.0f, -2.0f})) << broken;
            // A zoom that snaps to itself is a level; NaN would fail here because it never equals
            // itself.
            EXPECT_EQ(view.zoom, snap_zoom(view.zoom)) << broken;
            EXPECT_TRUE(std::isfinite(view.zoom));
        }
    }
}

}  // namespace
}  // namespace vorlatine
