#include "vorlatine_app/canvas/textures.hpp"

#include <algorithm>
#include <bit>
#include <tuple>

#include "vorlatine_render/reduced.hpp"

namespace vorlatine {

namespace {

CellShape shape_of(bool square) { return square ? CellShape::Square : CellShape::Native; }

std::uint32_t ceil_div(std::uint32_t value, std::uint32_t divisor) {
    return static_cast<std::uint32_t>((std::uint64_t{value} + divisor - 1) / divisor);
}

// The part of a rectangle inside the canvas; none when nothing is left.
std::optional<CellRect> clip_to_canvas(const CellRect& rect, std::uint32_t columns, std::uint32_t rows) {
    const std::uint32_t width = rect.x >= columns ? 0 : std::min(rect.width, columns - rect.x);
    const std::uint32_t height = rect.y >= rows ? 0 : std::min(rect.height, rows - rect.y);
    if (width == 0 || height == 0) return std::nullopt;
    return CellRect{rect.x, rect.y, width, height};
}

CellRect whole_canvas(const Document& document) { return {0, 0, document.width, document.height}; }

std::optional<TextureUpdate> walk_patches(PatchIterator walk, bool reduced) {
    TextureUpdate::Patches patches;
    while (auto patch = reduced ? next_reduced_patch(walk) : next_patch(walk)) patches.push_back(std::move(*patch));
    if (walk.failed) return std::nullopt;
    return TextureUpdate{std::move(patches)};
}

}  // namespace

PatchIterator::PatchIterator(const Document& document, std::size_t frame, bool square, std::uint32_t factor,
                             std::optional<CellRect> pending, std::optional<TileMask> tiles)
    : document_(&document),
      frame_(frame),
      square_(square),
      factor_(factor),
      columns_(document.width),
      rows_(document.height),
      pending_(pending),
      tiles_(tiles) {
    std::tie(cell_width_, cell_height_) = cell_pixel_size(document, square);
}

std::optional<CellRect> PatchIterator::next_rectangle() {
    if (failed) return std::nullopt;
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
        const std::uint32_t run = (n == 32 ? ~0u : (1u << n) - 1) << c0;
        tiles[row_] &= ~run;
        std::uint32_t end = row_ + 1;
        while (end < 32 && (tiles[end] & run) == run) {
            tiles[end] &= ~run;
            ++end;
        }
        const CellRect cells{32 * c0, 32 * row_, 32 * n, 32 * (end - row_)};
        if (const auto clipped = clip_to_canvas(cells, columns_, rows_)) return clipped;
    }
    return std::nullopt;
}

std::optional<TexturePatch> next_patch(PatchIterator& walk) {
    const auto rect = walk.next_rectangle();
    if (!rect) return std::nullopt;
    auto image = render_region(walk.document(), walk.frame(), *rect, shape_of(walk.square()), 1);
    if (!image) {
        walk.failed = true;
        return std::nullopt;
    }
    return TexturePatch{std::move(*image), rect->x * walk.cell_width(), rect->y * walk.cell_height()};
}

std::optional<TexturePatch> next_reduced_patch(PatchIterator& walk) {
    const auto rect = walk.next_rectangle();
    if (!rect) return std::nullopt;
    auto reduced = render_reduced(walk.document(), walk.frame(), *rect, shape_of(walk.square()), walk.factor());
    if (!reduced) {
        walk.failed = true;
        return std::nullopt;
    }
    return TexturePatch{std::move(reduced->image), reduced->x, reduced->y};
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
    for (std::uint32_t factor = 1;; ++factor) {
        const std::uint32_t w = ceil_div(width, factor), h = ceil_div(height, factor);
        if (w <= side && h <= side && std::uint64_t{w} * h <= max_canvas_texture_pixels) return factor;
    }
}

bool square_flag(const Document& document, const std::optional<ResizePreview>& preview) {
    return preview ? preview->square_cells : document.cell_shape == CellShape::Square;
}

std::optional<TextureUpdate> render_texture_update(const Document& document, bool square, std::size_t frame,
                                                   const ChangedRegion& region, std::uint32_t factor) {
    using Kind = ChangedRegion::Kind;
    const bool reduced = factor >= 2;
    switch (region.kind) {
        case Kind::Empty:
            return TextureUpdate{TextureUpdate::NoChange{}};
        case Kind::All: {
            if (reduced) {
                auto image = render_reduced(document, frame, whole_canvas(document), shape_of(square), factor);
                if (!image) return std::nullopt;
                return TextureUpdate{TextureUpdate::Whole{std::move(image->image)}};
            }
            auto image = render_region(document, frame, whole_canvas(document), shape_of(square), 1);
            if (!image) return std::nullopt;
            return TextureUpdate{TextureUpdate::Whole{std::move(*image)}};
        }
        case Kind::Rect: {
            const CellRect rect{region.x, region.y, region.width, region.height};
            if (reduced) return walk_patches(PatchIterator(document, frame, square, factor, rect, std::nullopt), true);
            // A rectangle reaching past the canvas (a change made before it shrank) is drawn where it overlaps.
            const auto clipped = clip_to_canvas(rect, document.width, document.height);
            if (!clipped) return TextureUpdate{TextureUpdate::Patches{}};
            auto image = render_region(document, frame, *clipped, shape_of(square), 1);
            if (!image) return std::nullopt;
            const auto [cell_width, cell_height] = cell_pixel_size(document, square);
            return TextureUpdate{TexturePatch{std::move(*image), clipped->x * cell_width, clipped->y * cell_height}};
        }
        case Kind::Tiles:
            return walk_patches(PatchIterator(document, frame, square, factor, std::nullopt, region.tiles), reduced);
    }
    return std::nullopt;
}

bool update_canvas_textures(CanvasViewState& state, TextureStore& store, Session& session,
                            const std::optional<ResizePreview>& preview, const ViewPlacement& placement) {
    return update_view_pictures(state.pictures, state.onion_skin_visible, store, session,
                                square_flag(session.document, preview), placement);
}

void release_canvas_textures(CanvasViewState& state, TextureStore& store, Session& session) {
    release_view_pictures(state.pictures, store, session);
}

void paint_canvas_textures(const Painter& painter, const CanvasViewState& state, const Rect& image) {
    paint_view_pictures(painter, state.pictures, image);
}

}  // namespace vorlatine
