#pragma once
// How the pointer on the canvas reaches the Session, once a frame: presses,
// drags and releases of the primary and secondary buttons turned into cells
// and calls. Also the tool preview: which cells the canvas shows as the tool
// would leave them, and how each is composed from the layers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vorlatine_app/canvas/navigation.hpp"
#include "vorlatine_app/shell/shell.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

// The Session calls the canvas makes for the pointer.
class SessionPort {
public:
    virtual ~SessionPort() = default;
    // The button of the open pointer gesture; none without one.
    virtual std::optional<PointerButton> open_pointer_button() const = 0;
    virtual void finish_interaction() = 0;
    virtual void pointer_pressed(PointerButton button, std::int32_t x, std::int32_t y) = 0;
    virtual void pointer_dragged(std::int32_t x, std::int32_t y) = 0;
    virtual void pointer_released(PointerButton button, std::int32_t x, std::int32_t y) = 0;
};

// The port onto the program's Session.
class SessionPointer final : public SessionPort {
public:
    explicit SessionPointer(Session& session) : session_(session) {}
    std::optional<PointerButton> open_pointer_button() const override;
    void finish_interaction() override { session_.finish_interaction(); }
    void pointer_pressed(PointerButton button, std::int32_t x, std::int32_t y) override {
        session_.pointer_pressed(button, x, y);
    }
    void pointer_dragged(std::int32_t x, std::int32_t y) override { session_.pointer_dragged(x, y); }
    void pointer_released(PointerButton button, std::int32_t x, std::int32_t y) override {
        session_.pointer_released(button, x, y);
    }

private:
    Session& session_;
};

// What the canvas widget sensed this frame.
struct CanvasWidgetState {
    bool hovered = false;
    bool drag_started = false;  // a drag of the widget began this frame
    // Where the widget was pressed or dragged, while it is; none otherwise.
    std::optional<Vec2> interaction_position;
};

// Passes this frame's pointer events to the Session through `port`: first the open gesture (finished by a
// new press of its button, else dragged or released), then new presses of the primary and the secondary
// button; a press and release within one frame still make a click. All calls use one cell, which may lie off
// the canvas.
void pointer_step(SessionPort& port, const FrameInput& input, const CanvasWidgetState& widget, const Rect& image,
                  Vec2 cell);

// Hands the frame's pointer events to `pointer_step` with the placed image and cell size, once the canvas
// has been placed and navigated this frame. Nothing reaches the Session while the frame pans or edits are barred
// (playback, the canvas size menu), so an open gesture stays open until a frame passes it again.
void pass_pointer(SessionPort& port, bool edits_allowed, const CanvasPlacement& placement, const FrameInput& input,
                  const CanvasWidgetState& widget);

// The user is typing into the canvas: Space then types rather than pans.
bool user_is_typing(const Session& session);

// Cell (x, y) of layer `layer` in the current frame with its colours looked up in the palette; a glyph or
// background whose colour is not in the palette is left out. Empty off the cel or for a layer or frame out
// of range.
RgbCell layer_cell_rgb(const Session& session, std::size_t layer, std::int32_t x, std::int32_t y);

struct PreviewCell {
    std::int32_t x = 0;
    std::int32_t y = 0;
    RgbCell look;
    bool operator==(const PreviewCell&) const = default;
};

// The cells to preview this frame (the dragged Line or Rectangle, or the hovered cell under the Pencil or the
// Eraser), each composed from the visible layers with the current layer as the tool would leave it. Cells
// off the canvas or whose screen rectangle lies outside `clip` are left out.
std::vector<PreviewCell> preview_cells(const Session& session, const std::optional<HoveredCell>& hovered,
                                       const Rect& image, Vec2 cell, const Rect& clip);

}  // namespace vorlatine
