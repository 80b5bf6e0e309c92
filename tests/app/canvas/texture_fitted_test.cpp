// The scale and place of a fitted glyph tile, and the textured rectangle it paints.
#include "vorlatine_app/canvas/texture_fitted.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

TEST(TextureFitted, WholeDevicePixelsFromFullSizeUpAndTheFractionBelow) {
    struct Case {
        float pixels_per_point;
        Rect target;
        float scale;
    };
    // An 8 x 16 tile.
    const Case cases[] = {
        {1.0f, {{0, 0}, {20, 40}}, 2.0f},                                        // 2.5 across, 2.5 down
        {1.0f, {{0, 0}, {23.99f, 48}}, 2.0f},                                    // just below 3
        {1.0f, {{0, 0}, {24, 48}}, 3.0f},     {1.5f, {{0, 0}, {20, 40}}, 3.0f},  // 3.75 device pixels
        {1.5f, {{0, 0}, {16, 32}}, 3.0f},                                        // exactly 3 up to rounding
        {2.0f, {{0, 0}, {20, 40}}, 5.0f},     {1.0f, {{0, 0}, {4, 16}}, 0.5f},
        {1.5f, {{0, 0}, {4, 16}}, 0.75f},     {2.0f, {{0, 0}, {4, 16}}, 1.0f},
    };
    for (const Case& c : cases) {
        // The scale counts device pixels per tile pixel and takes the tighter direction. At 1.5
        // pixels per point, 20 points are 30 device pixels, and 30 / 8 = 3.75 is cut to 3. For a 4
        // x 16 target the width gives 0.5 and the height 1, so 0.5 wins and, being below 1, is
        // kept as a fraction.
        EXPECT_FLOAT_EQ(fitted_scale(8, 16, c.target, c.pixels_per_point), c.scale)
            << c.pixels_per_point << " " << c.target.width();
        const Rect rect = fitted_rect(8, 16, c.target, c.pixels_per_point);
        // The rectangle is in points, so the scale is divided back: 8 * 3 / 1.5 = 16 points wide.
        EXPECT_FLOAT_EQ(rect.width(), 8 * c.scale / c.pixels_per_point);
        EXPECT_FLOAT_EQ(rect.height(), 16 * c.scale / c.pixels_per_point);
        EXPECT_FLOAT_EQ(rect.center().x, c.target.center().x);
        EXPECT_FLOAT_EQ(rect.center().y, c.target.center().y);
    }
}

TEST(TextureFitted, PaintsTheTileCentredWithItsTint) {
    HeadlessGui gui;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui.gui());
    const Font font = **Font::create(8, 16);
    gui.frame([&](UiContext& ui) {
        paint_texture_fitted(ui.foreground_painter(), 1.0f, TextureId{41}, font, {{0.25f, 0}, {0.5f, 1}},
                             {{100, 100}, {120, 140}}, Color32::rgb(200, 10, 20));
    });
    // The draw data is read from the current context, so the headless one is made current again
    // after the frame.
    ImGui::SetCurrentContext(gui.gui());
    const ImDrawData* data = ImGui::GetDrawData();
    ASSERT_GT(data->CmdListsCount, 0);
    // Dear ImGui puts the foreground list after those of the windows, so the last list is the one
    // painted into.
    const ImDrawList& list = *data->CmdLists[data->CmdListsCount - 1];
    ASSERT_EQ(list.VtxBuffer.Size, 4);
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
    for (const ImDrawVert& v : list.VtxBuffer) {
        min_x = std::min(min_x, v.pos.x);
        max_x = std::max(max_x, v.pos.x);
        min_y = std::min(min_y, v.pos.y);
        max_y = std::max(max_y, v.pos.y);
        EXPECT_EQ(v.col, IM_COL32(200, 10, 20, 255));
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.CmdBuffer[list.CmdBuffer.Size - 1].TextureId), 41u);
    // The scale is 2, so the tile measures 16 x 32 points in a target of 20 x 40. Centring leaves
    // 2 points at each side and 4 above and below.
    EXPECT_FLOAT_EQ(min_x, 102.0f);
    EXPECT_FLOAT_EQ(max_x, 118.0f);
    EXPECT_FLOAT_EQ(min_y, 104.0f);
    EXPECT_FLOAT_EQ(max_y, 136.0f);
    ImGui::SetCurrentContext(previous);
}

}  // namespace
}  // namespace vorlatine
