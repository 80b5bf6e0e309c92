// The painter's shapes as they land in Dear ImGui's draw list: where strokes lie, clipping, colours, meshes,
// textures, and the dash pattern.

#include "vorlatine_app/ui/painter.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>

#include "support/painted_frame.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// Starts inside out, so the first vertex replaces all four values; with no vertices the minimum
// stays above the maximum.
struct Bounds {
    float min_x = FLT_MAX;
    float min_y = FLT_MAX;
    float max_x = -FLT_MAX;
    float max_y = -FLT_MAX;
};

// Takes in every vertex of the list, so anything drawn besides the shape under test would widen
// the result.
Bounds bounds_of(const ImDrawList& list) {
    Bounds b;
    for (const ImDrawVert& v : list.VtxBuffer) {
        b.min_x = std::min(b.min_x, v.pos.x);
        b.min_y = std::min(b.min_y, v.pos.y);
        b.max_x = std::max(b.max_x, v.pos.x);
        b.max_y = std::max(b.max_y, v.pos.y);
    }
    return b;
}

// The square runs from 10 to 50 and the stroke is 2 wide. Inside keeps the outer edge at 10 and
// 50, Middle puts half the width beyond it, giving 9 and 51, and Outside puts all of it there,
// giving 8 and 52.
TEST(Painter, RectangleStrokesLieInsideOnOrOutsideTheEdge) {
    struct Case {
        StrokeKind kind;
        float min;
        float max;
    };
    const Case cases[] = {
        {StrokeKind::Inside, 10, 50},
        {StrokeKind::Middle, 9, 51},
        {StrokeKind::Outside, 8, 52},
    };
    for (const Case& c : cases) {
        testing::paint_headless(
            [&](const Painter& p) {
                p.rect_stroke({{10, 10}, {50, 50}}, 0, {2, colors::accent}, c.kind);
            },
            [&](const ImDrawList& list) {
                const Bounds b = bounds_of(list);
                // The kind is printed as a number, to tell which case of the loop failed.
                EXPECT_NEAR(b.min_x, c.min, 0.01) << static_cast<int>(c.kind);
                EXPECT_NEAR(b.min_y, c.min, 0.01) << static_cast<int>(c.kind);
                EXPECT_NEAR(b.max_x, c.max, 0.01) << static_cast<int>(c.kind);
                EXPECT_NEAR(b.max_y, c.max, 0.01) << static_cast<int>(c.kind);
            });
    }
}

TEST(Painter, ShapesCarryThePaintersClipAndTheStraightColour) {
    testing::paint_headless(
        [](const Painter& p) {
            // The rectangle is larger than the clip on all sides but the bottom, where both end at
            // 100. The colour has its alpha multiplied in: 28 of 28 is full white at alpha 28.
            p.with_clip({{20, 20}, {40, 100}}).rect_filled({{0, 0}, {100, 100}}, 0, Color32{28, 28, 28, 28});
        },
        [](const ImDrawList& list) {
            ASSERT_FALSE(list.CmdBuffer.empty());
            const ImDrawCmd& command = list.CmdBuffer[list.CmdBuffer.Size - 1];
            // ClipRect holds the two corners, not a size: x and y are the minimum, z and w the
            // maximum, so the clip arrives as 20, 20, 40, 100.
            EXPECT_EQ(command.ClipRect.x, 20);
            EXPECT_EQ(command.ClipRect.y, 20);
            EXPECT_EQ(command.ClipRect.z, 40);
            EXPECT_EQ(command.ClipRect.w, 100);
            ASSERT_FALSE(list.VtxBuffer.empty());
            // The draw list takes straight colours, so each channel is divided by its alpha on the
            // way: 28 * 255 / 28 = 255, while the alpha stays 28.
            EXPECT_EQ(list.VtxBuffer[list.VtxBuffer.Size - 1].col, IM_COL32(255, 255, 255, 28));
        });
}

TEST(Painter, AnEmptyClipDrawsNothing) {
    testing::paint_headless(
        [](const Painter& p) {
            // The clip's minimum of 50 lies past its maximum of 40, which leaves no area. The
            // circle is centred between the two corners, so swapping them instead of treating the
            // clip as empty would let it show.
            p.with_clip({{50, 50}, {40, 40}}).circle_filled({45, 45}, 10, colors::error);
        },
        [](const ImDrawList& list) { EXPECT_EQ(list.VtxBuffer.Size, 0); });
}

TEST(Painter, MeshesKeepTheirVertexColoursAndIndices) {
    Mesh mesh;
    mesh.vertices = {{{0, 0}, Color32::rgb(255, 0, 0)},
                     {{10, 0}, Color32::rgb(0, 255, 0)},
                     {{0, 10}, Color32::rgb(0, 0, 255)},
                     {{10, 10}, {0, 0, 0, 128}}};
    // Two triangles that share the edge between vertices 1 and 2.
    mesh.indices = {0, 1, 2, 1, 2, 3};
    testing::paint_headless([&](const Painter& p) { p.mesh(mesh); },
                            [](const ImDrawList& list) {
                                ASSERT_EQ(list.VtxBuffer.Size, 4);
                                ASSERT_EQ(list.IdxBuffer.Size, 6);
                                EXPECT_EQ(list.VtxBuffer[0].col, IM_COL32(255, 0, 0, 255));
                                // Black has nothing to divide by the alpha, so the
                                // half-transparent vertex keeps its zeros and its 128.
                                EXPECT_EQ(list.VtxBuffer[3].col, IM_COL32(0, 0, 0, 128));
                                EXPECT_EQ(list.VtxBuffer[3].pos.x, 10);
                                // Indices in the list may be offset by the vertices before the
                                // mesh; the difference between the last and the first, 3 - 0, is
                                // free of that offset.
                                EXPECT_EQ(list.IdxBuffer[5] - list.IdxBuffer[0], 3);
                            });
}

