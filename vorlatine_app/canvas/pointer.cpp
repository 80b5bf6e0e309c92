/*
 * Turns one frame of pointer input into press, drag and release calls on a SessionPort, and works
 * out the cells shown as the tool would leave them. pass_pointer decides whether a frame counts at
 * all; pointer_step then deals with the gesture already open before it looks for new presses, so a
 * press that follows a lost release starts afresh. The preview half only reads the Session:
 * preview_cells picks the tool, preview_points the positions, and composed_look stacks the layers
 * for each position that is on the canvas and in view.
 */
#include "vorlatine_app/canvas/pointer.hpp"

#include <variant>

#include "vorlatine_core/shape.hpp"

namespace vorlatine {

std::optional<PointerButton> SessionPointer::open_pointer_button() const {
    if (!session_.gesture) return std::nullopt;
    // A gesture that is not a pointer gesture yields null here and is reported as none, so
    // pointer_step neither drags nor releases it.
    if (const PointerGesture* pointer = session_.gesture->pointer()) return pointer->button;
    return std::nullopt;
}

namespace {

MouseButton mouse_button(PointerButton button) {
    return button == PointerButton::Left ? MouseButton::Primary : MouseButton::Secondary;
}

// Where the frame's first press (or release) of the button happened; none without one.
std::optional<Vec2> button_event_position(const InputEvents& events, MouseButton button, bool pressed) {
    for (const InputEvent& event : events) {
        const auto* found = std::get_if<PointerButtonEvent>(&event);
        if (found && found->button == button && found->pressed == pressed) return Vec2{found->x, found->y};
    }
    return std::nullopt;
}

}  // namespace

void pointer_step(SessionPort& port, const FrameInput& input, const CanvasWidgetState& widget, const Rect& image,
                  Vec2 cell) {
    // The position the widget holds during a press or drag wins over the plain pointer. With
    // neither, the step ends before any port call and an open gesture stays open.
    const std::optional<Vec2> position = widget.interaction_position ? widget.interaction_position : input.pointer;
    if (!position) return;
    const HoveredCell at = cell_at(image, cell, *position);

    if (const std::optional<PointerButton> open = port.open_pointer_button()) {
        const MouseButton button = mouse_button(*open);
        // This test comes before the held-button test, because after a fresh press the button may
        // be down again and the old gesture would be dragged on to the new place.
        if (button_event_position(input.events, button, true)) {
            // The release of the earlier press never came.
            port.finish_interaction();
        } else if (input.button_down(button)) {
            port.pointer_dragged(at.column, at.row);
        } else {
            // A busy frame can bring the last movement and the release together: the gesture is dragged to
            // where the button went up before it ends there.
            const std::optional<Vec2> released = button_event_position(input.events, button, false);
            // The button can be up with no release event in this frame, for instance when it went
            // up in a frame that pass_pointer held back. The gesture then ends at the cell under
            // the pointer now.
            const HoveredCell end = released ? cell_at(image, cell, *released) : at;
            port.pointer_dragged(end.column, end.row);
            port.pointer_released(*open, end.column, end.row);
        }
    }

    // When both buttons were pressed in one frame, the calls for the left one are made first.
    for (const PointerButton button : {PointerButton::Left, PointerButton::Right}) {
        const MouseButton mouse = mouse_button(button);
        const std::optional<Vec2> pressed_at = button_event_position(input.events, mouse, true);
        if (!pressed_at) continue;
        // A busy frame can bring the press and the movements after it together: the gesture starts where the
        // button went down and is dragged on to where the pointer is.
        const HoveredCell start = cell_at(image, cell, *pressed_at);
        // With the button still down only the press is sent, and the gesture is left open for the
        // first part of later frames to drag and release. A press at column 3 with the pointer now
        // at column 7 gives pressed(3), then dragged(7).
        if (widget.drag_started && input.button_down(mouse)) {
            port.pointer_pressed(button, start.column, start.row);
            if (start != at) port.pointer_dragged(at.column, at.row);
        } else if (widget.hovered) {
            if (const std::optional<Vec2> released_at = button_event_position(input.events, mouse, false)) {
                // Press and release within one frame: still a click, or a stroke between the two.
                const HoveredCell end = cell_at(image, cell, *released_at);
                port.pointer_pressed(button, start.column, start.row);
                // Press at (2, 5) and release at (6, 5) give pressed, dragged to (6, 5), released
                // at (6, 5). When both fall in one cell the drag is left out and it is a plain
                // click.
                if (end != start) port.pointer_dragged(end.column, end.row);
                port.pointer_released(button, end.column, end.row);
            }
        }
    }
}

void pass_pointer(SessionPort& port, bool edits_allowed, const CanvasPlacement& placement, const FrameInput& input,
                  const CanvasWidgetState& widget) {
    // Events of a frame held back here are dropped, not queued for a later one.
    if (edits_allowed && !placement.pans) pointer_step(port, input, widget, placement.image, placement.cell);
}

bool user_is_typing(const Session& session) {
    return session.left_tool == Tool::Text && session.text_cursor.has_value();
}

RgbCell layer_cell_rgb(const Session& session, std::size_t layer, std::int32_t x, std::int32_t y) {
    const Document& document = session.document;
    // Both indices are checked before the cel is looked up, so callers may pass a layer or hold a
    // frame that does not exist.
    if (layer >= document.layers.size() || session.current_frame >= document.frames.size()) return {};
    const Grid* cel = document.cel(layer, session.current_frame);
    if (cel == nullptr) return {};
    const Cell* cell = cel->get(x, y);
    if (cell == nullptr) return {};
    RgbCell look;
    // Glyph and background are checked separately: with 16 palette entries a glyph of colour 16 is
    // dropped, while a background of colour 3 in the same cell still shows.
    if (cell->glyph && cell->glyph->color < document.palette.size()) {
        look.glyph = RgbGlyph{cell->glyph->id, document.palette[cell->glyph->color]};
    }
    if (cell->background && *cell->background < document.palette.size()) {
        look.background = document.palette[*cell->background];
    }
    return look;
}

namespace {

Points preview_points(const Session& session, Tool tool, const std::optional<HoveredCell>& hovered) {
    // An open Line or Rectangle is drawn from its anchor to its last cell, wherever the pointer
    // hovers. Gestures of other tools fall through to the hovered cell below.
    if (session.gesture) {
        if (const PointerGesture* gesture = session.gesture->pointer()) {
            if (gesture->tool == Tool::Line) {
                return line_points(gesture->anchor_x, gesture->anchor_y, gesture->last_x, gesture->last_y);
            }
            if (gesture->tool == Tool::Rectangle) {
                return rectangle_points(gesture->anchor_x, gesture->anchor_y, gesture->last_x, gesture->last_y);
            }
        }
    }
    if (hovered && (tool == Tool::Pencil || tool == Tool::Eraser) &&
        session.current_layer < session.document.layers.size() && !session.current_layer_locked()) {
        return {{hovered->column, hovered->row}};
    }
    return {};
}

// The look of one position from the top layer down: the first glyph met and the first background, which
// also hides everything below it.
RgbCell composed_look(const Session& session, Tool tool, std::int32_t x, std::int32_t y) {
    const std::vector<Layer>& layers = session.document.layers;
    RgbCell look;
    // The decrement inside the test lets an unsigned index run down to 0: three layers are visited
    // as 2, 1, 0, and an empty list is not entered.
    for (std::size_t layer = layers.size(); layer-- > 0;) {
        if (!layers[layer].visible) continue;
        std::optional<RgbCell> part;
        // Only the current layer can differ from what is stored; where the tool has no preview for
        // this cell, its stored look is used.
        if (layer == session.current_layer) part = session.tool_preview_cell(tool, x, y);
        if (!part) part = layer_cell_rgb(session, layer, x, y);
        // The glyph is taken before the background ends the walk, so a layer with both gives both.
        // A glyph on layer 2 over a background on layer 1 shows together, and layer 0 is not read.
        if (!look.glyph) look.glyph = part->glyph;
        if (part->background) {
            look.background = part->background;
            break;
        }
    }
    return look;
}

}  // namespace

std::vector<PreviewCell> preview_cells(const Session& session, const std::optional<HoveredCell>& hovered,
                                       const Rect& image, Vec2 cell, const Rect& clip) {
    Tool tool = session.left_tool;
    if (session.gesture) {
        if (const PointerGesture* gesture = session.gesture->pointer()) tool = gesture->tool;
    }
    std::vector<PreviewCell> cells;
    for (const Point& point : preview_points(session, tool, hovered)) {
        // Points can lie off the canvas because pointer cells can. The far bounds are exclusive: a
        // width of 80 accepts columns 0 to 79.
        if (point.x < 0 || point.y < 0 || static_cast<std::uint32_t>(point.x) >= session.document.width ||
            static_cast<std::uint32_t>(point.y) >= session.document.height) {
            continue;
        }
        const Rect rect = Rect::from_size(
            {image.min.x + static_cast<float>(point.x) * cell.x, image.min.y + static_cast<float>(point.y) * cell.y},
            cell.x, cell.y);
        // Tested before composing, so cells out of view cost no walk through the layers.
        if (rect.intersect(clip).is_empty()) continue;
        cells.push_back({point.x, point.y, composed_look(session, tool, point.x, point.y)});
    }
    return cells;
}

}  // namespace vorlatine
