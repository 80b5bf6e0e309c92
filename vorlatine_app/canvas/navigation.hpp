#pragma once
// The canvas view's own state, kept with the open document and replaced with
// it, the zoom levels shared by the mouse wheel and the Zoom commands, and
// where the canvas image lies: fit, wheel zoom about the pointer, pan and its
// limit, the image rectangle and the cell under the pointer.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "vorlatine_app/shell/input.hpp"
#include "vorlatine_app/ui/rect.hpp"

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

// Room kept around the image by fit to window, points per side.
inline constexpr float fit_margin = 14.0f;
// Points of the image that panning keeps inside the canvas area on each axis.
inline constexpr float pan_keep = 32.0f;
// Points of smooth scrolling that make one zoom step.
inline constexpr float wheel_step_points = 50.0f;

// The zoom level for a computed fit z: whole numbers up to 32 from 1, else 0.5 or 0.25.
float fit_level(float z);
// Fit to window, when requested and the window has shown a frame before: the image of `image_pixels` fits the
// area of `area_size` points with the margin, centred.
void fit_to_window(CanvasView& view, Vec2 area_size, float pixels_per_point, Vec2 image_pixels,
                   std::uint64_t frame_number);

enum class WheelUnit : std::uint8_t { Points, Lines, Pages };

// One raw wheel movement; positive scrolls up.
struct WheelDelta {
    float delta = 0;
    WheelUnit unit = WheelUnit::Lines;
};

// The vertical wheel movements of the frame's events, in order.
std::vector<WheelDelta> wheel_deltas(const InputEvents& events);
// The zoom steps of the frame's wheel movements; partial scrolling stays in `remainder`.
std::int64_t wheel_steps(float& remainder, std::span<const WheelDelta> deltas);
// The level `steps` level steps from `zoom` (positive zooms in).
float zoom_by_steps(float zoom, std::int64_t steps);
// Sets the zoom, keeping the canvas point under the pointer where it is; `pointer_offset` is the pointer's
// position from the canvas area's centre, points.
void zoom_about(CanvasView& view, float new_zoom, Vec2 pointer_offset);

// What decides whether a frame pans.
struct PanInput {
    bool dragged = false;  // the canvas widget is being dragged, by any button
    bool middle_down = false;
    bool primary_down = false;
    bool space_down = false;
    bool typing = false;  // the Text tool has a cursor: Space is a character then
};
bool frame_pans(const PanInput& input);

// The image's size on screen, points.
Vec2 image_size_points(Vec2 image_pixels, float zoom, float pixels_per_point);
// Keeps `pan_keep` points of the image inside the area on each axis; a centred image when that cannot be.
void clamp_pan(CanvasView& view, Vec2 area_size, Vec2 image_points);
// Where the image is drawn: centred on the area's centre plus the pan, its top-left corner on a whole device
// pixel. It may reach beyond the area.
Rect image_rect(const Rect& area, std::pair<float, float> pan, Vec2 image_points, float pixels_per_point);
// One cell's size on screen, points.
Vec2 cell_size(const Rect& image, std::uint32_t columns, std::uint32_t rows);
// The cell at a position, off the canvas too; saturated to 32 bits.
HoveredCell cell_at(const Rect& image, Vec2 cell, Vec2 position);

// What one frame of the canvas senses, for placing the image.
struct NavigationInput {
    Rect area;          // the canvas area, points
    Vec2 image_pixels;  // the canvas image, W x H pixels
    std::uint32_t columns = 1;
    std::uint32_t rows = 1;
    float pixels_per_point = 1;
    std::uint64_t frame_number = 0;
    bool hovered = false;  // the canvas area is hovered
    std::optional<Vec2> pointer;
    std::vector<WheelDelta> wheel;
    PanInput pan;
    Vec2 pointer_delta;  // movement since the previous frame, points
};

// Where this frame puts the image, and whether it pans.
struct CanvasPlacement {
    Rect image;
    Vec2 cell;
    bool pans = false;
};

// Fit, wheel zoom, pan, the pan limit, the image rectangle and the hovered cell, in that order.
CanvasPlacement navigate_canvas(CanvasView& view, const NavigationInput& input);

}  // namespace vorlatine
