/*
 * Walks the changed parts of a canvas as rectangles of cells, works out picture sizes and
 * reductions, and hands the view's texture work on to the visible-pictures functions with the
 * view's own state. A PatchIterator uses up its region as it goes, so it serves for one walk.
 */
#include "vorlatine_app/canvas/textures.hpp"

#include <algorithm>
#include <bit>
#include <tuple>

#include "vorlatine_core/ceil_div.hpp"

namespace vorlatine {

namespace {

CellShape shape_of(bool square) { return square ? CellShape::Square : CellShape::Native; }

// The part of a rectangle inside the canvas; none when nothing is left.
std::optional<CellRect> clip_to_canvas(const CellRect& rect, std::uint32_t columns, std::uint32_t rows) {
    // The start is compared first because columns - rect.x would wrap for a rectangle beyond the
    // edge. With 80 columns, x 70 and width 32 leave 10.
    const std::uint32_t width = rect.x >= columns ? 0 : std::min(rect.width, columns - rect.x);
    const std::uint32_t height = rect.y >= rows ? 0 : std::min(rect.height, rows - rect.y);
    if (width == 0 || height == 0) return std::nullopt;
    return CellRect{rect.x, rect.y, width, height};
}

}  // namespace

PatchIterator::PatchIterator(const Document& document, std::optional<CellRect> pending, std::optional<TileMask> tiles)
    : columns_(document.width), rows_(document.height), pending_(pending), tiles_(tiles) {}

std::optional<CellRect> PatchIterator::next_rectangle() {
    // The pending rectangle is given out once; if it lies off the canvas, the walk goes straight
    // on to the tiles.
    if (pending_) {
        const CellRect pending = *pending_;
        pending_.reset();
        if (const auto clipped = clip_to_canvas(pending, columns_, rows_)) return clipped;
    }
    if (!tiles_) return std::nullopt;
    TileMask& tiles = *tiles_;
    while (row_ < 32) {
        const std::uint32_t word = tiles[row_];
        if (word == 0) {
            ++row_;
            continue;
        }
        const auto c0 = static_cast<std::uint32_t>(std::countr_zero(word));
        const auto n = static_cast<std::uint32_t>(std::countr_one(word >> c0));
        // Bits 1 to 3 set give c0 1 and n 3. A full row is handled apart because shifting a 32-bit
        // value by 32 is undefined.
        const std::uint32_t run = (n == 32 ? ~0u : (1u << n) - 1) << c0;
        tiles[row_] &= ~run;
        std::uint32_t end = row_ + 1;
        // A lower row joins only if it has the whole run set; its other bits stay for later. row_
        // does not move on until its word is zero, so a row with several runs is read again.
        while (end < 32 && (tiles[end] & run) == run) {
            tiles[end] &= ~run;
            ++end;
        }
        // Each tile is 32 x 32 cells: c0 1, n 3 and rows 2 and 3 give x 32, y 64, width 96, height
        // 64.
        const CellRect cells{32 * c0, 32 * row_, 32 * n, 32 * (end - row_)};
        if (const auto clipped = clip_to_canvas(cells, columns_, rows_)) return clipped;
    }
    return std::nullopt;
}

std::pair<std::uint32_t, std::uint32_t> cell_pixel_size(const Document& document, bool square) {
    const CellGeometry geometry = cell_geometry(*document.font, shape_of(square));
    return {geometry.width, geometry.height};
}

std::pair<std::uint32_t, std::uint32_t> full_image_size(const Document& document, bool square) {
    const auto [cell_width, cell_height] = cell_pixel_size(document, square);
    return {cell_width * document.width, cell_height * document.height};
}

std::uint32_t reduction_factor(std::uint32_t width, std::uint32_t height, std::uint32_t max_side) {
    const std::uint32_t side = std::max(max_side, 1u);
    // A picture of 8192 x 8192 passes the pixel bound even where that side is allowed, so it gets
    // factor 2. The loop ends because a picture reduced to one texel fits both limits.
    for (std::uint32_t factor = 1;; ++factor) {
        const auto w = static_cast<std::uint32_t>(ceil_div(width, factor));
        const auto h = static_cast<std::uint32_t>(ceil_div(height, factor));
        if (w <= side && h <= side && std::uint64_t{w} * h <= max_canvas_texture_pixels) return factor;
    }
}

bool square_flag(const Document& document, const std::optional<ResizePreview>& preview) {
    return preview ? preview->square_cells : document.cell_shape == CellShape::Square;
}

bool update_canvas_textures(CanvasViewState& state, TextureStore& store, Session& session,
                            const std::optional<ResizePreview>& preview, const PicturePlacement& placement) {
    // The flag follows a resize preview, so the pictures take the previewed cell shape before the
    // document has it.
    return update_visible_pictures(state.pictures, state.onion_skin_visible, store, session,
                                   square_flag(session.document, preview), placement);
}

void release_canvas_textures(CanvasViewState& state, TextureStore& store, Session& session) {
    release_visible_pictures(state.pictures, store, session);
}

void paint_canvas_textures(const Painter& painter, const CanvasViewState& state, const Rect& image) {
    paint_visible_pictures(painter, state.pictures, image);
}

}  // namespace vorlatine
