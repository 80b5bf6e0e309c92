#pragma once
// The eight handles around the canvas image that resize the canvas by
// dragging a border or a corner: their places, the drag's life from press to
// release or Escape, the pending size it shows, and the one resize edit its
// release makes.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "vorlatine_app/canvas/navigation.hpp"
#include "vorlatine_app/canvas/target.hpp"
#include "vorlatine_app/shell/shell.hpp"
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

inline constexpr std::array<ResizeHandle, 8> resize_handles{
    ResizeHandle::Left,    ResizeHandle::Right,    ResizeHandle::Top,        ResizeHandle::Bottom,
    ResizeHandle::TopLeft, ResizeHandle::TopRight, ResizeHandle::BottomLeft, ResizeHandle::BottomRight,
};

// What a handle does: how a drag distance changes the columns and rows (dx, dy), which side of the old
// canvas keeps its cells (0 start, 1 centre, 2 end), and the pointer shape over it.
struct ResizeHandleInfo {
    std::string_view id_text;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::uint8_t anchor_x = 0;
    std::uint8_t anchor_y = 0;
    PointerShape shape = PointerShape::Default;
};
const ResizeHandleInfo& handle_info(ResizeHandle handle);

// Where a handle's square is drawn: 9 points outside the image's edge or corner.
Vec2 handle_centre(ResizeHandle handle, const Rect& image);
// The part of the canvas area where a handle can be grabbed; none when it has no widget this frame (nothing
// of it in the area, or a corner whose centre lies outside the area).
std::optional<Rect> handle_hit_rect(ResizeHandle handle, const Rect& image, const Rect& area);

// The handle whose hit rectangle holds `pointer` (the last in the handles' order when several do). The
// canvas asks this before it treats the pointer as its own, since the handles lie on top of it.
std::optional<ResizeHandle> handle_under(Vec2 pointer, const Rect& image, const Rect& area);

// The canvas size a border drag asks for with the pointer at `pointer`: whole cells of the drag distance,
// halves away from zero, within 1..1024. Without a pointer, the pending size, else the current one.
std::pair<std::uint32_t, std::uint32_t> border_drag_size(const BorderDrag& drag, const Rect& image,
                                                         std::uint32_t columns, std::uint32_t rows,
                                                         std::optional<Vec2> pointer,
                                                         const std::optional<ResizePreview>& preview);

// One frame of the border drag: Escape cancels it; while it runs it sets the pending size; its release
// clears the drag and, unless cancelled or unchanged, resizes the canvas as one edit (setting the crop
// notice when cells were cut off) and asks for a repaint.
void apply_border_drag(CanvasTarget target, const FrameInput& input, const Rect& image, bool released,
                       RepaintScheduler& repaint);

// The handle widgets on top of the canvas area, in the handles' order: they start, run and end the border
// drag. Gives the handle under the pointer (the last one that reports hover), none when there is none.
std::optional<ResizeHandle> handle_border_resize(UiContext& ui, CanvasTarget target, const Rect& area,
                                                 const Rect& image);

// The handle squares and, while a drag shows a pending size, the "{} × {}" label beside the pointer.
void paint_resize_handles(UiContext& ui, const Painter& painter, const CanvasView& view, const Rect& area,
                          const Rect& image, std::optional<ResizeHandle> hovered);

// Where the size label of `size` goes with the pointer at `pointer`: below right of it, flipped above or left
// where it would pass the area's far edge, and kept inside the area.
Vec2 size_label_position(Vec2 pointer, Vec2 size, const Rect& area);

}  // namespace vorlatine
