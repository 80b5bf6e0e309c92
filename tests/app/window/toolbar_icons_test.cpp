// The icon buttons: their figures, their size whatever the square, and the disabled state.
#include "vorlatine_app/window/toolbar_icons.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// The bounding box of what the draw list gained while `draw` ran.
template <class Draw>
Rect drawn_bounds(Draw draw) {
    // ImGui appends vertices to the window's draw list, so the count taken before the call
    // separates what the callback adds from what the window had already drawn.
    ImDrawList* list = ImGui::GetWindowDrawList();
    const int before = list->VtxBuffer.Size;
    draw();
    // The box starts inverted, so the first vertex replaces both corners. A callback that adds no
    // vertex leaves it inverted.
    Rect bounds{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (int i = before; i < list->VtxBuffer.Size; ++i) {
        const ImVec2 p = list->VtxBuffer[i].pos;
        bounds.min = {std::min(bounds.min.x, p.x), std::min(bounds.min.y, p.y)};
        bounds.max = {std::max(bounds.max.x, p.x), std::max(bounds.max.y, p.y)};
    }
    return bounds;
}

// Runs one GUI frame with a bare window fixed at the origin. The body has to run between Begin and
// End, because that is when GetWindowDrawList returns this window's list.
void in_window(HeadlessGui& gui, const std::function<void(UiContext&)>& body) {
    gui.frame([&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 300));
        ImGui::Begin("icons", nullptr, ImGuiWindowFlags_NoDecoration);
        body(ui);
        ImGui::End();
    });
}

TEST(IconFigures, SelectIsFourteenDashesAndEveryIconHasFigures) {
    EXPECT_EQ(icon_figures(IconKind::Select).size(), 14u);
    EXPECT_EQ(icon_figures(IconKind::Shortcuts).size(), 10u);
    // The range ends at SwapColors, so an icon kind numbered after it would go untested here and
    // in the painting test below.
    for (int kind = 0; kind <= static_cast<int>(IconKind::SwapColors); ++kind) {
        EXPECT_FALSE(icon_figures(static_cast<IconKind>(kind)).empty()) << kind;
    }
}

TEST(PaintIcon, KeepsItsSizeAndStaysCentredInALargerSquare) {
    HeadlessGui gui;
    in_window(gui, [](UiContext& ui) {
        const Painter painter = ui.painter();
        for (int kind = 0; kind <= static_cast<int>(IconKind::SwapColors); ++kind) {
            const IconKind icon = static_cast<IconKind>(kind);
            // Both squares start at the origin and differ by 32 in each direction. A centred icon
            // of fixed size therefore has 32 / 2 = 16 more space before it, which is the shift
            // expected of its left and top edges, while its width stays the same.
            const Rect small = drawn_bounds([&] { paint_icon(painter, {{0, 0}, {32, 32}}, icon, colors::text); });
            const Rect large = drawn_bounds([&] { paint_icon(painter, {{0, 0}, {64, 64}}, icon, colors::text); });
            EXPECT_NEAR(large.width(), small.width(), 0.01f) << kind;
            EXPECT_NEAR(large.min.x - small.min.x, 16, 0.01f) << kind;
            EXPECT_NEAR(large.min.y - small.min.y, 16, 0.01f) << kind;
        }
    });
}

TEST(IconButton, ADisabledButtonGetsTheHoverFillButNoClickAndNoHand) {
    HeadlessGui gui;
    Response last;
    bool filled = false;
    // The body overwrites `last` and `filled` on each run, so the expectations after a frame
    // describe that frame alone.
    const auto body = [&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 300));
        ImGui::Begin("icons", nullptr, ImGuiWindowFlags_NoDecoration);
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        last = icon_button(ui, IconKind::Undo, "Undo", "Undo", false, false);
        filled = false;
        const ImU32 fill = to_imgui_color(icon_colors::background);
        // ImGui stores a colour with each vertex, so the fill is recognised by finding its packed
        // colour among the vertices the button added.
        for (int i = before; i < list->VtxBuffer.Size; ++i) filled = filled || list->VtxBuffer[i].col == fill;
        ImGui::End();
    };
    // The first frame has no pointer input. It shows the unhovered look and yields the rectangle
    // whose centre the later events aim at.
    gui.frame(body);
    EXPECT_FALSE(filled);
    const Vec2 at = last.rect.center();
    FrameRequests hovered = gui.frame({PointerMoved{at.x, at.y}}, body);
    EXPECT_TRUE(last.hovered);
    EXPECT_TRUE(filled);
    EXPECT_NE(hovered.pointer_shape, PointerShape::PointingHand);
    // Press and release arrive in separate frames, so `last` holds the response of the release
    // frame when the click is checked.
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}}, body);
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}}, body);
    EXPECT_FALSE(last.clicked);
    EXPECT_FALSE(gui.probe().find("Undo")->enabled);
}

TEST(IconButton, ASelectedDisabledButtonDrawsTheDisabledIconOverTheSelectedFill) {
    HeadlessGui gui;
    std::vector<ImU32> drawn;
    in_window(gui, [&](UiContext& ui) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        icon_button(ui, IconKind::Pencil, "Pencil", "", true, false);
        for (int i = before; i < list->VtxBuffer.Size; ++i) drawn.push_back(list->VtxBuffer[i].col);
    });
    // The four lookups tell the states apart only while these colours pack to different values.
    // The two that must be absent show that the disabled icon replaces the active or normal one
    // and is not painted over it.
    const auto has = [&](Color32 color) { return std::ranges::count(drawn, to_imgui_color(color)) > 0; };
    EXPECT_TRUE(has(icon_colors::background));
    EXPECT_TRUE(has(icon_colors::disabled));
    EXPECT_FALSE(has(icon_colors::active));
    EXPECT_FALSE(has(icon_colors::normal));
}

TEST(IconButton, AnEnabledButtonClicksAndShowsTheHand) {
    HeadlessGui gui;
    Response last;
    const auto body = [&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 300));
        ImGui::Begin("icons", nullptr, ImGuiWindowFlags_NoDecoration);
        last = icon_button(ui, IconKind::Save, "Save", "Save", false, true);
        ImGui::End();
    };
    // This frame only lays the button out. Its rectangle gives the 32 by 32 size and the point to
    // click.
    gui.frame(body);
    EXPECT_EQ(last.rect.width(), 32);
    EXPECT_EQ(last.rect.height(), 32);
    const Vec2 at = last.rect.center();
    EXPECT_EQ(gui.frame({PointerMoved{at.x, at.y}}, body).pointer_shape, PointerShape::PointingHand);
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}}, body);
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}}, body);
    EXPECT_TRUE(last.clicked);
}

}  // namespace
}  // namespace vorlatine
