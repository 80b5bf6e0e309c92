// The pointer's calls into the Session, frame by frame, and the tool preview composed from the layers.
#include "vorlatine_app/canvas/pointer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/canvas/canvas_geometry.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {
namespace {

using testing::everywhere;

// Records the calls and keeps a gesture open from a press until its release or a finish, as the Session does.
class RecordingPort final : public SessionPort {
public:
    std::vector<std::string> calls;
    // Tests also set this directly to stage a gesture left over from earlier frames.
    std::optional<PointerButton> open;

    std::optional<PointerButton> open_pointer_button() const override { return open; }
    void finish_interaction() override {
        calls.push_back("finish");
        open.reset();
    }
    // A second button pressed during a gesture is recorded but does not take the gesture over: the
    // first one stays open until its own release or a finish.
    void pointer_pressed(PointerButton button, std::int32_t x, std::int32_t y) override {
        calls.push_back(name("press", button) + at(x, y));
        if (!open) open = button;
    }
    // A drag is recorded without a button and whether or not a gesture is open, so a stray drag
    // shows up in the expected calls.
    void pointer_dragged(std::int32_t x, std::int32_t y) override { calls.push_back("drag" + at(x, y)); }
    void pointer_released(PointerButton button, std::int32_t x, std::int32_t y) override {
        calls.push_back(name("release", button) + at(x, y));
        if (open == button) open.reset();
    }

private:
    static std::string name(const char* what, PointerButton button) {
        return std::string(what) + (button == PointerButton::Left ? " left" : " right");
    }
    // The leading space lets the cell be appended straight to the call's name, giving entries such
    // as "press left 2,2" or "drag 3,1".
    static std::string at(std::int32_t x, std::int32_t y) {
        std::string text(" ");
        text += std::to_string(x);
        text += ',';
        text += std::to_string(y);
        return text;
    }
};

// None of these three carries an interaction position, so the cells come from the events and the
// pointer. Tests that need one spell out the state themselves.
const CanvasWidgetState over{true, false, std::nullopt};
const CanvasWidgetState pressing{true, true, std::nullopt};
const CanvasWidgetState away{false, false, std::nullopt};

// The image at (100, 50) with 10 x 20 point cells.
const Rect placed_image{{100, 50}, {500, 450}};
// A position maps to a cell by taking off the image's corner and dividing by the cell size,
// rounding down: (125, 95) gives (25 / 10, 45 / 20), which is cell (2, 2).
const Vec2 placed_cell{10, 20};

PointerButtonEvent button_event(MouseButton button, bool pressed, float x = 0, float y = 0) {
    return {.x = x, .y = y, .button = button, .pressed = pressed, .modifiers = {}};
}

// Events tell what changed during the frame and the two flags what is held at its end. They are
// independent, so a frame with a release leaves the flag false, and a frame in mid-stroke sets it
// without an event.
FrameInput frame_at(Vec2 pointer, InputEvents events = {}, bool primary_down = false, bool secondary_down = false) {
    FrameInput input;
    input.pointer = pointer;
    input.events = std::move(events);
    input.buttons_down[static_cast<std::size_t>(MouseButton::Primary)] = primary_down;
    input.buttons_down[static_cast<std::size_t>(MouseButton::Secondary)] = secondary_down;
    return input;
}

TEST(PointerStep, APressAndReleaseInOneFrameIsOneClickAtOneCell) {
    RecordingPort port;
    const FrameInput input = frame_at({125, 95}, {button_event(MouseButton::Primary, true, 125, 95),
                                                  button_event(MouseButton::Primary, false, 125, 95)});
    pointer_step(port, input, over, placed_image, placed_cell);
    // Neither button is held at the end of this frame, so the click can only come from the events.
    // Both lie in one cell, and no drag comes between them.
    EXPECT_EQ(port.calls, (std::vector<std::string>{"press left 2,2", "release left 2,2"}));
    EXPECT_FALSE(port.open);

    // Not over the canvas, the same events do nothing.
    port.calls.clear();
    pointer_step(port, input, away, placed_image, placed_cell);
    EXPECT_TRUE(port.calls.empty());
}

TEST(PointerStep, AStrokeIsPressDragsAndRelease) {
    RecordingPort port;
    // The press is 5 points left of the image and 1 point above it. Rounding down gives cell (-1,
    // -1), where truncation would give (0, 0) and paint on the canvas.
    pointer_step(port, frame_at({95, 49}, {button_event(MouseButton::Primary, true, 95, 49)}, true),
                 {true, true, Vec2{95, 49}}, placed_image, placed_cell);
    // The interaction position wins over the pointer's.
    pointer_step(port, frame_at({300, 300}, {}, true), {false, false, Vec2{131, 71}}, placed_image, placed_cell);
    pointer_step(port, frame_at({141, 71}, {button_event(MouseButton::Primary, false, 141, 71)}), over, placed_image,
                 placed_cell);
    // The release lies in a new cell, (4, 1), so a drag there comes before it and the stroke has
    // no gap at its end.
    EXPECT_EQ(port.calls, (std::vector<std::string>{"press left -1,-1", "drag 3,1", "drag 4,1", "release left 4,1"}));
}

// A busy frame brings the last movement, the release and a movement after it together: the stroke reaches the
// cell where the button went up and ends there.
TEST(PointerStep, AReleaseInTheFrameOfTheLastMovementEndsWhereTheButtonWentUp) {
    RecordingPort port;
    pointer_step(port, frame_at({125, 75}, {button_event(MouseButton::Primary, true, 125, 75)}, true), pressing,
                 placed_image, placed_cell);
    // The frame's pointer is already at (300, 300), so the end of the stroke has to be taken from
    // the events in their order. Cell (20, 12) must not be reached by any call.
    pointer_step(port,
                 frame_at({300, 300}, {PointerMoved{165, 75}, button_event(MouseButton::Primary, false, 165, 75),
                                       PointerMoved{300, 300}}),
                 over, placed_image, placed_cell);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"press left 2,1", "drag 6,1", "release left 6,1"}));
}

