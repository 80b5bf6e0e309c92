// The border handles: where they lie, the size a drag asks for, Escape and the release, and the handle
// widgets driven through headless frames.
#include "vorlatine_app/canvas/border_resize.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "app/canvas/canvas_geometry.hpp"
#include "vorlatine_app/editor/document.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {
namespace {

using testing::everywhere;
using testing::small_canvas_cell;
using testing::small_canvas_image;

// The area the handles may occupy, in points. The small image spans 100 to 180 on both axes, so
// all eight handles fit inside with room to spare; tests that need clipping move the image
// instead.
const Rect area{{0, 0}, {600, 400}};

// A document of 10 by 5 cells by default, which makes a cell of the small image 8 points wide and
// 16 tall. The expected sizes below rest on those two numbers.
EditorDocument document_of(std::uint32_t columns = 10, std::uint32_t rows = 5) {
    Session session = Session::create(*Document::create(columns, rows, builtin_fonts().front().font));
    return EditorDocument::saved(std::move(session));
}

// Sets the pointer position directly, without a move event, so apply_border_drag can be called
// without a GUI frame.
FrameInput pointer_at(Vec2 pointer, InputEvents events = {}) {
    FrameInput input;
    input.pointer = pointer;
    input.events = std::move(events);
    return input;
}

// A press of Escape; `repeat` marks it as key repeat, so a test can cover both a fresh press and a
// held key.
KeyEvent escape(bool repeat = false) {
    return {.key = Key::Escape, .pressed = true, .repeat = repeat, .modifiers = {}};
}

// A drag of `handle` from the handle's centre by (dx, dy) points, released in a second frame.
EditorDocument drag(ResizeHandle handle, float dx, float dy, EditorDocument document = document_of()) {
    const Vec2 start = handle_centre(handle, small_canvas_image);
    // The drag is planted as if a press had just landed on the handle's centre. The distance is
    // measured from this stored point, so dx and dy translate directly into cells.
    document.canvas_view.border_drag = BorderDrag{{start.x, start.y}, handle, false};
    FrameContext repaint(FrameInput{});
    // The fourth argument tells whether the button was released. This frame is still dragging and
    // sets the preview; the next call, at the same position, commits the size.
    apply_border_drag(document.canvas_target(), pointer_at({start.x + dx, start.y + dy}), small_canvas_image, false,
                      repaint);
    apply_border_drag(document.canvas_target(), pointer_at({start.x + dx, start.y + dy}), small_canvas_image, true,
                      repaint);
    // The document came in by value, so callers that pass their own must move it in and take the
    // result back.
    return document;
}

// Distances become cells by dividing by 8 across and 16 down, then rounding with halves away from
// zero: 20 / 8 = 2.5 gives 3 more columns, and -12 / 8 = -1.5 gives 2 fewer.
TEST(BorderDrag, WholeCellsOfTheDragDistanceRoundedHalvesAway) {
    struct Case {
        ResizeHandle handle;
        float dx;
        float dy;
        std::uint32_t columns;
        std::uint32_t rows;
    };
    // Left and top handles grow the canvas when pulled towards negative coordinates, so Top with
    // +24 is 1.5 rows inwards, rounded to 2, leaving 3. The last three rows check the limits:
    // sizes stay within 1 and 1024, even for distances far beyond what an integer could hold.
    const Case cases[] = {
        {ResizeHandle::Right, 20, 0, 13, 5},    // 2.5 cells
        {ResizeHandle::Right, 3.2f, 0, 10, 5},  // 0.4 cells
        {ResizeHandle::Right, -12, 0, 8, 5},    // -1.5 cells
        {ResizeHandle::Left, -24, 50, 13, 5},   // rows do not follow an edge
        {ResizeHandle::Bottom, 40, 24, 10, 7},
        {ResizeHandle::Top, 0, 24, 10, 3},
        {ResizeHandle::TopLeft, -16, -32, 12, 7},
        {ResizeHandle::BottomRight, 16, 32, 12, 7},
        {ResizeHandle::TopRight, 16, 32, 12, 3},
        {ResizeHandle::Left, 400, 0, 1, 5},
        {ResizeHandle::BottomRight, 1e7f, 1e9f, 1024, 1024},
        {ResizeHandle::TopLeft, 1e30f, 1e30f, 1, 1},
    };
    for (const Case& c : cases) {
        const Vec2 start = handle_centre(c.handle, small_canvas_image);
        const BorderDrag drag{{start.x, start.y}, c.handle, false};
        EXPECT_EQ(border_drag_size(drag, small_canvas_image, 10, 5, Vec2{start.x + c.dx, start.y + c.dy}, std::nullopt),
                  (std::pair{c.columns, c.rows}))
            << handle_info(c.handle).id_text << " " << c.dx << "," << c.dy;
    }
    const BorderDrag drag{{0, 0}, ResizeHandle::Right, false};
    // Without a pointer position there is no distance to measure: the size falls back to the
    // current preview, or to the document's own 10 by 5 when there is no preview yet.
    EXPECT_EQ(border_drag_size(drag, small_canvas_image, 10, 5, std::nullopt, std::nullopt), (std::pair{10u, 5u}));
    EXPECT_EQ(border_drag_size(drag, small_canvas_image, 10, 5, std::nullopt, ResizePreview{14, 6, 0, 0, false}),
              (std::pair{14u, 6u}));
}

// Moving the top-left handle by -8 and -16 points is one cell on each axis, so 11 by 6 is pending.
TEST(BorderDrag, ARunningDragShowsThePendingSizeWithTheHandlesAnchors) {
    EditorDocument document = document_of();
    const Vec2 start = handle_centre(ResizeHandle::TopLeft, small_canvas_image);
    document.canvas_view.border_drag = BorderDrag{{start.x, start.y}, ResizeHandle::TopLeft, false};
    FrameContext repaint(FrameInput{});
    apply_border_drag(document.canvas_target(), pointer_at({start.x - 8, start.y - 16}), small_canvas_image, false,
                      repaint);
    // The two 2s are the anchors for the top-left handle: the content stays with the right and
    // bottom sides while the new cells appear on the left and top. The right handle gives 0 and 0
    // instead.
    EXPECT_EQ(document.canvas_view.resize_preview, (ResizePreview{11, 6, 2, 2, false}));
    EXPECT_TRUE(document.canvas_view.border_drag.has_value());
    // The document itself must keep its old width until the release; a running drag changes just
    // the view state.
    EXPECT_EQ(document.session.document.width, 10u);
}

// Pulling the left handle out by 24 points adds 3 columns on the left, so what stood in column 0
// has to end up in column 3 and column 0 becomes empty.
TEST(BorderDrag, TheReleaseIsOneResizeThatKeepsTheFarSide) {
    EditorDocument grown = document_of();
    const GlyphId glyph = grown.session.document.font->glyphs.front().id;
    // A marker glyph in the first cell makes the shift of the content visible after the resize.
    grown.session.document.cel_mut(0, 0)->set(0, 0, Cell{CellGlyph{glyph, 1}, std::nullopt});
    grown = drag(ResizeHandle::Left, -24, 0, std::move(grown));
    EXPECT_EQ(grown.session.document.width, 13u);
    EXPECT_EQ(grown.session.document.height, 5u);
    EXPECT_TRUE(grown.session.document.cel(0, 0)->at(3, 0).glyph.has_value());
    EXPECT_FALSE(grown.session.document.cel(0, 0)->at(0, 0).glyph.has_value());
    // Growing cuts nothing off, so there is no crop notice.
    EXPECT_EQ(grown.crop_notice, std::nullopt);
    EXPECT_FALSE(grown.canvas_view.border_drag.has_value());
    EXPECT_FALSE(grown.canvas_view.resize_preview.has_value());
    // A single undo has to bring back both the old width and the glyph's old place, which shows
    // that the resize was recorded as one step.
    grown.session.undo();
    EXPECT_EQ(grown.session.document.width, 10u);
    EXPECT_TRUE(grown.session.document.cel(0, 0)->at(0, 0).glyph.has_value());

    EditorDocument cropped = document_of();
    // Pushing the left handle in by 24 points removes columns 0 to 2, so a glyph in column 1 is
    // lost and the crop must be reported.
    cropped.session.document.cel_mut(0, 0)->set(1, 2, Cell{CellGlyph{glyph, 1}, std::nullopt});
    cropped = drag(ResizeHandle::Left, 24, 0, std::move(cropped));
    EXPECT_EQ(cropped.session.document.width, 7u);
    // The notice holds the change counter as it stands after the resize, which ties it to that
    // very change.
    EXPECT_EQ(cropped.crop_notice, cropped.session.change_counter);

    const EditorDocument corner = drag(ResizeHandle::BottomRight, 16, 32);
    EXPECT_EQ(corner.session.document.width, 12u);
    EXPECT_EQ(corner.session.document.height, 7u);
}

// 3.2 points are 0.4 of a column and round to none, so the release ends the drag but leaves the
// history revision alone and asks for no repaint.
TEST(BorderDrag, AReleaseWithoutAChangeRecordsNothingAndRepaintsNothing) {
    EditorDocument document = document_of();
    const std::uint64_t revision = document.session.history.revision;
    const Vec2 start = handle_centre(ResizeHandle::Right, small_canvas_image);
    document.canvas_view.border_drag = BorderDrag{{start.x, start.y}, ResizeHandle::Right, false};
    FrameContext frame(FrameInput{});
    apply_border_drag(document.canvas_target(), pointer_at({start.x + 3.2f, start.y}), small_canvas_image, true, frame);
    EXPECT_EQ(document.session.history.revision, revision);
    EXPECT_EQ(document.session.document.width, 10u);
    EXPECT_FALSE(frame.requests().repaint_after.has_value());
    EXPECT_FALSE(document.canvas_view.border_drag.has_value());

    EditorDocument resized = document_of();
    resized.canvas_view.border_drag = BorderDrag{{start.x, start.y}, ResizeHandle::Right, false};
    // A fresh frame context keeps this half's repaint request apart from the first half's. A real
    // resize asks for a repaint with no delay, hence 0.0 below.
    FrameContext resized_frame(FrameInput{});
    apply_border_drag(resized.canvas_target(), pointer_at({start.x + 20, start.y}), small_canvas_image, true,
                      resized_frame);
    EXPECT_EQ(resized.session.document.width, 13u);
    EXPECT_EQ(resized_frame.requests().repaint_after, 0.0);
}

// Escape clears the preview but keeps the drag, marked as cancelled, until the button comes up.
// Without that mark the next frame with the button still down would compute a new preview. Key
// repeat has to cancel just like a first press.
TEST(BorderDrag, EscapeCancelsAndTheReleaseThenChangesNothing) {
    for (const bool repeat : {false, true}) {
        EditorDocument document = document_of();
        const Vec2 start = handle_centre(ResizeHandle::Right, small_canvas_image);
        document.canvas_view.border_drag = BorderDrag{{start.x, start.y}, ResizeHandle::Right, false};
        FrameContext repaint(FrameInput{});
        apply_border_drag(document.canvas_target(), pointer_at({start.x + 40, start.y}), small_canvas_image, false,
                          repaint);
        // The preview must exist first, or its absence after Escape would prove nothing.
        ASSERT_TRUE(document.canvas_view.resize_preview.has_value());
        apply_border_drag(document.canvas_target(), pointer_at({start.x + 40, start.y}, {escape(repeat)}),
                          small_canvas_image, false, repaint);
        EXPECT_FALSE(document.canvas_view.resize_preview.has_value());
        EXPECT_TRUE(document.canvas_view.border_drag->cancelled);
        // Later frames stay cancelled.
        apply_border_drag(document.canvas_target(), pointer_at({start.x + 48, start.y}), small_canvas_image, false,
                          repaint);
        EXPECT_FALSE(document.canvas_view.resize_preview.has_value());
        apply_border_drag(document.canvas_target(), pointer_at({start.x + 48, start.y}), small_canvas_image, true,
                          repaint);
        // The release of a cancelled drag clears the drag state without applying the 6 columns.
        EXPECT_EQ(document.session.document.width, 10u);
        EXPECT_FALSE(document.canvas_view.border_drag.has_value());
    }
}

// The strips and squares start 4 points outside the image and are 10 points thick, so their
// centres lie 9 points out: the left strip runs from 86 to 96 beside an image that starts at 100.
TEST(ResizeHandles, HitRectanglesLieOutsideTheImageAndInsideTheArea) {
    EXPECT_EQ(handle_hit_rect(ResizeHandle::Left, small_canvas_image, area), (Rect{{86, 100}, {96, 180}}));
    EXPECT_EQ(handle_hit_rect(ResizeHandle::Bottom, small_canvas_image, area), (Rect{{100, 184}, {180, 194}}));
    EXPECT_EQ(handle_hit_rect(ResizeHandle::TopRight, small_canvas_image, area), (Rect{{184, 86}, {194, 96}}));
    // The image at the area's left edge: the left strip has nothing inside, the corners' centres lie out,
    // and the top strip is cut to the area.
    const Rect at_edge{{3, 100}, {83, 180}};
    // The strip would run from -11 to -1, wholly left of the area, and the two left corners'
    // centres would be at x = -6. Such handles yield no rectangle at all.
    EXPECT_EQ(handle_hit_rect(ResizeHandle::Left, at_edge, area), std::nullopt);
    EXPECT_EQ(handle_hit_rect(ResizeHandle::TopLeft, at_edge, area), std::nullopt);
    EXPECT_EQ(handle_hit_rect(ResizeHandle::BottomLeft, at_edge, area), std::nullopt);
    EXPECT_EQ(handle_hit_rect(ResizeHandle::Top, at_edge, area), (Rect{{3, 86}, {83, 96}}));
    // A corner centre on the area's edge still counts as inside.
    const Rect corner_on_edge{{9, 9}, {89, 89}};
    // The centre is 9 - 9 = 0 on both axes, exactly on the area's corner. The square from -5 to 5
    // is kept and cut to its inner quarter.
    EXPECT_EQ(handle_hit_rect(ResizeHandle::TopLeft, corner_on_edge, area), (Rect{{0, 0}, {5, 5}}));
}

TEST(ResizeHandles, ThePointerIsOverTheLastHandleThatHoldsIt) {
    EXPECT_EQ(handle_under({91, 140}, small_canvas_image, area), ResizeHandle::Left);
    EXPECT_EQ(handle_under({140, 190}, small_canvas_image, area), ResizeHandle::Bottom);
    EXPECT_EQ(handle_under({140, 140}, small_canvas_image, area), std::nullopt);
    // x = 97 falls in the 4-point gap between the left strip, which ends at 96, and the image at
    // 100, so no handle holds it.
    EXPECT_EQ(handle_under({97, 140}, small_canvas_image, area), std::nullopt);
    // A tiny image: the bottom-right corner's square overlaps the right and bottom strips.
    const Rect tiny{{100, 100}, {101, 101}};
    // The corner's centre is at 101 + 9 = 110 and its square starts at 105, so the point lies just
    // inside it. Where handles overlap, the later one wins.
    EXPECT_EQ(handle_under({106, 106}, tiny, area), ResizeHandle::BottomRight);
}

// The label sits 14 points right of and below the pointer. At x = 590 it would end at 590 + 14 +
// 60 = 664, past 600, so it flips to 590 - 14 - 60 = 516; y flips on its own by the same rule. A
// label wider than the area would flip to a negative x and is held at 0.
TEST(ResizeHandles, TheSizeLabelFlipsNearTheFarEdgesAndStaysInside) {
    const Vec2 size{60, 18};
    EXPECT_EQ(size_label_position({100, 100}, size, area), (Vec2{114, 114}));
    EXPECT_EQ(size_label_position({590, 390}, size, area), (Vec2{516, 358}));
    EXPECT_EQ(size_label_position({50, 10}, {700, 18}, area), (Vec2{0, 24}));
}

// Runs `body` inside a window over the whole headless display.
void in_window(UiContext& ui, const std::function<void()>& body) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    // NoMove matters here: without it Dear ImGui could take a drag on the window's empty space as
    // a move of the window. NoSavedSettings keeps one run's window state out of the next.
    ImGui::Begin("Canvas", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    body();
    ImGui::End();
    (void)ui;
}

// The event carries its own position, so a press or release can be given together with the place
// where it happens.
PointerButtonEvent primary(bool pressed, Vec2 at) {
    return {.x = at.x, .y = at.y, .button = MouseButton::Primary, .pressed = pressed, .modifiers = {}};
}

// Drives the handle widgets through real GUI frames while the document, and with it the drag
// state, lives on between frames. Tests feed events to frame() and then read the fields.
struct HandleRun {
    HeadlessGui gui;
    EditorDocument document = document_of();
    // Where the image is shown; a test may change it between two frames to move the image away
    // during a drag.
    Rect shown = small_canvas_image;
    std::optional<ResizeHandle> hovered;
    // A canvas widget under the handles, made first as the canvas frame makes it.
    bool with_canvas = false;
    bool canvas_hovered = false;

