// What the canvas paints over and around its textures, read back from Dear ImGui's draw list: the fixed
// checkerboard, the grid threshold, the pending resize's bands and dashes, the marks and the unavailable
// message.
#include "vorlatine_app/canvas/overlay.hpp"
#include "app/canvas/canvas_geometry.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "support/painted_frame.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {
namespace {

using testing::everywhere;
using testing::small_canvas_cell;
using testing::small_canvas_image;

// The ordering exists so that quads can go into a std::set. It compares left, top, right and
// bottom in turn, and both it and the equality are exact on floats, so the expected numbers in the
// tests must be values the painting reaches without rounding.
struct Quad {
    float min_x, min_y, max_x, max_y;
    auto key() const { return std::tuple(min_x, min_y, max_x, max_y); }
    bool operator<(const Quad& other) const { return key() < other.key(); }
    bool operator==(const Quad& other) const { return key() == other.key(); }
};

// The painted vertices of one headless frame, without anti-aliasing so that each filled rectangle and each
// line segment is four vertices of its colour.
class Painted {
public:
    // The vertices are copied out because the draw list is only lent to the callback, while the
    // tests ask for quads afterwards. Several lists, if there are any, are joined in the order
    // they arrive.
    explicit Painted(const std::function<void(const Painter&)>& draw) {
        testing::paint_headless(draw, [&](const ImDrawList& list) {
            for (const ImDrawVert& v : list.VtxBuffer) vertices_.push_back(v);
        });
    }

