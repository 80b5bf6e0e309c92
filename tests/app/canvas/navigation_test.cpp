// The zoom levels and the zoom step of the Zoom commands; fit, wheel zoom, pan, the pan limit, the image
// rectangle and the hovered cell.
#include "vorlatine_app/canvas/navigation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorlatine {
namespace {

TEST(ZoomLevels, SnapToTheNearestLevel) {
    // A value halfway between two levels goes up: 0.375 lies midway between 0.25 and 0.5 and gives
    // 0.5. Values outside the range go to the nearer end, and NaN goes to the lowest level.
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
    // Each row is a level, the next one up and the next one down. At either end of the range the
    // step returns the level itself.
    const std::tuple<float, float, float> cases[] = {
        {0.25f, 0.5f, 0.25f}, {0.5f, 1.0f, 0.25f}, {1.0f, 2.0f, 0.5f}, {2.0f, 3.0f, 1.0f}, {32.0f, 32.0f, 31.0f},
    };
    for (const auto& [level, up, down] : cases) {
        EXPECT_EQ(zoom_in_step(level), up) << level;
        EXPECT_EQ(zoom_out_step(level), down) << level;
    }
}

// The pan is multiplied by new zoom / old zoom: from 2 to 3 the factor is 1.5, so 10 becomes 15
// and -4 becomes -6.
TEST(ZoomStep, ThePanScalesWithTheZoomSoTheCentreStays) {
    CanvasView view;
    view.zoom = 2.0f;
    view.pan = {10.0f, -4.0f};
    step_zoom(view, true);
    EXPECT_EQ(view.zoom, 3.0f);
    EXPECT_EQ(view.pan, (std::pair{15.0f, -6.0f}));
    // From a zoom left between levels, the ratio is to that zoom, not to its level.
    view.zoom = 1.4f;
    view.pan = {14.0f, 7.0f};
    // 1.4 snaps to level 1 and steps up to 2. The factor is 2 / 1.4, which turns 14 into 20 and 7
    // into 10; a factor taken from level 1 would give 28 and 14.
    step_zoom(view, true);
    EXPECT_EQ(view.zoom, 2.0f);
    EXPECT_FLOAT_EQ(view.pan.first, 20.0f);
    EXPECT_FLOAT_EQ(view.pan.second, 10.0f);
}

// At the top level the step has nowhere to go, so the factor is 1.
TEST(ZoomStep, ThePanStaysWhenTheZoomDoesNotChange) {
    CanvasView view;
    view.zoom = 32.0f;
    view.pan = {3.0f, 5.0f};
    step_zoom(view, true);
    EXPECT_EQ(view.zoom, 32.0f);
    EXPECT_EQ(view.pan, (std::pair{3.0f, 5.0f}));
}

// No usable ratio can be formed from zero, a negative number, infinity or NaN, so the pan is kept
// while the zoom is repaired.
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
            // A zoom that snaps to itself is a level. Which level it lands on is left open here.
            EXPECT_EQ(view.zoom, snap_zoom(view.zoom)) << broken;
            EXPECT_TRUE(std::isfinite(view.zoom));
        }
    }
}

// Unlike snap_zoom this rounds down, because a rounded-up zoom would no longer fit the window:
// 1.99 gives 1 and 0.6 gives 0.5. Below the lowest level it still returns 0.25.
TEST(FitToWindow, PicksAWholeZoomOrAHalfOrAQuarter) {
    const std::pair<float, float> cases[] = {
        {1.99f, 1.0f}, {1.0f, 1.0f}, {40.0f, 32.0f}, {0.6f, 0.5f}, {0.5f, 0.5f}, {0.3f, 0.25f}, {-3.0f, 0.25f},
    };
    for (const auto& [z, level] : cases) EXPECT_EQ(fit_level(z), level) << z;
}

TEST(FitToWindow, FitsWithAMarginAndCentres) {
    CanvasView view;
    view.pan = {40.0f, -12.0f};
    // (428 - 28) / 100 = 4 across, (328 - 28) / 60 = 5 down: the smaller wins.
    fit_to_window(view, {428.0f, 328.0f}, 1.0f, {100.0f, 60.0f}, 3);
    EXPECT_EQ(view.zoom, 4.0f);
    EXPECT_EQ(view.pan, (std::pair{0.0f, 0.0f}));
    EXPECT_FALSE(view.fit_requested);
    // Twice the pixels per point fit twice the zoom.
    view.fit_requested = true;
    // Across (428 - 28) * 2 / 100 = 8, down (328 - 28) * 2 / 60 = 10; the smaller wins again.
    fit_to_window(view, {428.0f, 328.0f}, 2.0f, {100.0f, 60.0f}, 4);
    EXPECT_EQ(view.zoom, 8.0f);
}

