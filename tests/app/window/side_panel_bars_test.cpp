// The tools panel and the colour column show that they scroll: where their content is taller than the panel a
// bar stands in the panel's right margin, drawn in the window's picture, and dragging it brings the hidden part
// in; where the content fits, the margin stays empty.
#include <gtest/gtest.h>
#include <imgui.h>

#include <optional>
#include <ostream>
#include <string_view>

#include "support/draw_raster.hpp"
#include "support/main_window.hpp"
#include "vorlatine_app/shell/shell.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"
#include "vorlatine_app/window/layout.hpp"

namespace vorlatine {
namespace {

enum class Column { Tools, Colors };

struct ColumnBar {
    int width, height;
    Column column;
    bool scrolls;
    std::string_view hidden;  // a control below the panel's bottom edge when it scrolls
    const char* name;
};

void PrintTo(const ColumnBar& bar, std::ostream* out) { *out << bar.name; }

constexpr ColumnBar column_bars[] = {
    {default_window_width, default_window_height, Column::Tools, false, "Text", "ToolsInTheDefaultWindow"},
    {default_window_width, default_window_height, Column::Colors, true, "Hex field", "ColorsInTheDefaultWindow"},
    {min_window_width, min_window_height, Column::Tools, true, "Text", "ToolsInTheSmallestWindow"},
    {min_window_width, min_window_height, Column::Colors, true, "Hex field", "ColorsInTheSmallestWindow"},
};

class SidePanelBar : public ::testing::TestWithParam<ColumnBar> {
protected:
    SidePanelBar() {
        window.gui.state().window.inner_width = GetParam().width;
        window.gui.state().window.inner_height = GetParam().height;
        frames();
    }

    void frames(InputEvents events = {}) {
        window.frame(std::move(events));
        window.frame();
    }
    std::string_view bar_label() const {
        return GetParam().column == Column::Tools ? "tools-scroll bar" : "color_column bar";
    }
    const ProbedWidget* handle() const { return window.gui.probe().find(bar_label()); }

    // The panel's column down to where the timeline's edge begins.
    Rect panel() const {
        const ProbedWidget* edge = window.gui.probe().find("Timeline height");
        const float bottom = edge != nullptr ? edge->rect.min.y : 0;
        if (GetParam().column == Column::Tools) return {{0, 0}, {tools_panel_width, bottom}};
        return {{tools_panel_width, 0}, {tools_panel_width + colors_panel_width, bottom}};
    }

    // Whether the control lies whole inside the panel.
    bool shown_whole(std::string_view label) const {
        const ProbedWidget* widget = window.gui.probe().find(label);
        const Rect area = panel();
        return widget != nullptr && widget->rect.min.x >= area.min.x && widget->rect.max.x <= area.max.x &&
               widget->rect.min.y >= area.min.y && widget->rect.max.y <= area.max.y;
    }

    testing::MainWindow window;
};

// Read from the window's picture: the pixels of the handle's colour in the panel's right margin.
TEST_P(SidePanelBar, TheMarginShowsAHandleExactlyWhenThePanelScrolls) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(window.gui.gui());
    const RenderedImage image = testing::rasterize_draw_data(GetParam().width, GetParam().height);
    ImGui::SetCurrentContext(previous);
    const Rect area = panel();
    const auto x = std::size_t(area.max.x - 3);
    int handle_pixels = 0;
    for (auto y = std::size_t(area.min.y); y < std::size_t(area.max.y); ++y) {
        const std::uint8_t* p = image.rgba.data() + (y * image.width + x) * 4;
        handle_pixels += Color32::rgb(p[0], p[1], p[2]) == ScrollBarLook{}.handle;
    }
    if (GetParam().scrolls) {
        EXPECT_GT(handle_pixels, 12) << "the panel scrolls without a bar";
        EXPECT_FALSE(shown_whole(GetParam().hidden)) << "the panel no longer hides a part";
    } else {
        EXPECT_EQ(handle_pixels, 0);
        EXPECT_TRUE(shown_whole(GetParam().hidden));
    }
}

TEST_P(SidePanelBar, DraggingTheHandleDownBringsTheHiddenControlIn) {
    if (!GetParam().scrolls) {
        EXPECT_EQ(handle(), nullptr);
        return;
    }
    ASSERT_NE(handle(), nullptr);
    const Rect area = panel();
    EXPECT_GE(handle()->rect.min.x, area.max.x - 8) << "the bar is not in the margin";
    EXPECT_LE(handle()->rect.max.x, area.max.x);
    const Vec2 grab = handle()->rect.center();
    frames({PointerMoved{grab.x, grab.y}, PointerButtonEvent{grab.x, grab.y, MouseButton::Primary, true, {}}});
    frames({PointerMoved{grab.x, area.max.y + 50}});
    frames({PointerButtonEvent{grab.x, area.max.y + 50, MouseButton::Primary, false, {}}});
    EXPECT_TRUE(shown_whole(GetParam().hidden)) << GetParam().hidden;
    EXPECT_FALSE(window.command.has_value()) << "the drag chose a tool";
}

INSTANTIATE_TEST_SUITE_P(NarrowSidePanels, SidePanelBar, ::testing::ValuesIn(column_bars),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vorlatine
