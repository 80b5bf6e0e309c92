#pragma once
// The canvas view's textures, which hold only what it shows (view_pictures.hpp), brought up to date once a frame;
// the walk over a changed region's rectangles; the picture's sizes, and the reduction at which a whole picture
// would fit one texture.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "vorlatine_app/canvas/canvas_view_state.hpp"
#include "vorlatine_app/canvas/navigation.hpp"
#include "vorlatine_core/cell_rect.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/region.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {

class Painter;

// A texture of a whole picture stays at or below this many pixels, half the renderer's limit.
inline constexpr std::uint64_t max_canvas_texture_pixels = 0x2000000;

// A walk over the rectangles of one region: a pending rectangle first, then the runs of set tiles, each run
// merged with the rows below that have the same run set.
class PatchIterator {
public:
    PatchIterator(const Document& document, std::optional<CellRect> pending, std::optional<TileMask> tiles);

    // The next rectangle, clipped to the canvas; rectangles wholly outside it are passed over.
    std::optional<CellRect> next_rectangle();

private:
    std::uint32_t columns_;
    std::uint32_t rows_;
    std::optional<CellRect> pending_;
    std::optional<TileMask> tiles_;
    std::uint32_t row_ = 0;
};

// The cell's pixel width and height: both sides the larger one with square cells.
std::pair<std::uint32_t, std::uint32_t> cell_pixel_size(const Document& document, bool square);
// The full-size picture of the canvas in pixels.
std::pair<std::uint32_t, std::uint32_t> full_image_size(const Document& document, bool square);
// The smallest whole factor at which the picture fits the largest side and the pixel bound.
std::uint32_t reduction_factor(std::uint32_t width, std::uint32_t height, std::uint32_t max_side);
// Square cells while a resize preview shows them, else the document's own cell shape.
bool square_flag(const Document& document, const std::optional<ResizePreview>& preview);

// Brings the canvas view's pictures and textures up to date with slots 0 and 1 of the session once a frame, for
// where the view places the image this frame; false when the current frame cannot be rendered (the view then
// says so).
bool update_canvas_textures(CanvasViewState& state, TextureStore& store, Session& session,
                            const std::optional<ResizePreview>& preview, const PicturePlacement& placement);

// Frees the canvas view's textures for a frame that cannot be rendered (see release_visible_pictures).
void release_canvas_textures(CanvasViewState& state, TextureStore& store, Session& session);

// Draws the canvas texture and then the onion-skin texture where their texels lie on the image rectangle.
void paint_canvas_textures(const Painter& painter, const CanvasViewState& state, const Rect& image);

}  // namespace vorlatine