    // The bounds of each group of four vertices of that colour.
    std::vector<Quad> quads(Color32 color) const {
        // Filtering by colour comes before grouping, so a shape of another colour painted in
        // between does not shift the groups of four. The order of painting survives, and tests
        // that index the result rely on it.
        std::vector<ImDrawVert> own;
        for (const ImDrawVert& v : vertices_) {
            if (v.col == to_imgui_color(color)) own.push_back(v);
        }
        std::vector<Quad> quads;
        // Writing the bound as i + 3 < size avoids the unsigned wrap that size - 3 would have on
        // an empty list. A remainder of fewer than four vertices is dropped.
        for (std::size_t i = 0; i + 3 < own.size(); i += 4) {
            // The bounds start at the first vertex and grow over all four, so the corner at which
            // a shape begins and its winding do not matter.
            Quad q{own[i].pos.x, own[i].pos.y, own[i].pos.x, own[i].pos.y};
            for (std::size_t k = i; k < i + 4; ++k) {
                q.min_x = std::min(q.min_x, own[k].pos.x);
                q.min_y = std::min(q.min_y, own[k].pos.y);
                q.max_x = std::max(q.max_x, own[k].pos.x);
                q.max_y = std::max(q.max_y, own[k].pos.y);
            }
            quads.push_back(q);
        }
        return quads;
    }

private:
    std::vector<ImDrawVert> vertices_;
};

// Two paintings cut at different image edges become comparable once both are cut to a common area.
// Quads left with no width or height are dropped, and the set removes differences in painting
// order.
std::set<Quad> clipped_to(const std::vector<Quad>& quads, const Rect& clip) {
    std::set<Quad> result;
    for (const Quad& q : quads) {
        const Quad c{std::max(q.min_x, clip.min.x), std::max(q.min_y, clip.min.y), std::min(q.max_x, clip.max.x),
                     std::min(q.max_y, clip.max.y)};
        if (c.max_x > c.min_x && c.max_y > c.min_y) result.insert(c);
    }
    return result;
}

TEST(Checkerboard, TheSquaresStayInPlaceWhenTheImageMoves) {
    const Rect first{{13, 7}, {93, 67}};
    const Rect panned{{17.5f, 11}, {97.5f, 71}};
    const Painted a([&](const Painter& p) { paint_checkerboard(p, first); });
    const Painted b([&](const Painter& p) { paint_checkerboard(p, panned); });
    // The pan of (4.5, 4) is no multiple of the 8-point squares, so squares anchored to the image
    // would land elsewhere. The area both images cover is [17.5, 93] x [11, 67], and only there
    // must the patterns agree.
    const Rect both = first.intersect(panned);
    EXPECT_EQ(clipped_to(a.quads(canvas_colors::check), both), clipped_to(b.quads(canvas_colors::check), both));
    // Square (2, 1) is odd: [16, 24) x [8, 16); square (1, 1) is even and has no fill of its own.
    const std::vector<Quad> checks = a.quads(canvas_colors::check);
    EXPECT_NE(std::find(checks.begin(), checks.end(), Quad{16, 8, 24, 16}), checks.end());
    // Square (1, 1) starts at x = 8 and would be cut by the image's left edge at 13, so a fill for
    // it would show up as a quad starting at (13, 8).
    EXPECT_EQ(std::count_if(checks.begin(), checks.end(), [](const Quad& q) { return q.min_x == 13 && q.min_y == 8; }),
              0);
    // Cut to the rectangle at its edges.
    EXPECT_NE(std::find(checks.begin(), checks.end(), Quad{13, 7, 16, 8}), checks.end());
}

TEST(CanvasGrid, OnlyFromSixPointsPerCellWithTheImageEdges) {
    const Rect image{{100, 100}, {159, 129.5f}};  // 10 x 5 cells of 5.9 points
    const Painted small([&](const Painter& p) { paint_grid(p, image, {5.9f, 5.9f}); });
    EXPECT_TRUE(small.quads(canvas_colors::grid).empty());

    const Rect six{{100, 100}, {160, 130}};
    const Painted grid([&](const Painter& p) { paint_grid(p, six, {6, 6}); });
    const std::vector<Quad> lines = grid.quads(canvas_colors::grid);
    std::set<float> vertical;
    std::set<float> horizontal;
    for (const Quad& q : lines) {
        // Each line is a thin quad, so its longer side tells its direction, and the middle of its
        // shorter side gives its position whatever the thickness. The sets then count distinct
        // positions.
        if (q.max_y - q.min_y > q.max_x - q.min_x)
            vertical.insert((q.min_x + q.max_x) / 2);
        else
            horizontal.insert((q.min_y + q.max_y) / 2);
    }
    // Ten columns have eleven boundaries and five rows have six, because both outer edges of the
    // image are drawn. The last ones lie at 100 + 10 * 6 = 160 and 100 + 5 * 6 = 130.
    EXPECT_EQ(vertical.size(), 11u);
    EXPECT_EQ(horizontal.size(), 6u);
    EXPECT_EQ(*vertical.begin(), 100.0f);
    EXPECT_EQ(*vertical.rbegin(), 160.0f);
    EXPECT_EQ(*horizontal.rbegin(), 130.0f);
}

TEST(PendingResize, TheShiftFollowsTheAnchors) {
    // The third and fourth numbers are the anchors across and down: 0 keeps the start, 1 the
    // centre and 2 the end. Centred, 7 - 10 = -3 is halved and rounded down to -2, where
    // truncation would give -1. Anchored at the end, the whole difference is the shift, and at the
    // start it is 0.
    EXPECT_EQ(resize_shift({7, 5, 1, 1, false}, 10, 5), (std::pair<std::int64_t, std::int64_t>{-2, 0}));
    EXPECT_EQ(resize_shift({13, 8, 1, 1, false}, 10, 5), (std::pair<std::int64_t, std::int64_t>{1, 1}));
    EXPECT_EQ(resize_shift({7, 2, 2, 2, false}, 10, 5), (std::pair<std::int64_t, std::int64_t>{-3, -3}));
    EXPECT_EQ(resize_shift({1024, 1024, 0, 0, false}, 10, 5), (std::pair<std::int64_t, std::int64_t>{0, 0}));
}

TEST(PendingResize, AnOddCentredShrinkDimsOneMoreColumnOnTheLeft) {
    const Painted painted([&](const Painter& p) {
        paint_pending_resize(p, small_canvas_image, small_canvas_cell, 10, 5, {7, 5, 1, 1, false});
    });
    const std::vector<Quad> dims = painted.quads(canvas_colors::dim);
    // The image runs from 100 to 180 in cells of 8 x 16 points. Of the three columns lost, two go
    // on the left, up to 100 + 2 * 8 = 116, and one on the right, from 180 - 8 = 172. The rows
    // stay at five, so there is no band above or below.
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_EQ(dims[0], (Quad{100, 100, 116, 180}));
    EXPECT_EQ(dims[1], (Quad{172, 100, 180, 180}));

    // Anchored at the end, a smaller canvas dims the left and the top.
    const Painted end([&](const Painter& p) {
        paint_pending_resize(p, small_canvas_image, small_canvas_cell, 10, 5, {8, 4, 2, 2, false});
    });
    const std::vector<Quad> bands = end.quads(canvas_colors::dim);
    ASSERT_EQ(bands.size(), 2u);
    // The top band takes the full width and the left band starts below it at y = 116. The corner
    // is thus covered once; overlapping bands would dim it twice.
    EXPECT_EQ(bands[0], (Quad{100, 100, 180, 116}));
    EXPECT_EQ(bands[1], (Quad{100, 116, 116, 180}));
}

TEST(PendingResize, ALargerCanvasDimsNothingAndItsDashesRunInTheMargin) {
    const Painted painted([&](const Painter& p) {
        paint_pending_resize(p, small_canvas_image, small_canvas_cell, 10, 5, {14, 7, 1, 1, false});
    });
    EXPECT_TRUE(painted.quads(canvas_colors::dim).empty());
    const std::vector<Quad> dashes = painted.quads(canvas_colors::accent);
    ASSERT_FALSE(dashes.empty());
    for (const Quad& q : dashes) {
        // A dash counts as inside only if it clears all four edges strictly, so one that touches
        // or straddles an edge still passes.
        const bool inside = q.min_x > small_canvas_image.min.x && q.max_x < small_canvas_image.max.x &&
                            q.min_y > small_canvas_image.min.y && q.max_y < small_canvas_image.max.y;
        EXPECT_FALSE(inside);
    }
    // The outline spans (84, 84) to (196, 196): 2 columns and 1 row more on each side.
    float min_x = 1e9f, max_y = -1e9f;
    for (const Quad& q : dashes) {
        min_x = std::min(min_x, q.min_x);
        max_y = std::max(max_y, q.max_y);
    }
    // The 0.6 leaves room for the thickness of the line, whose quads reach a little to either side
    // of the outline itself.
    EXPECT_NEAR(min_x, 84.0f, 0.6f);
    EXPECT_NEAR(max_y, 196.0f, 0.6f);
}

TEST(CanvasMarks, TextCursorPastTheLastColumnAndHoverInTheMarginAreDrawn) {
    Session session = Session::create(*Document::create(10, 5, builtin_fonts().front().font));
    session.set_left_tool(Tool::Text);
    // Column 10 is one past the last column, 9, so the cursor's cell begins at 100 + 10 * 8 = 180,
    // the right edge of the image. Hovered column -1 lies between 92 and 100.
    session.text_cursor = TextCursor{10, 2, 0};
    CanvasView view;
    view.hovered_cell = HoveredCell{-1, 0};
    const Painted painted(
        [&](const Painter& p) { paint_canvas_marks(p, session, view, {}, small_canvas_image, small_canvas_cell); });
    const std::vector<Quad> cursor = painted.quads(canvas_colors::accent);
    ASSERT_FALSE(cursor.empty());
    for (const Quad& q : cursor) EXPECT_GE(q.min_x, 180.0f);
    const std::vector<Quad> hover = painted.quads(canvas_colors::hover);
    ASSERT_FALSE(hover.empty());
    for (const Quad& q : hover) {
        EXPECT_GE(q.min_x, 92.0f);
        EXPECT_LE(q.max_x, 100.0f);
    }
    // No grid unless asked.
    EXPECT_TRUE(painted.quads(canvas_colors::grid).empty());
}

TEST(CellGround, BackgroundOrCheckerboardOverTheImageColour) {
    const Rect one{{104, 100}, {112, 116}};
    const Painted with([&](const Painter& p) { paint_cell_ground(p, one, Rgb{200, 0, 0}, true); });
    EXPECT_EQ(with.quads(Color32::rgb(200, 0, 0)).size(), 1u);
    EXPECT_TRUE(with.quads(canvas_colors::check).empty());
    const Painted without([&](const Painter& p) { paint_cell_ground(p, one, std::nullopt, true); });
    // The cell is 16 points high and so crosses at least two 8-point squares of its column. One of
    // them is odd, which is why some check colour must appear wherever the cell lies.
    EXPECT_FALSE(without.quads(canvas_colors::check).empty());
    const Painted plain([&](const Painter& p) { paint_cell_ground(p, one, std::nullopt, false); });
    EXPECT_TRUE(plain.quads(canvas_colors::check).empty());
    EXPECT_EQ(plain.quads(canvas_colors::image).size(), 1u);
}

TEST(CellGround, GlyphsSitCentredInWholePixelsOfASquareCell) {
    // An 8 x 16 font shown square: side 16, offset 4 pixels across, k = 2 points per pixel.
    EXPECT_EQ(glyph_rect({{0, 0}, {32, 32}}, 8, 16, true), (Rect{{8, 0}, {24, 32}}));
    // Without the square shape the glyph fills the cell and gets no offset.
    EXPECT_EQ(glyph_rect({{0, 0}, {16, 32}}, 8, 16, false), (Rect{{0, 0}, {16, 32}}));
    // An odd difference rounds the offset down.
    EXPECT_EQ(glyph_rect({{0, 0}, {8, 8}}, 5, 8, true), (Rect{{1, 0}, {6, 8}}));
}

TEST(CanvasUnavailable, TheMessageIsCentred) {
    HeadlessGui gui(800, 600);
    gui.frame([](UiContext& ui) {
        // Position and size apply to the next Begin, so they have to be set before it. The window
        // fills the 800 x 600 display and has no title bar, which makes (400, 300) the centre of
        // its content as well.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("Central", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        show_canvas_unavailable(ui);
        ImGui::End();
    });
    const ProbedWidget* message = gui.probe().find("This canvas cannot be displayed. It can still be saved.");
    // The lookup is by the exact text, so a reworded message ends the test here, before the
    // pointer is used.
    ASSERT_NE(message, nullptr);
    // The window's padding is the same on both sides, so the centre is the window's.
    EXPECT_NEAR(message->rect.center().x, 400.0f, 1.0f);
    EXPECT_NEAR(message->rect.center().y, 300.0f, 1.0f);
}

}  // namespace
}  // namespace vorlatine