    // Dear ImGui finds the hovered window from the frame before: the first frame only makes the window.
    HandleRun() { frame({}); }

    FrameRequests frame(InputEvents events) {
        return gui.frame(std::move(events), [&](UiContext& ui) {
            in_window(ui, [&] {
                if (with_canvas) {
                    // The order counts: the canvas is made before the handles and allows overlap,
                    // so that the handles, made later over the same area, can take the pointer
                    // from it.
                    const HitArea canvas = hit_area("Canvas", area, false, true);
                    const std::optional<Vec2> pointer = ui.input().pointer;
                    // The canvas counts as hovered when its widget is and no handle holds the
                    // pointer, by the same handle_under lookup that the tests above check.
                    canvas_hovered = canvas.hovered && !(pointer && handle_under(*pointer, shown, area));
                }
                hovered = handle_border_resize(ui, document.canvas_target(), area, shown);
            });
        });
    }
};

// The handle squares' fill and outline colours from one painted frame, and the size label's widgets.
struct PaintedHandles {
    // These fields count vertices, not squares. The tests therefore compare them as ratios or
    // against zero, which holds however many vertices a square takes.
    std::size_t filled = 0;
    std::size_t lit_vertices = 0;
    std::size_t plain_vertices = 0;
    std::size_t label_vertices = 0;
};

// Paints one frame in a GUI of its own and sorts the resulting vertices by colour, so the tests
// can tell what was drawn without reading pixels.
PaintedHandles paint_handles(const EditorDocument& document, const Rect& shown, std::optional<ResizeHandle> hovered,
                             std::optional<Vec2> pointer) {
    HeadlessGui gui;
    gui.state().pointer = pointer;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // The style belongs to the current Dear ImGui context, so this GUI's context must be current
    // before the style is changed.
    ImGui::SetCurrentContext(gui.gui());
    // Anti-aliasing adds fringe vertices that fade to transparent. With it off, the vertices keep
    // the shape's exact colour and the counts stay proportional to the number of squares.
    ImGui::GetStyle().AntiAliasedLines = false;
    ImGui::GetStyle().AntiAliasedFill = false;
    gui.frame([&](UiContext& ui) {
        paint_resize_handles(ui, ui.foreground_painter(), document.canvas_view, area, shown, hovered);
    });
    // GetDrawData reads from the current context, so it is selected again after the frame.
    ImGui::SetCurrentContext(gui.gui());
    PaintedHandles painted;
    const ImDrawData* data = ImGui::GetDrawData();
    if (data->CmdListsCount > 0) {
        // Dear ImGui puts the foreground list last in its draw data, and the handles are painted
        // there.
        for (const ImDrawVert& v : data->CmdLists[data->CmdListsCount - 1]->VtxBuffer) {
            if (v.col == IM_COL32(28, 35, 44, 255)) ++painted.filled;
            if (v.col == IM_COL32(88, 166, 255, 255)) ++painted.lit_vertices;
            if (v.col == IM_COL32(40, 48, 57, 255)) ++painted.plain_vertices;
            if (v.col == IM_COL32(230, 237, 243, 255)) ++painted.label_vertices;
        }
    }
    // Puts the caller's context back before this GUI is destroyed on return.
    ImGui::SetCurrentContext(previous);
    return painted;
}

TEST(PaintResizeHandles, SquaresInsideTheAreaTheHoveredOneLitAndTheLabelOnlyDuringADrag) {
    EditorDocument document = document_of();
    const PaintedHandles all = paint_handles(document, small_canvas_image, ResizeHandle::Top, Vec2{300, 300});
    EXPECT_GT(all.filled, 0u);
    EXPECT_GT(all.lit_vertices, 0u);
    // Seven plain outlines and one lit: the lit one has a seventh of the plain vertices.
    EXPECT_EQ(all.plain_vertices, 7 * all.lit_vertices);
    EXPECT_EQ(all.label_vertices, 0u);

    // At the area's left edge the left-hand squares fall outside it.
    const PaintedHandles cut = paint_handles(document, Rect{{3, 100}, {83, 180}}, std::nullopt, Vec2{300, 300});
    // The left, top-left and bottom-left squares are gone, so five of eight remain. Multiplying
    // crosswise avoids an integer division that could hide a remainder.
    EXPECT_EQ(cut.filled * 8, all.filled * 5);

    document.canvas_view.border_drag = BorderDrag{{0, 0}, ResizeHandle::Right, false};
    // The drag state is set by hand, as painting reads just the view state and needs no real drag.
    document.canvas_view.resize_preview = ResizePreview{13, 5, 0, 0, false};
    const PaintedHandles dragging = paint_handles(document, small_canvas_image, std::nullopt, Vec2{300, 300});
    // Nothing is hovered in this call, yet one outline is still lit: the handle being dragged.
    EXPECT_EQ(dragging.plain_vertices, 7 * dragging.lit_vertices);
    EXPECT_GT(dragging.label_vertices, 0u);
    // No pointer, no label.
    EXPECT_EQ(paint_handles(document, small_canvas_image, std::nullopt, std::nullopt).label_vertices, 0u);
}

TEST(HandleBorderResize, APrimaryDragOnAHandleResizesOnRelease) {
    HandleRun run;
    const Vec2 start = handle_centre(ResizeHandle::Right, small_canvas_image);
    const FrameRequests hover = run.frame({PointerMoved{start.x, start.y}});
    EXPECT_EQ(run.hovered, ResizeHandle::Right);
    EXPECT_EQ(hover.pointer_shape, PointerShape::ResizeHorizontal);
    // The probe finds a handle's widget by its label, which shows that the handle was really made
    // in this frame.
    EXPECT_NE(run.gui.probe().find("Resize handle right"), nullptr);

    run.frame({primary(true, start)});
    ASSERT_TRUE(run.document.canvas_view.border_drag.has_value());
    EXPECT_EQ(run.document.canvas_view.border_drag->handle, ResizeHandle::Right);
    run.frame({PointerMoved{start.x + 20, start.y}});
    EXPECT_EQ(run.document.canvas_view.resize_preview, (ResizePreview{13, 5, 0, 0, false}));
    run.frame({primary(false, {start.x + 20, start.y})});
    EXPECT_EQ(run.document.session.document.width, 13u);
    EXPECT_FALSE(run.document.canvas_view.border_drag.has_value());
    EXPECT_FALSE(run.document.canvas_view.resize_preview.has_value());
}

TEST(HandleBorderResize, TheHandlesTakeThePointerFromACanvasWidgetThatAllowsOverlap) {
    HandleRun run;
    run.with_canvas = true;
    const Vec2 start = handle_centre(ResizeHandle::Left, small_canvas_image);
    run.frame({PointerMoved{start.x, start.y}});
    // Dear ImGui settles overlapping widgets with the hover of the frame before, so a second frame
    // without events is needed before the result is read.
    run.frame({});
    EXPECT_EQ(run.hovered, ResizeHandle::Left);
    EXPECT_FALSE(run.canvas_hovered);
    run.frame({primary(true, start)});
    run.frame({PointerMoved{start.x - 8, start.y}});
    run.frame({primary(false, {start.x - 8, start.y})});
    // Pulling the left handle out by 8 points is one more column, so the drag reached the handle
    // and not the canvas beneath.
    EXPECT_EQ(run.document.session.document.width, 11u);
    // Off the handles the canvas has the pointer.
    run.frame({PointerMoved{300, 300}});
    run.frame({});
    EXPECT_EQ(run.hovered, std::nullopt);
    EXPECT_TRUE(run.canvas_hovered);
}

// If the dragged handle's widget is gone when the button comes up, no widget can report the
// release. The drag must then be dropped, not applied, and not left running: the pending 15
// columns vanish and the width stays 10.
TEST(HandleBorderResize, ALostReleaseEndsTheDragUnchanged) {
    HandleRun run;
    const Vec2 start = handle_centre(ResizeHandle::Right, small_canvas_image);
    run.frame({PointerMoved{start.x, start.y}});
    run.frame({primary(true, start)});
    run.frame({PointerMoved{start.x + 40, start.y}});
    ASSERT_TRUE(run.document.canvas_view.resize_preview.has_value());
    // The image moved away: the right strip falls outside the area, so its handle has no widget.
    run.shown = Rect{{700, 100}, {780, 180}};
    run.frame({primary(false, {start.x + 40, start.y})});
    EXPECT_FALSE(run.document.canvas_view.border_drag.has_value());
    EXPECT_FALSE(run.document.canvas_view.resize_preview.has_value());
    EXPECT_EQ(run.document.session.document.width, 10u);
    EXPECT_EQ(run.gui.probe().find("Resize handle right"), nullptr);
}

// The pointer rests on the bottom handle throughout, so it is the button, or the missing hold,
// that keeps a drag from starting.
TEST(HandleBorderResize, OnlyThePrimaryButtonStartsADrag) {
    HandleRun run;
    const Vec2 start = handle_centre(ResizeHandle::Bottom, small_canvas_image);
    run.frame({PointerMoved{start.x, start.y}});
    run.frame({PointerButtonEvent{
        .x = start.x, .y = start.y, .button = MouseButton::Secondary, .pressed = true, .modifiers = {}}});
    EXPECT_FALSE(run.document.canvas_view.border_drag.has_value());
    // A press and release within one frame is no drag either.
    run.frame({primary(true, start), primary(false, start)});
    // One more frame without events, so that a drag started late by the quick click would show up
    // in the checks below.
    run.frame({});
    EXPECT_FALSE(run.document.canvas_view.border_drag.has_value());
    EXPECT_EQ(run.document.session.document.height, 5u);
}

}  // namespace
}  // namespace vorlatine