// A busy frame brings the press and the movement after it together: the stroke starts where the button went
// down and is dragged on to where the pointer is.
TEST(PointerStep, APressInTheFrameOfTheFirstMovementStartsWhereTheButtonWentDown) {
    RecordingPort port;
    // The frame's pointer is already in cell (6, 1) while the press event carries (125, 75), cell
    // (2, 1). Starting from the pointer would lose the first four cells of the stroke.
    pointer_step(port,
                 frame_at({165, 75}, {button_event(MouseButton::Primary, true, 125, 75), PointerMoved{165, 75}}, true),
                 pressing, placed_image, placed_cell);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"press left 2,1", "drag 6,1"}));
    port.calls.clear();
    // The first part sent no release, so the gesture is closed by hand. Otherwise the next press
    // would be preceded by a finish.
    port.open.reset();
    // Press, movement and release in one frame: a stroke between the two.
    pointer_step(port,
                 frame_at({300, 300}, {button_event(MouseButton::Primary, true, 125, 75), PointerMoved{165, 75},
                                       button_event(MouseButton::Primary, false, 165, 75), PointerMoved{300, 300}}),
                 over, placed_image, placed_cell);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"press left 2,1", "drag 6,1", "release left 6,1"}));
}

TEST(PointerStep, APressWhileAStaleGestureIsOpenFinishesItFirst) {
    RecordingPort port;
    // The port claims an open gesture although a new press arrives, as after a release that was
    // not passed on. Finishing first keeps the old stroke from being joined to the new one.
    port.open = PointerButton::Left;
    pointer_step(port, frame_at({105, 55}, {button_event(MouseButton::Primary, true, 105, 55)}, true), pressing,
                 placed_image, placed_cell);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"finish", "press left 0,0"}));
    // This is the new gesture: the finish cleared the old one and the press opened it again.
    EXPECT_EQ(port.open, PointerButton::Left);
}

TEST(PointerStep, TheSecondaryButtonWorksTheSameWay) {
    RecordingPort port;
    pointer_step(port, frame_at({105, 55}, {button_event(MouseButton::Secondary, true, 105, 55)}, false, true),
                 pressing, placed_image, placed_cell);
    pointer_step(port, frame_at({115, 55}, {button_event(MouseButton::Secondary, false, 115, 55)}), over, placed_image,
                 placed_cell);
    // The drag comes from the second frame, whose release is at x = 115, one cell to the right of
    // the press.
    EXPECT_EQ(port.calls, (std::vector<std::string>{"press right 0,0", "drag 1,0", "release right 1,0"}));
}

