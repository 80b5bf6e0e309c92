// Where the main window's panels go, and the timeline height the layout keeps.
#include "vorlatine_app/layout.hpp"

#include <gtest/gtest.h>

#include "support/headless_editor.hpp"

namespace vorlatine {
namespace {

// Both bars take 40 points and the timeline 210 above the status bar, so the side panels and the
// canvas share y 40 to 570. Fixed widths of 48, 164 and 280 leave the canvas x 212 to 960.
TEST(MainLayout, PanelsTakeTheirFixedSidesAndTheCanvasTheRest) {
    const MainLayoutRects r = main_layout_rects({1240, 820}, 40, 210);
    EXPECT_EQ(r.top_bar, (Rect{{0, 0}, {1240, 40}}));
    EXPECT_EQ(r.status_bar, (Rect{{0, 780}, {1240, 820}}));
    EXPECT_EQ(r.timeline, (Rect{{0, 570}, {1240, 780}}));
    EXPECT_EQ(r.tools, (Rect{{0, 40}, {48, 570}}));
    EXPECT_EQ(r.colors, (Rect{{48, 40}, {212, 570}}));
    EXPECT_EQ(r.glyphs, (Rect{{960, 40}, {1240, 570}}));
    EXPECT_EQ(r.canvas, (Rect{{212, 40}, {960, 570}}));
}

TEST(MainLayout, TheTimelineStaysBetween150AndItsShareOfTheHeight) {
    struct Case {
        float window_height;
        float saved;
        float shown;
    };
    // 80 points of bars: 0.45 x (height - 80) is the limit, never below 150.
    const Case cases[] = {
        {820, 210, 210}, {820, 100, 150}, {820, 500, 333}, {400, 300, 150}, {413, 300, 150},
    };
    // At height 820 the limit is 0.45 x 740 = 333, which cuts 500; at 413 it is 149.85, just under
    // the minimum, so 150 wins.
    for (const Case& c : cases) {
        const MainLayoutRects r = main_layout_rects({1240, c.window_height}, 40, c.saved);
        EXPECT_NEAR(r.timeline.height(), c.shown, 0.01f) << c.window_height << " " << c.saved;
    }
    EXPECT_EQ(main_layout_rects({1240, 820}, 5, 210).top_bar.height(), min_bar_height);
}

TEST(MainLayout, TheShownTimelineHeightIsKeptUnlessTheWindowIsMinimized) {
    testing::HeadlessEditor run;
    Editor& editor = run.editor;
    editor.workspace.timeline_height = 5000;
    run.frame();
    // The frame has written the height it showed back over the 5000.
    const float shown = editor.workspace.timeline_height;
    EXPECT_LT(shown, 5000);
    EXPECT_GE(shown, min_timeline_height);
    run.gui.state().window.minimized = true;
    run.gui.state().window.inner_height = 0;
    // By the rule above, a window of no height would give 150, so 260 survives only if the
    // minimized frame writes nothing back.
    editor.workspace.timeline_height = 260;
    run.frame();
    EXPECT_EQ(editor.workspace.timeline_height, 260);
}

}  // namespace
}  // namespace vorlatine
