// The editor's frames paced as the window shell paces them: after input, frames follow at once only while the
// interface moves, and a frame is drawn only when its picture differs from the one the window shows.

#include "vorlatine_app/shell/frame_pacing.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "support/headless_editor.hpp"
#include "vorlatine_app/ui/frame_output.hpp"
#include "vorlatine_app/window/layout.hpp"

namespace vorlatine {
namespace {

// More frames than any settling takes: a run that reaches it never settles.
constexpr int frame_limit = 30;

struct PacedRun {
    int built = 0;
    int drawn = 0;
    bool settled = false;
};

class PacedEditor {
public:
    // The window's first frames, from its start until nothing moves.
    PacedRun start() { return run({}, false); }
    // A frame with the events, then those the shell builds at once after it.
    PacedRun input(InputEvents events) { return run(std::move(events), true); }
    PacedRun move_to(Vec2 at) { return input({PointerMoved{at.x, at.y}}); }
    // A frame nothing asked for: what a frame at the end of a settled run would add.
    FramePlan unasked_frame() { return build({}, false).first; }

    testing::HeadlessEditor& editor() { return editor_; }
    // A point of the tools panel below its last button, where nothing answers the pointer.
    Vec2 still_spot() const {
        float bottom = 0;
        for (const ProbedWidget& widget : editor_.gui.probe().widgets()) {
            if (widget.rect.max.x <= tools_panel_width) bottom = std::max(bottom, widget.rect.max.y);
        }
        return {tools_panel_width / 2, bottom + 24};
    }
    // Whether the last frame drew a tooltip.
    bool shows_tooltip() const {
        for (const ImGuiWindow* window : editor_.gui.gui()->Windows) {
            if ((window->Flags & ImGuiWindowFlags_Tooltip) != 0 && window->Active && !window->Hidden) return true;
        }
        return false;
    }
    Vec2 center(std::string_view label) const {
        const ProbedWidget* widget = editor_.gui.probe().find(label);
        EXPECT_NE(widget, nullptr) << label;
        return widget == nullptr ? Vec2{} : widget->rect.center();
    }

private:
    std::pair<FramePlan, FrameRequests> build(InputEvents events, bool input) {
        editor_.gui.textures().clear_log();
        const FrameRequests requests = editor_.frame(std::move(events));
        const FrameChanges changes = output_.take(*editor_.gui.gui());
        const bool textures_changed = !editor_.gui.textures().log().empty();
        const FramePlan plan = plan_frame({.input = input,
                                           .picture_changed = changes.picture || textures_changed,
                                           .moving = changes.moving,
                                           .picture_lost = first_});
        first_ = false;
        return {plan, requests};
    }
    PacedRun run(InputEvents events, bool input) {
        PacedRun paced;
        for (; paced.built < frame_limit; input = false) {
            const auto [plan, requests] = build(paced.built == 0 ? std::move(events) : InputEvents{}, input);
            ++paced.built;
            paced.drawn += plan.draw ? 1 : 0;
            const bool asked_now = requests.repaint_after && *requests.repaint_after <= 0;
            if (!plan.settle && !asked_now) {
                paced.settled = true;
                break;
            }
        }
        return paced;
    }

    testing::HeadlessEditor editor_;
    FrameOutput output_;
    bool first_ = true;
};

TEST(FramePacing, AStillWindowGetsNoFramesOnceItHasSettled) {
    PacedEditor window;
    const PacedRun start = window.start();
    ASSERT_TRUE(start.settled) << "still moving after " << start.built << " frames";
    EXPECT_GE(start.drawn, 1);
    for (int n = 0; n < 3; ++n) {
        const FramePlan plan = window.unasked_frame();
        EXPECT_FALSE(plan.draw) << "frame " << n;
        EXPECT_FALSE(plan.settle) << "frame " << n;
    }
}

TEST(FramePacing, PointerMovesOverAStillPanelBuildOneFrameEachAndDrawNone) {
    PacedEditor window;
    ASSERT_TRUE(window.start().settled);
    const Vec2 still = window.still_spot();
    ASSERT_TRUE(window.move_to(still).settled);
    for (int n = 1; n <= 5; ++n) {
        const PacedRun moved = window.move_to({still.x + float(n), still.y + float(n % 2)});
        EXPECT_EQ(moved.built, 1) << "move " << n;
        EXPECT_EQ(moved.drawn, 0) << "move " << n;
    }
}

TEST(FramePacing, HoveringAButtonDrawsAndSettlesWithItsTooltipShown) {
    PacedEditor window;
    ASSERT_TRUE(window.start().settled);
    ASSERT_TRUE(window.move_to(window.still_spot()).settled);
    const PacedRun hovered = window.move_to(window.center("Pencil"));
    ASSERT_TRUE(hovered.settled) << "still moving after " << hovered.built << " frames";
    EXPECT_GE(hovered.drawn, 1);
    EXPECT_TRUE(window.shows_tooltip());
    const FramePlan after = window.unasked_frame();
    EXPECT_FALSE(after.draw);
    EXPECT_FALSE(after.settle);
}

TEST(FramePacing, AnEditOfTheDocumentIsDrawnOnceInTheFrameThatShowsIt) {
    PacedEditor window;
    ASSERT_TRUE(window.start().settled);
    testing::stroke(window.editor().editor.document.session, 1, 1);
    EXPECT_TRUE(window.unasked_frame().draw);
    EXPECT_FALSE(window.unasked_frame().draw);
}

struct DueCase {
    const char* name;
    int due_ms;  // after the last frame began
    bool first_frame;
    bool press_waited;
    int built_ms;
};

TEST(FramePacing, AFrameWaitsOutTheIntervalUnlessAPressWaitedThroughTheLastOne) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point last_frame{std::chrono::seconds(100)};
    const int interval = static_cast<int>(min_frame_interval.count());
    const DueCase cases[] = {
        {"input at once after a frame", 0, false, false, interval},
        {"a repaint asked for within the interval", 5, false, false, interval},
        {"a repaint asked for after it", interval + 30, false, false, interval + 30},
        {"the first frame", 0, true, false, 0},
        {"a click's release that waited through its press's frame", 0, false, true, 0},
        {"a repaint later than a waiting press asks for", 40, false, true, 40},
    };
    for (const DueCase& c : cases) {
        const Clock::time_point due = last_frame + std::chrono::milliseconds(c.due_ms);
        EXPECT_EQ(next_frame_due(due, last_frame, c.first_frame, c.press_waited),
                  last_frame + std::chrono::milliseconds(c.built_ms))
            << c.name;
    }
}

}  // namespace
}  // namespace vorlatine
