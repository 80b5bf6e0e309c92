// The side panels in the smallest window, and with the timeline at its largest height: every control of the
// tools panel, the colour column and the glyph panel can be scrolled into its panel and clicked there.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string_view>

#include "support/main_window.hpp"
#include "vorlatine_app/shell/shell.hpp"
#include "vorlatine_app/window/layout.hpp"

namespace vorlatine {
namespace {

enum class SidePanel { Tools, Colors, Glyphs };

struct Reachable {
    SidePanel panel;
    std::string_view label;
};

constexpr Reachable controls[] = {
    {SidePanel::Tools, "Pencil"},
    {SidePanel::Tools, "Selection"},
    {SidePanel::Tools, "Text"},
    {SidePanel::Colors, "Colors"},
    {SidePanel::Colors, "Edit shared swatch"},
    {SidePanel::Colors, "Hex field"},
    {SidePanel::Glyphs, "Typographer"},
    {SidePanel::Glyphs, "Fonts\u2026"},
    {SidePanel::Glyphs, "New glyph"},
    {SidePanel::Glyphs, "Glyph pixels"},
    {SidePanel::Glyphs, "Left: draw \u00b7 Right: erase"},
    {SidePanel::Glyphs, "Duplicate glyph"},
};

struct ShortPanels {
    int width, height;
    bool tallest_timeline;
    const char* name;
};

void PrintTo(const ShortPanels& panels, std::ostream* out) { *out << panels.name; }

constexpr ShortPanels short_panels[] = {
    {min_window_width, min_window_height, false, "SmallestWindow"},
    {min_window_width, min_window_height, true, "SmallestWindowTallestTimeline"},
    {default_window_width, default_window_height, true, "DefaultWindowTallestTimeline"},
};

class SidePanelReach : public ::testing::TestWithParam<ShortPanels> {
protected:
    SidePanelReach() { open_window(); }

    // A window of that size, its panels scrolled to their tops; a stored timeline height far past the limit shows
    // the timeline at its largest.
    void open_window() {
        window_ = std::make_unique<testing::MainWindow>();
        window_->gui.state().window.inner_width = GetParam().width;
        window_->gui.state().window.inner_height = GetParam().height;
        if (GetParam().tallest_timeline) window_->editor().workspace.timeline_height = 10000;
        window_->frame();
    }

    // The panel's columns down to where the timeline's edge begins.
    Rect panel_rect(SidePanel panel) const {
        const ProbedWidget* edge = window_->gui.probe().find("Timeline height");
        const float bottom = edge != nullptr ? edge->rect.min.y : 0;
        switch (panel) {
            case SidePanel::Tools:
                return {{0, 0}, {tools_panel_width, bottom}};
            case SidePanel::Colors:
                return {{tools_panel_width, 0}, {tools_panel_width + colors_panel_width, bottom}};
            case SidePanel::Glyphs:
                break;
        }
        const float width = float(GetParam().width);
        return {{width - glyphs_panel_width, 0}, {width, bottom}};
    }

    // Wheels the panel down, from a point near its bottom, until the control lies wholly inside the panel. The
    // content only moves up, so a control below the panel's bottom comes in over that edge.
    bool scroll_into_panel(SidePanel panel, std::string_view label) {
        const Rect area = panel_rect(panel);
        const Vec2 at{area.center().x, area.max.y - 16};
        for (int turn = 0; turn < 40; ++turn) {
            const ProbedWidget* widget = window_->gui.probe().find(label);
            if (widget != nullptr && widget->rect.min.x >= area.min.x && widget->rect.max.x <= area.max.x &&
                widget->rect.max.y <= area.max.y)
                return true;
            window_->frame({PointerMoved{at.x, at.y}, WheelEvent{0, -1, {}}});
        }
        return false;
    }

    std::unique_ptr<testing::MainWindow> window_;
};

TEST_P(SidePanelReach, EveryControlScrollsIntoItsPanel) {
    for (const Reachable& control : controls) {
        open_window();
        EXPECT_TRUE(scroll_into_panel(control.panel, control.label)) << control.label;
    }
}

TEST_P(SidePanelReach, TheLastToolIsClickedInItsPanel) {
    ASSERT_TRUE(scroll_into_panel(SidePanel::Tools, "Text"));
    ASSERT_TRUE(window_->click("Text"));
    EXPECT_EQ(window_->command, Command::Text);
}

TEST_P(SidePanelReach, DuplicateGlyphIsClickedInItsPanel) {
    ASSERT_TRUE(window_->session().brush_glyph.has_value());
    const std::size_t glyphs = window_->session().document.font->glyphs.size();
    ASSERT_TRUE(scroll_into_panel(SidePanel::Glyphs, "Duplicate glyph"));
    ASSERT_TRUE(window_->click("Duplicate glyph"));
    EXPECT_EQ(window_->session().document.font->glyphs.size(), glyphs + 1);
}

// The panel's content fits the default window with a little to spare: no scroll bar takes a column from the
// palette, and the last button shows whole.
TEST(GlyphPanelScroll, TheDefaultWindowShowsEveryPartWithoutABar) {
    testing::MainWindow window;
    window.frame();
    window.frame();
    const WidgetProbe& probe = window.gui.probe();
    const ProbedWidget* edge = probe.find("Timeline height");
    const ProbedWidget* duplicate = probe.find("Duplicate glyph");
    const ProbedWidget* first = probe.find("No glyph");
    const ProbedWidget* eighth = probe.find("Glyph &");
    ASSERT_NE(edge, nullptr);
    ASSERT_NE(duplicate, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(eighth, nullptr);
    EXPECT_LE(duplicate->rect.max.y, edge->rect.min.y);
    EXPECT_EQ(eighth->rect.min.y, first->rect.min.y) << "the palette's first row lost a column";
}

INSTANTIATE_TEST_SUITE_P(ShortSidePanels, SidePanelReach, ::testing::ValuesIn(short_panels),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vorlatine
