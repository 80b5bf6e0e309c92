// One canvas frame inside the main window, through headless frames: clicks and drags reach the Session as
// strokes, and nothing does while the animation plays or the canvas size menu is open.
#include "vorlatine_app/canvas/canvas.hpp"

#include <gtest/gtest.h>

#include "support/cel_changes.hpp"
#include "support/main_window.hpp"
#include "vorlatine_app/canvas/border_resize.hpp"
#include "vorlatine_app/canvas/textures.hpp"

namespace vorlatine {
namespace {

using testing::CellList;
using testing::changed_cells;
using testing::MainWindow;

struct CanvasWindow : MainWindow {
    CanvasWindow() {
        session().set_left_tool(Tool::Pencil);
        session().ensure_brush_glyph();
        // The first frame cannot fit; the second does.
        frame();
        frame();
    }

    // Where the image lies on screen, from the canvas area and the view as the frame placed them.
    Rect image() {
        const ProbedWidget* canvas = gui.probe().find("Canvas");
        EXPECT_NE(canvas, nullptr);
        if (canvas == nullptr) return {};
        const CanvasView& view = editor().document.canvas_view;
        const Document& document = session().document;
        const auto [width, height] = full_image_size(document, document.cell_shape == CellShape::Square);
        const float pixels_per_point = gui.state().pixels_per_point;
        return image_rect(canvas->rect, view.pan,
                          image_size_points({float(width), float(height)}, view.zoom, pixels_per_point),
                          pixels_per_point);
    }

    // The centre of cell (x, y) on screen, from the canvas area and the view as the frame placed them.
    Vec2 cell_centre(std::int32_t x, std::int32_t y) {
        const Rect placed = image();
        const Vec2 cell = cell_size(placed, session().document.width, session().document.height);
        return {placed.min.x + (float(x) + 0.5f) * cell.x, placed.min.y + (float(y) + 0.5f) * cell.y};
    }

    static PointerButtonEvent button(Vec2 at, bool pressed) {
        return {.x = at.x, .y = at.y, .button = MouseButton::Primary, .pressed = pressed, .modifiers = {}};
    }

    void click_cell(std::int32_t x, std::int32_t y) {
        const Vec2 at = cell_centre(x, y);
        frame({PointerMoved{at.x, at.y}});
        frame({button(at, true)});
        frame({button(at, false)});
    }

    void drag(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        const Vec2 from = cell_centre(x0, y0), to = cell_centre(x1, y1);
        frame({PointerMoved{from.x, from.y}});
        frame({button(from, true)});
        frame({PointerMoved{to.x, to.y}});
        frame({button(to, false)});
    }

    Grid cel() const { return *scripted.editor.document.session.document.cel(0, 0); }
};

TEST(Canvas, AClickPaintsTheCellUnderThePointerAsOneUndoStep) {
    CanvasWindow window;
    const Grid before = window.cel();
    window.click_cell(5, 3);
    EXPECT_EQ(changed_cells(before, window.cel()), (CellList{{5, 3}}));
    EXPECT_EQ(window.session().history.undo_steps.size(), 1u);
    EXPECT_EQ(window.editor().document.canvas_view.hovered_cell, (HoveredCell{5, 3}));
    EXPECT_EQ(window.session().gesture, std::nullopt);
}

TEST(Canvas, APressAndReleaseWithinOneFrameIsStillAClick) {
    CanvasWindow window;
    const Grid before = window.cel();
    const Vec2 at = window.cell_centre(7, 2);
    window.frame({PointerMoved{at.x, at.y}});
    window.frame({CanvasWindow::button(at, true), CanvasWindow::button(at, false)});
    EXPECT_EQ(changed_cells(before, window.cel()), (CellList{{7, 2}}));
    EXPECT_EQ(window.session().history.undo_steps.size(), 1u);
}

TEST(Canvas, ADragDrawsALineAsOneUndoStep) {
    CanvasWindow window;
    const Grid before = window.cel();
    window.drag(2, 4, 6, 4);
    EXPECT_EQ(changed_cells(before, window.cel()), (CellList{{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}));
    EXPECT_EQ(window.session().history.undo_steps.size(), 1u);
}

TEST(Canvas, WhilePlaybackRunsThePointerReachesNothingButTheViewStillTracksIt) {
    CanvasWindow window;
    window.editor().workspace.playback.playing = true;
    const Grid before = window.cel();
    window.click_cell(4, 4);
    window.drag(1, 1, 5, 1);
    EXPECT_TRUE(changed_cells(before, window.cel()).empty());
    EXPECT_TRUE(window.session().history.undo_steps.empty());
    EXPECT_EQ(window.session().gesture, std::nullopt);
    EXPECT_EQ(window.editor().document.canvas_view.hovered_cell, (HoveredCell{5, 1}));
}

TEST(Canvas, AClickWhileTheCanvasSizeMenuIsOpenOnlyClosesIt) {
    CanvasWindow window;
    ASSERT_TRUE(window.click("80 \u00d7 25"));
    ASSERT_TRUE(window.editor().workspace.canvas_size_form.open);
    const Grid before = window.cel();
    window.click_cell(4, 4);
    EXPECT_TRUE(changed_cells(before, window.cel()).empty());
    EXPECT_TRUE(window.session().history.undo_steps.empty());
    EXPECT_EQ(window.session().gesture, std::nullopt);
}

TEST(Canvas, ABorderHandleTakesItsDragFromTheCanvas) {
    CanvasWindow window;
    const Rect placed = window.image();
    const float cell_width = cell_size(placed, 80, 25).x;
    const Vec2 from = handle_centre(ResizeHandle::Right, placed);
    const Vec2 to{from.x + 2.6f * cell_width, from.y};
    window.frame({PointerMoved{from.x, from.y}});
    window.frame({CanvasWindow::button(from, true)});
    window.frame({PointerMoved{to.x, to.y}});
    window.frame({CanvasWindow::button(to, false)});
    window.frame();
    EXPECT_EQ(window.session().document.width, 83u);
    EXPECT_EQ(window.session().history.undo_steps.size(), 1u);
    const Grid& cel = window.cel();
    for (std::uint32_t y = 0; y < cel.height; ++y) {
        for (std::uint32_t x = 0; x < cel.width; ++x) {
            EXPECT_TRUE(cel.get(std::int32_t(x), std::int32_t(y))->is_empty()) << x << ", " << y;
        }
    }
}

TEST(Canvas, TheCanvasTextureIsDrawnOverTheImage) {
    CanvasWindow window;
    const CanvasViewState& state = window.editor().workspace.canvas_view_state;
    ASSERT_TRUE(state.pictures.canvas.texture.has_value());
    EXPECT_NE(window.gui.textures().find(*state.pictures.canvas.texture), nullptr);
}

}  // namespace
}  // namespace vorlatine