TEST(PointerStep, WithoutAPointerNothingHappens) {
    RecordingPort port;
    port.open = PointerButton::Left;
    FrameInput input = frame_at({}, {button_event(MouseButton::Primary, false)});
    // The helper takes a plain position, so the missing pointer is set afterwards. Even the
    // release in this frame is passed over, since there is no cell to give it, and the gesture
    // stays open.
    input.pointer = std::nullopt;
    pointer_step(port, input, over, placed_image, placed_cell);
    EXPECT_TRUE(port.calls.empty());
}

Session session_of(std::uint32_t columns, std::uint32_t rows, std::size_t layers = 1) {
    Document document = *Document::create(columns, rows, builtin_fonts().front().font);
    // The count starts at 1 because the new document already has its first layer. Each added layer
    // gets a cel of the canvas size in the same step, so that the two lists stay matched.
    for (std::size_t layer = 1; layer < layers; ++layer) {
        document.layers.push_back(Layer{"Layer " + std::to_string(layer + 1)});
        document.cels.push_back(Grid::create(columns, rows));
    }
    Session session = Session::create(std::move(document));
    // Without a background colour the drawing tools leave only a glyph, so the tests can tell from
    // the glyph alone whether a cell was painted.
    session.background_color.reset();
    return session;
}

const CanvasPlacement placed{placed_image, placed_cell, false};
// The two placements differ only in the last flag, which marks a frame that pans, so a difference
// in the calls comes from the pan alone.
const CanvasPlacement panning{placed_image, placed_cell, true};

TEST(PassPointer, APanMidStrokeMakesNoCallsAndTheLineThenContinuesFromTheLastCell) {
    Session session = session_of(20, 10);
    SessionPointer port(session);
    pass_pointer(port, true, placed, frame_at({105, 55}, {button_event(MouseButton::Primary, true, 105, 55)}, true),
                 pressing);
    pass_pointer(port, true, placed, frame_at({125, 55}, {}, true), over);
    // The counter is read after the stroke has reached cell (2, 0). Comparing it after the pan
    // shows that nothing was changed anywhere, not only in the cells looked at below.
    const std::uint64_t before_pan = session.change_counter;
    // Space held: the pointer moves on, across cells, with the button down.
    pass_pointer(port, true, panning, frame_at({125, 155}, {}, true), over);
    pass_pointer(port, true, panning, frame_at({175, 175}, {}, true), over);
    EXPECT_EQ(session.change_counter, before_pan);
    EXPECT_FALSE(session.current_cel()->at(2, 5).glyph.has_value());
    // Space let go: the stroke goes on with a straight line from cell (2, 0).
    pass_pointer(port, true, placed, frame_at({165, 55}, {}, true), over);
    pass_pointer(port, true, placed, frame_at({165, 55}, {button_event(MouseButton::Primary, false, 165, 55)}), over);
    // Cells 0 to 2 come from the part before the pan and 3 to 6 from the line drawn after it. Cell
    // (7, 6), where the pan ended, stays empty because the stroke resumes from its own last cell.
    for (std::uint32_t x = 0; x <= 6; ++x) EXPECT_TRUE(session.current_cel()->at(x, 0).glyph.has_value()) << x;
    EXPECT_FALSE(session.current_cel()->at(7, 0).glyph.has_value());
    EXPECT_FALSE(session.current_cel()->at(7, 6).glyph.has_value());
    EXPECT_FALSE(session.gesture.has_value());
}

TEST(PassPointer, PlaybackFreezesAStrokeThatEndsWithALaterRelease) {
    Session session = session_of(20, 10);
    session.set_left_tool(Tool::Line);
    SessionPointer port(session);
    pass_pointer(port, true, placed, frame_at({105, 55}, {button_event(MouseButton::Primary, true, 105, 55)}, true),
                 pressing);
    // Playback: the pointer moves and the button comes up, and the Session hears nothing.
    pass_pointer(port, false, placed, frame_at({155, 55}, {}, true), over);
    // The frame holding the release is withheld, and its event is not repeated later. The gesture
    // therefore stays open past the real release, as the next check shows.
    pass_pointer(port, false, placed, frame_at({155, 95}, {button_event(MouseButton::Primary, false, 155, 95)}), over);
    ASSERT_TRUE(session.gesture.has_value());
    EXPECT_FALSE(session.current_cel()->at(5, 0).glyph.has_value());
    // The first frame that passes the pointer again ends the line at its cell.
    pass_pointer(port, true, placed, frame_at({135, 75}), over);
    EXPECT_FALSE(session.gesture.has_value());
    EXPECT_TRUE(session.current_cel()->at(0, 0).glyph.has_value());
    EXPECT_TRUE(session.current_cel()->at(3, 1).glyph.has_value());
    EXPECT_FALSE(session.current_cel()->at(5, 0).glyph.has_value());
    EXPECT_FALSE(session.current_cel()->at(5, 2).glyph.has_value());
}

