// The canvas widget's drag sensing through headless frames, and the pointer's shape over it.
#include "vorlatine_app/canvas/widget.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// Headless frames feed pointer events to the canvas sensing, and each frame replaces the stored
// result, so a check sees only the latest one. The last two tests skip the GUI and pass hand-made
// values to the helpers that build the navigation input and choose the pointer shape. Both kinds
// use this area, which spans x 20 to 620 and y 30 to 430.
const Rect area{{20, 30}, {620, 430}};

struct CanvasRun {
    HeadlessGui gui;
    CanvasSense sense;

    // An empty first frame creates the window, since ImGui finds the hovered window among those it
    // already knows.
    CanvasRun() { frame({}); }

    void frame(InputEvents events) {
        gui.frame(std::move(events), [&](UiContext& ui) {
            // The window starts at the origin and fills the display, so event positions and the
            // area share one coordinate system.
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("Central", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
            sense = sense_canvas(ui, area);
            ImGui::End();
        });
    }
};

PointerButtonEvent button(MouseButton which, bool pressed, Vec2 at) {
    return {.x = at.x, .y = at.y, .button = which, .pressed = pressed, .modifiers = {}};
}

TEST(CanvasWidget, SensesADragOfAnyButtonWithItsPositionAndMovement) {
    // A new run for each button keeps a press or a hover from leaking into the next round.
    for (const MouseButton which : {MouseButton::Primary, MouseButton::Secondary, MouseButton::Middle}) {
        CanvasRun run;
        run.frame({PointerMoved{100, 100}});
        EXPECT_TRUE(run.sense.widget.hovered);
        EXPECT_FALSE(run.sense.dragged);
        run.frame({button(which, true, {100, 100})});
        EXPECT_TRUE(run.sense.widget.drag_started);
        EXPECT_TRUE(run.sense.dragged);
        EXPECT_EQ(run.sense.widget.interaction_position, (Vec2{100, 100}));
        run.frame({PointerMoved{130, 90}});
        EXPECT_FALSE(run.sense.widget.drag_started);
        EXPECT_TRUE(run.sense.dragged);
        // The move from (100, 100) to (130, 90) gives 30 across and -10 down, as y grows
        // downwards.
        EXPECT_EQ(run.sense.pointer_delta, (Vec2{30, -10}));
        EXPECT_EQ(run.sense.widget.interaction_position, (Vec2{130, 90}));
        run.frame({button(which, false, {130, 90})});
        // The checks read the frame after the release, not the release frame itself.
        run.frame({});
        EXPECT_FALSE(run.sense.dragged);
        EXPECT_EQ(run.sense.widget.interaction_position, std::nullopt);
        EXPECT_NE(run.gui.probe().find("Canvas"), nullptr);
    }
}

TEST(CanvasWidget, OutsideTheAreaNothingIsSensed) {
    CanvasRun run;
    // x 700 lies past the right edge at 620, while y 100 is within range.
    run.frame({PointerMoved{700, 100}});
    EXPECT_FALSE(run.sense.widget.hovered);
    run.frame({button(MouseButton::Primary, true, {700, 100})});
    EXPECT_FALSE(run.sense.dragged);
    EXPECT_FALSE(run.sense.widget.drag_started);
}

TEST(CanvasWidget, TheNavigationInputComesFromTheFrameAndTheWidget) {
    FrameInput input;
    input.events = {WheelEvent{.x = 0, .y = 2, .modifiers = {}}};
    input.pointer = Vec2{50, 60};
    input.pixels_per_point = 1.5f;
    input.frame_number = 9;
    input.keys_down.set(static_cast<std::size_t>(Key::Space));
    input.buttons_down[static_cast<std::size_t>(MouseButton::Primary)] = true;
    CanvasSense sense;
    sense.widget.hovered = true;
    sense.dragged = true;
    sense.pointer_delta = {3, 4};
    // Space and the primary button are both held during a canvas drag, and the last argument says
    // nobody is typing.
    const NavigationInput space = navigation_input(input, sense, area, {80, 40}, 10, 5, false);
    EXPECT_TRUE(frame_pans(space.pan));
    EXPECT_EQ(space.pointer, (Vec2{50, 60}));
    EXPECT_EQ(space.pointer_delta, (Vec2{3, 4}));
    ASSERT_EQ(space.wheel.size(), 1u);
    EXPECT_EQ(space.wheel[0].delta, 2.0f);
    EXPECT_EQ(space.pixels_per_point, 1.5f);
    EXPECT_EQ(space.frame_number, 9u);
    EXPECT_EQ(space.columns, 10u);
    // Typing, Space is a character: no pan.
    EXPECT_FALSE(frame_pans(navigation_input(input, sense, area, {80, 40}, 10, 5, true).pan));
}

TEST(CanvasWidget, TheGrabbingHandWhilePanningElseTheCrosshair) {
    EXPECT_EQ(canvas_pointer_shape(true, true), PointerShape::Grabbing);
    EXPECT_EQ(canvas_pointer_shape(true, false), PointerShape::Crosshair);
    // With the first argument false there is no shape at all, even while panning.
    EXPECT_EQ(canvas_pointer_shape(false, true), std::nullopt);
}

}  // namespace
}  // namespace vorlatine