// The last argument is the frame number. In frame 0 the request stays pending and the view is
// untouched; frame 1 carries it out. A new view starts with the request set.
TEST(FitToWindow, WaitsForTheFrameAfterTheFirst) {
    CanvasView view;
    view.pan = {5.0f, 5.0f};
    fit_to_window(view, {428.0f, 328.0f}, 1.0f, {100.0f, 60.0f}, 0);
    EXPECT_TRUE(view.fit_requested);
    EXPECT_EQ(view.zoom, 1.0f);
    EXPECT_EQ(view.pan, (std::pair{5.0f, 5.0f}));
    fit_to_window(view, {428.0f, 328.0f}, 1.0f, {100.0f, 60.0f}, 1);
    EXPECT_FALSE(view.fit_requested);
    // Without a request nothing moves.
    view.zoom = 2.0f;
    fit_to_window(view, {428.0f, 328.0f}, 1.0f, {100.0f, 60.0f}, 2);
    EXPECT_EQ(view.zoom, 2.0f);
}

// One step is one level, whatever the distance between levels: three steps down from 3 pass 2 and
// 1 and end at 0.5.
TEST(MouseWheel, NotchesStepThroughTheLevelsAndStopAtTheTop) {
    EXPECT_EQ(zoom_by_steps(0.25f, 1), 0.5f);
    EXPECT_EQ(zoom_by_steps(0.25f, 2), 1.0f);
    EXPECT_EQ(zoom_by_steps(0.25f, 3), 2.0f);
    EXPECT_EQ(zoom_by_steps(31.0f, 3), 32.0f);
    EXPECT_EQ(zoom_by_steps(3.0f, -3), 0.5f);
    // The extreme counts must stop at the end levels; negating the smallest one would overflow.
    EXPECT_EQ(zoom_by_steps(1.0f, std::numeric_limits<std::int64_t>::min()), 0.25f);
    EXPECT_EQ(zoom_by_steps(1.0f, std::numeric_limits<std::int64_t>::max()), 32.0f);

    float remainder = 0.0f;
    const WheelDelta three_notches[] = {{1.0f, WheelUnit::Lines}, {1.0f, WheelUnit::Lines}, {1.0f, WheelUnit::Lines}};
    // Each whole line is one step, and nothing is left over.
    EXPECT_EQ(wheel_steps(remainder, three_notches), 3);
    EXPECT_EQ(remainder, 0.0f);
}

// A step takes 50 points, and what is left is kept in `remainder` for the next call. 30 points
// give no step; another 30 make 60, which is one step and 10 left.
TEST(MouseWheel, SmoothScrollingCarriesOverFrames) {
    float remainder = 0.0f;
    const WheelDelta thirty[] = {{30.0f, WheelUnit::Points}};
    EXPECT_EQ(wheel_steps(remainder, thirty), 0);
    EXPECT_EQ(remainder, 30.0f);
    EXPECT_EQ(wheel_steps(remainder, thirty), 1);
    EXPECT_FLOAT_EQ(remainder, 10.0f);

    remainder = 0.0f;
    const WheelDelta line_and_a_half[] = {{1.5f, WheelUnit::Lines}};
    // A line counts as 50 points, so 1.5 lines are 75: one step and 25 left.
    EXPECT_EQ(wheel_steps(remainder, line_and_a_half), 1);
    EXPECT_FLOAT_EQ(remainder, 25.0f);

    // Downward scrolling counts toward zero on its own side.
    remainder = 0.0f;
    const WheelDelta down[] = {{-1.5f, WheelUnit::Pages}, {-30.0f, WheelUnit::Points}};
    // A page counts as 50 points too: -75 and -30 make -105, which is two steps down and -5 left.
    // Rounding down instead of toward zero would give -3.
    EXPECT_EQ(wheel_steps(remainder, down), -2);
    EXPECT_FLOAT_EQ(remainder, -5.0f);
}