TEST(Painter, AMeshWithAnIndexPastItsVerticesIsNotDrawn) {
    Mesh mesh;
    mesh.vertices = {{{0, 0}, colors::text}, {{10, 0}, colors::text}, {{0, 10}, colors::text}};
    // Three vertices allow indices 0 to 2, so 3 is one too far. The check has to come before
    // anything is added, since the list must end up without even the valid vertices.
    mesh.indices = {0, 1, 3};
    testing::paint_headless([&](const Painter& p) { p.mesh(mesh); },
                            [](const ImDrawList& list) { EXPECT_EQ(list.VtxBuffer.Size, 0); });
}

TEST(Painter, ImagesDrawWithTheirTextureAndTint) {
    testing::paint_headless(
        [](const Painter& p) {
            // The texture number is only passed through to the draw command, and the second
            // rectangle picks the left half of the texture, u from 0 to 0.5.
            p.image(TextureId{77}, {{0, 0}, {8, 8}}, {{0, 0}, {0.5f, 1}}, colors::accent);
        },
        [](const ImDrawList& list) {
            const ImDrawCmd& command = list.CmdBuffer[list.CmdBuffer.Size - 1];
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(command.TextureId), 77u);
            EXPECT_EQ(list.VtxBuffer[0].col, IM_COL32(88, 166, 255, 255));
            float max_u = 0;
            // The largest u over all vertices is the right edge of the part shown, whatever order
            // the corners were written in.
            for (const ImDrawVert& v : list.VtxBuffer) max_u = std::max(max_u, v.uv.x);
            EXPECT_FLOAT_EQ(max_u, 0.5f);
        });
}

TEST(Painter, TextIsPlacedByItsAlignment) {
    HeadlessGui gui;
    gui.frame([](UiContext& ui) {
        const Painter p = ui.foreground_painter();
        ImFont* font = ui.fonts().small;
        // Measured apart from the painter with the same font and size, to compare with the
        // rectangle that text returns.
        const Vec2 size = painted_text_size("R", font, small_text_size);
        const Rect centred =
            p.text({100, 50}, TextAlign::Center, TextAlign::Center, "R", font, small_text_size, colors::ink);
        EXPECT_FLOAT_EQ(centred.center().x, 100);
        EXPECT_FLOAT_EQ(centred.center().y, 50);
        // End puts the right edge at x = 100, and Start puts the top edge at y = 50.
        const Rect ended = p.text({100, 50}, TextAlign::End, TextAlign::Start, "R", font, small_text_size, colors::ink);
        EXPECT_FLOAT_EQ(ended.max.x, 100);
        EXPECT_FLOAT_EQ(ended.min.y, 50);
        EXPECT_FLOAT_EQ(ended.width(), size.x);
        // Without this, a text measured as empty would satisfy the checks above with a rectangle
        // of no width.
        EXPECT_GT(size.x, 0);
    });
}

using Segments = std::vector<std::pair<Vec2, Vec2>>;

TEST(DashedSegments, DashesAndGapsRunAlongThePathFromItsFirstPoint) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;
        float dash;
        float gap;
        Segments expected;
    };
    // The pattern carries on round corners. With legs of 6 and 10, the gap from 4 to 8 uses 2
    // before the corner and 2 after it, so the next dash starts at (6, 2). With legs of 2 and 6,
    // the first dash covers the corner and comes out as two segments of length 2. A path of 10
    // cuts its second dash short, from 8 to 10. A single point or a dash length of 0 gives no
    // segments.
    const Case cases[] = {
        {"straight, ends in a dash",
         {{0, 0}, {20, 0}},
         4,
         4,
         {{{0, 0}, {4, 0}}, {{8, 0}, {12, 0}}, {{16, 0}, {20, 0}}}},
        {"straight, ends in a gap", {{0, 0}, {10, 0}}, 4, 4, {{{0, 0}, {4, 0}}, {{8, 0}, {10, 0}}}},
        {"a dash turns the corner", {{0, 0}, {6, 0}, {6, 10}}, 4, 4, {{{0, 0}, {4, 0}}, {{6, 2}, {6, 6}}}},
        {"a dash split by the corner", {{0, 0}, {2, 0}, {2, 6}}, 4, 4, {{{0, 0}, {2, 0}}, {{2, 0}, {2, 2}}}},
        {"one point", {{5, 5}}, 4, 4, {}},
        {"no dash length", {{0, 0}, {9, 0}}, 0, 4, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dashed_segments(c.path, c.dash, c.gap), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vorlatine
