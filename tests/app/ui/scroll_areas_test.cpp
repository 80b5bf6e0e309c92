// A scroll area whose bar stands in its right margin: the bar shows while the content is taller than the area
// and only then, the content keeps its width between the margins, and pressing and dragging in the margin
// scrolls.
#include "vorlatine_app/ui/scroll_areas.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstddef>
#include <string>

#include "support/draw_raster.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_app/ui/panel.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_app/ui/theme.hpp"

namespace vorlatine {
namespace {

constexpr float margin = 8;
constexpr Rect column{{0, 0}, {60, 200}};
constexpr float row_height = 30;

// A column 60 x 200 points whose rows, each as wide as the content, are named "Row 0", "Row 1", ...
class MarginScrollArea : public ::testing::Test {
protected:
    MarginScrollArea() { apply_theme(gui.gui()); }

    HeadlessGui::Body body() {
        return [this](UiContext& ui) {
            panel(ui, "column", column, {0, 0}, PanelEdge::None, [&] {
                margin_scroll_area(ui, "rows", margin, ScrollBarLook{}, [&] {
                    for (std::size_t i = 0; i < rows; ++i)
                        sense_area(ui, "Row " + std::to_string(i), {available_space().x, row_height});
                });
            });
            if (covered) modal_layer(ui, "cover", [] {});
        };
    }
    void frames(InputEvents events = {}) {
        gui.frame(std::move(events), body());
        gui.frame(body());
    }
    const ProbedWidget* find(std::string_view label) const { return gui.probe().find(label); }
    const ProbedWidget* handle() const { return find("rows bar"); }

    HeadlessGui gui{400, 300};
    std::size_t rows = 20;
    bool covered = false;  // by a modal layer's backdrop
};

TEST_F(MarginScrollArea, TallContentShowsAHandleInTheRightMarginAndKeepsItsWidth) {
    frames();
    ASSERT_NE(handle(), nullptr) << "the content scrolls without a bar";
    EXPECT_GE(handle()->rect.min.x, column.max.x - margin);
    EXPECT_LE(handle()->rect.max.x, column.max.x);
    EXPECT_EQ(handle()->rect.min.y, column.min.y) << "the area is scrolled to its top";
    const ProbedWidget* row = find("Row 0");
    const ProbedWidget* last = find("Row 19");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(last, nullptr);
    // The handle is as long a part of the track as the area shows of the content.
    const float content = last->rect.max.y - row->rect.min.y;
    EXPECT_NEAR(handle()->rect.height(), column.height() * column.height() / content, 1);
    EXPECT_EQ(row->rect.min.x, column.min.x + margin);
    EXPECT_EQ(row->rect.max.x, column.max.x - margin) << "the bar took width from the content";
}

TEST_F(MarginScrollArea, ContentThatFitsShowsNoBar) {
    rows = 3;
    frames();
    EXPECT_EQ(handle(), nullptr);
    ASSERT_NE(find("Row 2"), nullptr);
    EXPECT_EQ(find("Row 2")->rect.max.x, column.max.x - margin);
}

// Pixels, not the probe: the margin shows the track and the handle in their colours.
TEST_F(MarginScrollArea, TheBarIsDrawnInTheMargin) {
    frames();
    ASSERT_NE(handle(), nullptr);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui.gui());
    const RenderedImage image = testing::rasterize_draw_data(400, 300);
    ImGui::SetCurrentContext(previous);
    const auto pixel = [&](float x, float y) {
        const std::uint8_t* p = image.rgba.data() + (std::size_t(y) * image.width + std::size_t(x)) * 4;
        return Color32::rgb(p[0], p[1], p[2]);
    };
    const ScrollBarLook look;
    const float x = handle()->rect.center().x;
    EXPECT_EQ(pixel(x, handle()->rect.center().y), look.handle);
    EXPECT_EQ(pixel(x, column.max.y - 20), look.track);
}

TEST_F(MarginScrollArea, DraggingTheHandleScrollsAndAPressBesideItJumpsThere) {
    frames();
    ASSERT_NE(handle(), nullptr);
    const Vec2 grab = handle()->rect.center();
    // The handle follows the pointer, held where it was pressed, and the content moves the other way.
    frames({PointerMoved{grab.x, grab.y}, PointerButtonEvent{grab.x, grab.y, MouseButton::Primary, true, {}}});
    frames({PointerMoved{grab.x, grab.y + 50}});
    ASSERT_NE(handle(), nullptr);
    EXPECT_NEAR(handle()->rect.center().y, grab.y + 50, 1);
    ASSERT_NE(find("Row 0"), nullptr);
    EXPECT_LT(find("Row 0")->rect.min.y, column.min.y);
    // Past the track's end the area stops at its last row.
    frames({PointerMoved{grab.x, column.max.y + 100}});
    frames({PointerButtonEvent{grab.x, column.max.y + 100, MouseButton::Primary, false, {}}});
    EXPECT_NEAR(handle()->rect.max.y, column.max.y, 1);
    ASSERT_NE(find("Row 19"), nullptr);
    EXPECT_NEAR(find("Row 19")->rect.max.y, column.max.y, 1);
    // Once the button is up the pointer moves the handle no more.
    frames({PointerMoved{grab.x, grab.y}});
    EXPECT_NEAR(handle()->rect.max.y, column.max.y, 1);
    // A click in the margin above the handle brings the handle's middle there, even one whose press and release
    // come in one frame.
    const float at = column.min.y + 60;
    frames({PointerButtonEvent{grab.x, at, MouseButton::Primary, true, {}},
            PointerButtonEvent{grab.x, at, MouseButton::Primary, false, {}}});
    EXPECT_NEAR(handle()->rect.center().y, at, 1);
}

TEST_F(MarginScrollArea, APressOnTheContentDoesNotScroll) {
    frames();
    const Vec2 on_row = find("Row 1")->rect.center();
    frames({PointerMoved{on_row.x, on_row.y}, PointerButtonEvent{on_row.x, on_row.y, MouseButton::Primary, true, {}}});
    frames({PointerMoved{on_row.x, on_row.y + 80}});
    frames({PointerButtonEvent{on_row.x, on_row.y + 80, MouseButton::Primary, false, {}}});
    EXPECT_EQ(handle()->rect.min.y, column.min.y);
    EXPECT_EQ(find("Row 0")->rect.min.y, column.min.y);
}

TEST_F(MarginScrollArea, APressOnAModalBackdropOverTheMarginDoesNotScroll) {
    covered = true;
    frames();
    ASSERT_NE(handle(), nullptr);
    const Vec2 at{handle()->rect.center().x, column.max.y - 10};
    frames({PointerMoved{at.x, at.y}, PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}});
    frames({PointerMoved{at.x, at.y + 5}});
    frames({PointerButtonEvent{at.x, at.y + 5, MouseButton::Primary, false, {}}});
    EXPECT_EQ(handle()->rect.min.y, column.min.y);
    EXPECT_EQ(find("Row 0")->rect.min.y, column.min.y);
    // Without the backdrop the same press jumps there.
    covered = false;
    frames();
    frames({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}});
    frames({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}});
    EXPECT_GT(handle()->rect.min.y, column.min.y);
}

}  // namespace
}  // namespace vorlatine