// A NaN or infinite delta must not reach the remainder, since it would spoil every later frame.
TEST(MouseWheel, BrokenDeltasAreIgnoredAndNothingOverflows) {
    float remainder = 10.0f;
    const WheelDelta broken[] = {{std::numeric_limits<float>::quiet_NaN(), WheelUnit::Points},
                                 {std::numeric_limits<float>::infinity(), WheelUnit::Lines},
                                 {0.0f, WheelUnit::Lines}};
    EXPECT_EQ(wheel_steps(remainder, broken), 0);
    EXPECT_EQ(remainder, 10.0f);

    remainder = 0.0f;
    // Two of these values already add up to more than a float can hold. The step count stops at
    // the largest 64-bit number and the remainder stays finite.
    const WheelDelta huge[] = {
        {3e38f, WheelUnit::Lines}, {3e38f, WheelUnit::Lines}, {3e38f, WheelUnit::Points}, {3e38f, WheelUnit::Points}};
    EXPECT_EQ(wheel_steps(remainder, huge), std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(std::isfinite(remainder));
}

// Just the vertical part of a wheel event is used, so x = 4 leaves no trace, and the pointer event
// between the two is skipped.
TEST(MouseWheel, TheEventsGiveLinesInOrder) {
    const InputEvents events{WheelEvent{.x = 4.0f, .y = 1.0f, .modifiers = {}}, PointerMoved{},
                             WheelEvent{.x = 0.0f, .y = -0.5f, .modifiers = {}}};
    const std::vector<WheelDelta> deltas = wheel_deltas(events);
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_EQ(deltas[0].delta, 1.0f);
    EXPECT_EQ(deltas[1].delta, -0.5f);
    EXPECT_EQ(deltas[1].unit, WheelUnit::Lines);
}

// A 40 x 20 canvas of 8 x 16 pixel cells in a 1000 x 600 area at the window's origin.
NavigationInput navigation(float pixels_per_point = 1.0f) {
    NavigationInput input;
    input.area = {{0.0f, 0.0f}, {1000.0f, 600.0f}};
    // 40 columns of 8 pixels and 20 rows of 16 both come to 320.
    input.image_pixels = {320.0f, 320.0f};
    input.columns = 40;
    input.rows = 20;
    input.pixels_per_point = pixels_per_point;
    // Any frame after the first would do: a fit requested in frame 0 is put off.
    input.frame_number = 5;
    return input;
}

// Fractional scales matter here because the image is placed on whole device pixels, and that
// rounding must not push the pointer into a neighbouring cell.
TEST(CanvasNavigation, ZoomingKeepsTheCellUnderThePointer) {
    for (const float pixels_per_point : {1.0f, 1.5f, 2.0f}) {
        CanvasView view;
        view.fit_requested = false;
        view.pan = {-13.0f, 7.0f};
        NavigationInput input = navigation(pixels_per_point);
        input.hovered = true;
        input.pointer = Vec2{437.0f, 251.0f};
        // A first call without wheel movement records the cell under the pointer before any
        // zooming.
        navigate_canvas(view, input);
        const HoveredCell before = *view.hovered_cell;
        for (int notch = 0; notch < 6; ++notch) {
            input.wheel = {{1.0f, WheelUnit::Lines}};
            navigate_canvas(view, input);
            EXPECT_EQ(view.hovered_cell, before) << pixels_per_point << " at zoom " << view.zoom;
        }
        // Six notches from zoom 1 climb one whole level each.
        EXPECT_EQ(view.zoom, 7.0f);
    }
}

TEST(CanvasNavigation, ThePanLimitKeeps32PointsInside) {
    CanvasView view;
    view.fit_requested = false;
    view.pan = {5000.0f, -5000.0f};
    NavigationInput input = navigation();
    CanvasPlacement placement = navigate_canvas(view, input);
    // The image is 320 x 320 points: (1000 + 320) / 2 - 32 and (600 + 320) / 2 - 32.
    EXPECT_EQ(view.pan, (std::pair{628.0f, -428.0f}));
    // With the pan at its limits, 32 points of the image still show at the right edge and at the
    // top.
    EXPECT_FLOAT_EQ(placement.image.min.x, 1000.0f - 32.0f);
    EXPECT_FLOAT_EQ(placement.image.max.y, 32.0f);

    // An area and an image too small for the margin keep the image centred.
    view.pan = {30.0f, 30.0f};
    input.area = {{0.0f, 0.0f}, {20.0f, 20.0f}};
    input.image_pixels = {8.0f, 16.0f};
    input.columns = 1;
    input.rows = 1;
    placement = navigate_canvas(view, input);
    // For the width the limit would be (20 + 8) / 2 - 32 = -18. A negative limit counts as zero,
    // so the pan is cleared and the 8 x 16 image sits around the centre (10, 10).
    EXPECT_EQ(view.pan, (std::pair{0.0f, 0.0f}));
    EXPECT_EQ(placement.image, (Rect{{6.0f, 2.0f}, {14.0f, 18.0f}}));
}

// A scale of 1.5, an offset area and a fractional pan would leave the corner between device
// pixels. The corner is rounded, but the size is not: 320 pixels stay 320 / 1.5 points.
TEST(CanvasNavigation, TheImageSitsOnWholeDevicePixels) {
    CanvasView view;
    view.fit_requested = false;
    view.pan = {0.3f, 0.2f};
    NavigationInput input = navigation(1.5f);
    input.area = {{10.0f, 20.0f}, {1010.0f, 621.0f}};
    const CanvasPlacement placement = navigate_canvas(view, input);
    const float left = placement.image.min.x * 1.5f;
    const float top = placement.image.min.y * 1.5f;
    EXPECT_FLOAT_EQ(left, std::round(left));
    EXPECT_FLOAT_EQ(top, std::round(top));
    EXPECT_FLOAT_EQ(placement.image.width(), 320.0f / 1.5f);
    EXPECT_FLOAT_EQ(placement.cell.x, placement.image.width() / 40.0f);
    EXPECT_FLOAT_EQ(placement.cell.y, placement.image.height() / 20.0f);
}

TEST(CanvasNavigation, TheHoveredCellIsNotClampedAndNeedsThePointer) {
    CanvasView view;
    view.fit_requested = false;
    NavigationInput input = navigation();
    // The image spans 340..660 across and 140..460 down; cells are 8 x 16 points.
    input.hovered = true;
    input.pointer = Vec2{330.0f, 141.0f};
    navigate_canvas(view, input);
    // (330 - 340) / 8 = -1.25 is rounded down to -2; rounding toward zero would give -1. The row
    // is (141 - 140) / 16, which gives 0.
    EXPECT_EQ(view.hovered_cell, (HoveredCell{-2, 0}));
    input.pointer = Vec2{660.0f, 460.0f};
    navigate_canvas(view, input);
    // The image's far corner already belongs to the cell past the last column and row, so callers
    // must check the range before they use the cell.
    EXPECT_EQ(view.hovered_cell, (HoveredCell{40, 20}));
    input.pointer = std::nullopt;
    navigate_canvas(view, input);
    EXPECT_EQ(view.hovered_cell, std::nullopt);
    // Wheel movement is read only while the area is hovered.
    input.pointer = Vec2{500.0f, 300.0f};
    input.hovered = false;
    input.wheel = {{2.0f, WheelUnit::Lines}};
    navigate_canvas(view, input);
    EXPECT_EQ(view.hovered_cell, std::nullopt);
    EXPECT_EQ(view.zoom, 1.0f);
    // A coordinate too far out stops at the smallest 32-bit number and NaN gives 0, since
    // converting either straight to an integer is undefined.
    EXPECT_EQ(cell_at(Rect{{0, 0}, {8, 16}}, {8.0f, 16.0f}, {-1e30f, std::numeric_limits<float>::quiet_NaN()}),
              (HoveredCell{std::numeric_limits<std::int32_t>::min(), 0}));
}

// The middle button pans even while text is being typed. The primary button needs the space bar as
// well, and not during typing, when space belongs to the text. Without a drag no combination pans.
TEST(CanvasNavigation, PanningNeedsTheDragAndTheRightButtons) {
    struct Case {
        PanInput input;
        bool pans;
    };
    const Case cases[] = {
        {{.dragged = true, .middle_down = true}, true},
        {{.dragged = true, .middle_down = true, .typing = true}, true},
        {{.dragged = true, .primary_down = true, .space_down = true}, true},
        {{.dragged = true, .primary_down = true, .space_down = true, .typing = true}, false},
        {{.dragged = true, .primary_down = true}, false},
        {{.dragged = true, .space_down = true}, false},
        {{.dragged = false, .middle_down = true, .primary_down = true, .space_down = true}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(frame_pans(c.input), c.pans);

    CanvasView view;
    view.fit_requested = false;
    NavigationInput input = navigation();
    input.pan = {.dragged = true, .middle_down = true};
    input.pointer_delta = {12.0f, -3.0f};
    EXPECT_TRUE(navigate_canvas(view, input).pans);
    // The pointer's movement is added to the pan as it is, in points.
    EXPECT_EQ(view.pan, (std::pair{12.0f, -3.0f}));
    // The same movement is still in the input, but without the button it is ignored.
    input.pan.middle_down = false;
    EXPECT_FALSE(navigate_canvas(view, input).pans);
    EXPECT_EQ(view.pan, (std::pair{12.0f, -3.0f}));
}

}  // namespace
}  // namespace vorlatine
