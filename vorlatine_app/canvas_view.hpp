#pragma once
// The canvas view's own state, kept with the open document and replaced with
// it, and the zoom levels shared by the mouse wheel and the Zoom commands.
#include <cstdint>
#include <optional>
#include <utility>

namespace vorlatine {

// The eight border handles, in the order they are handled and painted.
enum class ResizeHandle : std::uint8_t { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// A drag of a border handle in progress.
struct BorderDrag {
    std::pair<float, float> start{0.0f, 0.0f};  // press origin, points
    ResizeHandle handle = ResizeHandle::Left;
    bool cancelled = false;  // Escape came during the drag: it shows nothing and its release changes nothing
    bool operator==(const BorderDrag&) const = default;
};

// The pending canvas size drawn over the canvas by a border drag or the canvas size menu.
struct ResizePreview {
    std::uint32_t columns = 1;
    std::uint32_t rows = 1;
    std::uint8_t anchor_x = 1;  // 0 start, 1 centre, 2 end
    std::uint8_t anchor_y = 1;
    bool square_cells = false;
    bool operator==(const ResizePreview&) const = default;
};

struct HoveredCell {
    std::int32_t column = 0;
    std::int32_t row = 0;
    bool operator==(const HoveredCell&) const = default;
};

inline constexpr float min_zoom = 0.25f;
inline constexpr float max_zoom = 32.0f;

struct CanvasView {
    // Not clamped: over the margin around the image it lies off the canvas.
    std::optional<HoveredCell> hovered_cell;
    std::optional<BorderDrag> border_drag;
    std::optional<ResizePreview> resize_preview;
    std::pair<float, float> pan{0.0f, 0.0f};  // image centre from the canvas area's centre, points
    float zoom = 1.0f;                        // device pixels per image pixel, always a zoom level
    float wheel_remainder = 0.0f;             // points of scrolling not yet turned into zoom steps
    bool fit_requested = true;                // a new document fits itself to the window on its first frame
};

// The nearest zoom level: 0.25, 0.5 or a whole number 1 to 32.
float snap_zoom(float zoom);
// The next level up or down from a level.
float zoom_in_step(float level);
float zoom_out_step(float level);

// One Zoom in or Zoom out command: the snapped zoom moves one level and the pan
// scales with it, so the point at the centre of the canvas area stays there.
void step_zoom(CanvasView& view, bool zoom_in);

}  // namespace vorlatine