TEST(PointerStep, SpaceDoesNotPanWhileTyping) {
    Session session = session_of(4, 4);
    EXPECT_FALSE(user_is_typing(session));
    session.set_left_tool(Tool::Text);
    EXPECT_FALSE(user_is_typing(session));
    // The Text tool by itself is not typing; a placed cursor is needed too. From then on Space
    // belongs to the text, while the middle button still pans.
    session.text_cursor = TextCursor{1, 1, 1};
    EXPECT_TRUE(user_is_typing(session));
    EXPECT_FALSE(
        frame_pans({.dragged = true, .primary_down = true, .space_down = true, .typing = user_is_typing(session)}));
    EXPECT_TRUE(frame_pans({.dragged = true, .middle_down = true, .typing = user_is_typing(session)}));
}

TEST(LayerCellRgb, ResolvesColoursAndLeavesOutWhatIsNotInThePalette) {
    Session session = session_of(4, 4);
    Grid& cel = *session.document.cel_mut(0, 0);
    cel.set(0, 0, Cell{CellGlyph{3, 1}, ColorId{2}});
    // Neither 200 nor 201 is an entry of the palette, so glyph and background are both left out
    // and the cell resolves to an empty one.
    cel.set(1, 0, Cell{CellGlyph{3, 200}, ColorId{201}});
    const Palette& palette = session.document.palette;
    EXPECT_EQ(layer_cell_rgb(session, 0, 0, 0), (RgbCell{RgbGlyph{3, palette[1]}, palette[2]}));
    EXPECT_EQ(layer_cell_rgb(session, 0, 1, 0), RgbCell{});
    // The arguments are layer, column and row. A column off the canvas, a layer that does not
    // exist and a frame past the last one each give an empty cell, so callers can ask without
    // checking the range first.
    EXPECT_EQ(layer_cell_rgb(session, 0, -1, 0), RgbCell{});
    EXPECT_EQ(layer_cell_rgb(session, 1, 0, 0), RgbCell{});
    session.current_frame = 5;
    EXPECT_EQ(layer_cell_rgb(session, 0, 0, 0), RgbCell{});
}

TEST(PreviewCells, ThePencilPreviewsTheHoveredCellAsItWouldLeaveIt) {
    Session session = session_of(20, 10);
    const std::vector<PreviewCell> cells =
        preview_cells(session, HoveredCell{2, 3}, placed_image, placed_cell, everywhere);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].x, 2);
    EXPECT_EQ(cells[0].y, 3);
    EXPECT_EQ(cells[0].look, session.tool_preview_cell(Tool::Pencil, 2, 3));
    EXPECT_TRUE(cells[0].look.glyph.has_value());

    // Off the canvas, or outside the clip, nothing.
    EXPECT_TRUE(preview_cells(session, HoveredCell{-1, 3}, placed_image, placed_cell, everywhere).empty());
    // Column 20 is one past the last, although the placed rectangle would have room for it: the
    // document's size decides, not the rectangle.
    EXPECT_TRUE(preview_cells(session, HoveredCell{20, 3}, placed_image, placed_cell, everywhere).empty());
    // Cell (2, 3) starts at (100 + 2 * 10, 50 + 3 * 20) = (120, 110). A clip ending exactly there
    // only touches its corner and gives nothing, while one point more each way overlaps it.
    EXPECT_TRUE(preview_cells(session, HoveredCell{2, 3}, placed_image, placed_cell, Rect{{0, 0}, {120, 110}}).empty());
    EXPECT_EQ(preview_cells(session, HoveredCell{2, 3}, placed_image, placed_cell, Rect{{0, 0}, {121, 111}}).size(),
              1u);
    EXPECT_TRUE(preview_cells(session, std::nullopt, placed_image, placed_cell, everywhere).empty());
    // Tools without a hover preview.
    session.set_left_tool(Tool::Fill);
    EXPECT_TRUE(preview_cells(session, HoveredCell{2, 3}, placed_image, placed_cell, everywhere).empty());
}

