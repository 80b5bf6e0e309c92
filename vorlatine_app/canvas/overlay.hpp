#pragma once
// What the canvas paints around and over its textures: the grounds, the
// transparency checkerboard fixed to the window, the grid, the selection
// outline, the text cursor, the pending canvas size and the hovered cell; and
// the message shown when the canvas cannot be displayed.
#include <cstdint>
#include <optional>
#include <utility>

#include "vorlatine_app/canvas/canvas_view_state.hpp"
#include "vorlatine_app/canvas/navigation.hpp"
#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

namespace canvas_colors {
inline constexpr Color32 area = Color32::rgb(13, 17, 23);
inline constexpr Color32 image = Color32::rgb(22, 27, 34);  // also the even checkerboard squares
inline constexpr Color32 check = Color32::rgb(28, 35, 44);  // the odd squares
inline constexpr Color32 image_outline = Color32::rgb(40, 48, 57);
inline constexpr Color32 grid = {28, 28, 28, 28};  // white at alpha 28, premultiplied
inline constexpr Color32 accent = Color32::rgb(88, 166, 255);
inline constexpr Color32 hover = Color32::rgb(139, 152, 165);
inline constexpr Color32 dim = {0, 0, 0, 150};
}  // namespace canvas_colors

// The side of a checkerboard square, points.
inline constexpr float checker_side = 8.0f;
// Cells smaller than this (points, either side) get no grid.
inline constexpr float min_grid_cell = 6.0f;

// The screen rectangle of cell (x, y), off the canvas too.
Rect cell_rect(const Rect& image, Vec2 cell, std::int32_t x, std::int32_t y);

// The checkerboard over `rect` within the painter's clip: squares on a grid fixed to the window, so panning
// and zooming do not move them.
void paint_checkerboard(const Painter& painter, const Rect& rect);
// Lines between the cells, the image's own edges included, from 6 points per cell up.
void paint_grid(const Painter& painter, const Rect& image, Vec2 cell);
// Where the old cells land in a canvas of the preview's size: (dx, dy) in cells, halves toward minus infinity
// for a centre anchor.
std::pair<std::int64_t, std::int64_t> resize_shift(const ResizePreview& preview, std::uint32_t columns,
                                                   std::uint32_t rows);
// The parts of the image outside the pending canvas dimmed, and the pending canvas outlined with dashes.
void paint_pending_resize(const Painter& painter, const Rect& image, Vec2 cell, std::uint32_t columns,
                          std::uint32_t rows, const ResizePreview& preview);

// The ground of one previewed or floating cell: the image colour, then its background or, with transparency
// shown, the checkerboard.
void paint_cell_ground(const Painter& painter, const Rect& cell, const std::optional<Rgb>& background,
                       bool show_transparency);
// Where a glyph goes in cell rectangle `cell`: the font's cell, centred in whole pixels within a square cell
// when cells are shown square.
Rect glyph_rect(const Rect& cell, std::uint32_t cell_width, std::uint32_t cell_height, bool square);

// Steps before the textures: the area's and the image's grounds, and the checkerboard when transparency is
// shown.
void paint_canvas_ground(const Painter& painter, const Rect& area, const Rect& image, const CanvasViewState& state);
// After the textures: the outline around the image.
void paint_image_outline(const Painter& painter, const Rect& image);
// After the preview and floating cells: the grid, the selection outline, the text cursor, the pending resize
// and the hovered cell, in that order.
void paint_canvas_marks(const Painter& painter, const Session& session, const CanvasView& view,
                        const CanvasViewState& state, const Rect& image, Vec2 cell);

// Shown instead of the canvas when no texture can be made, centred in the available area.
void show_canvas_unavailable(UiContext& ui);

}  // namespace vorlatine