TEST(PreviewCells, NothingOnALockedLayerAndAHiddenLayerShowsTheOthersUnchanged) {
    Session session = session_of(20, 10, 2);
    session.document.cel_mut(0, 0)->set(2, 3, Cell{CellGlyph{5, 1}, std::nullopt});
    session.current_layer = 1;
    session.document.layers[1].locked = true;
    EXPECT_TRUE(preview_cells(session, HoveredCell{2, 3}, placed_image, placed_cell, everywhere).empty());

    session.document.layers[1].locked = false;
    session.document.layers[1].visible = false;
    const std::vector<PreviewCell> cells =
        preview_cells(session, HoveredCell{2, 3}, placed_image, placed_cell, everywhere);
    ASSERT_EQ(cells.size(), 1u);
    // The pencil's glyph would land on the hidden layer, so the look is that of the layer below.
    // The cell is still returned, unlike on a locked layer, where there is no preview at all.
    EXPECT_EQ(cells[0].look, layer_cell_rgb(session, 0, 2, 3));
}

TEST(PreviewCells, ABackgroundHidesLowerGlyphs) {
    Session session = session_of(20, 10, 3);
    const Palette& palette = session.document.palette;
    session.document.cel_mut(0, 0)->set(1, 1, Cell{CellGlyph{5, 1}, std::nullopt});
    session.document.cel_mut(1, 0)->set(1, 1, Cell{std::nullopt, ColorId{2}});
    session.document.cel_mut(1, 0)->set(2, 1, Cell{CellGlyph{7, 3}, ColorId{2}});
    session.document.cel_mut(2, 0)->set(2, 1, Cell{std::nullopt, ColorId{4}});
    session.current_layer = 2;
    // The Eraser on an empty top cell leaves it empty: the look comes from below.
    session.set_left_tool(Tool::Eraser);
    std::vector<PreviewCell> cells = preview_cells(session, HoveredCell{1, 1}, placed_image, placed_cell, everywhere);
    ASSERT_EQ(cells.size(), 1u);
    // Layer 2 is empty here and layer 1 has only a background. That background ends the search
    // downwards, so glyph 5 on layer 0 does not show.
    EXPECT_EQ(cells[0].look, (RgbCell{std::nullopt, palette[2]}));
    // A glyph on the layer whose background stops the descent still counts.
    session.current_layer = 0;
    // The background set on layer 2 earlier would cover this cell, so it is emptied first. Layer 1
    // then supplies both glyph 7 and the background, hiding the layer being erased.
    session.document.cel_mut(2, 0)->set(2, 1, Cell{});
    cells = preview_cells(session, HoveredCell{2, 1}, placed_image, placed_cell, everywhere);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].look, (RgbCell{RgbGlyph{7, palette[3]}, palette[2]}));
}

TEST(PreviewCells, ALineDraggedOffTheCanvasShowsOnlyItsCellsOnIt) {
    Session session = session_of(6, 4);
    session.set_left_tool(Tool::Line);
    session.pointer_pressed(PointerButton::Left, 3, 1);
    session.pointer_dragged(9, 1);
    const std::vector<PreviewCell> cells =
        preview_cells(session, HoveredCell{9, 1}, placed_image, placed_cell, everywhere);
    std::vector<std::int32_t> columns;
    for (const PreviewCell& preview : cells) {
        EXPECT_EQ(preview.y, 1);
        EXPECT_TRUE(preview.look.glyph.has_value());
        columns.push_back(preview.x);
    }
    // The line runs to column 9, but the canvas ends at column 5. The cells beyond are left out
    // one by one; the end of the line is not moved onto the canvas.
    EXPECT_EQ(columns, (std::vector<std::int32_t>{3, 4, 5}));

    // Dragging the Rectangle previews its outline.
    session.finish_interaction();
    session.set_left_tool(Tool::Rectangle);
    session.pointer_pressed(PointerButton::Left, 0, 0);
    session.pointer_dragged(2, 2);
    // Corners (0, 0) and (2, 2) span 3 x 3 cells, and the outline leaves out the middle one: 9 - 1
    // = 8. No cell is hovered, so the preview comes from the gesture alone.
    EXPECT_EQ(preview_cells(session, std::nullopt, placed_image, placed_cell, everywhere).size(), 8u);
}

}  // namespace
}  // namespace vorlatine
