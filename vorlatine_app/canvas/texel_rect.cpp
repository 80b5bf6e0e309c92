/*
 * Chooses the texels of the picture that a view needs and renders parts of them. visible_texels
 * maps the visible screen area to full-size pixels, snaps them outward and raises the reduction
 * until the rectangle, widened by its margin, fits the side limit. Texel coordinates count from
 * the picture's corner at one given reduction, so rectangles of different reductions cannot be
 * compared. Sums that could pass 32 bits are made in 64.
 */
#include "vorlatine_app/canvas/texel_rect.hpp"

#include <algorithm>
#include <cmath>

#include "vorlatine_core/ceil_div.hpp"

namespace vorlatine {

namespace {

// The picture's size in texels at a reduction.
std::pair<std::uint32_t, std::uint32_t> texel_bounds(const PictureGeometry& picture, std::uint32_t reduction) {
    // Rounds up so that leftover pixels keep a texel: 100 pixels at reduction 3 give 34 texels,
    // the last standing for a single pixel.
    return {static_cast<std::uint32_t>(ceil_div(picture.width, reduction)),
            static_cast<std::uint32_t>(ceil_div(picture.height, reduction))};
}

// Full-size pixels [from, to) as texels at a reduction, snapped out to cells at full size.
std::pair<std::uint32_t, std::uint32_t> snapped(std::uint64_t from, std::uint64_t to, std::uint32_t reduction,
                                                std::uint32_t cell) {
    // Pixels 10 to 21 with cells of 8 become 8 to 24 at full size; at reduction 4 they become
    // texels 2 to 6. The upper end can pass the picture's edge, so the caller cuts it.
    if (reduction == 1)
        return {static_cast<std::uint32_t>(from / cell * cell), static_cast<std::uint32_t>(ceil_div(to, cell) * cell)};
    return {static_cast<std::uint32_t>(from / reduction), static_cast<std::uint32_t>(ceil_div(to, reduction))};
}

TexelRect widen(const TexelRect& texels, std::uint32_t margin_x, std::uint32_t margin_y,
                const PictureGeometry& picture) {
    const auto [width, height] = texel_bounds(picture, texels.reduction);
    const ReducedRect& r = texels.rect;
    // Taking off at most r.x keeps the unsigned value from wrapping: x 5 with a margin of 64 gives
    // 0. The rectangle must start inside the picture, or x1 - x0 below would wrap.
    const std::uint32_t x0 = r.x - std::min(r.x, margin_x), y0 = r.y - std::min(r.y, margin_y);
    const std::uint32_t x1 = std::min<std::uint64_t>(std::uint64_t{r.x} + r.width + margin_x, width);
    const std::uint32_t y1 = std::min<std::uint64_t>(std::uint64_t{r.y} + r.height + margin_y, height);
    return {texels.reduction, {x0, y0, x1 - x0, y1 - y0}};
}

// The margin in texels along one axis: whole cells at full size.
std::uint32_t margin_texels(std::uint32_t reduction, float zoom, std::uint32_t cell) {
    // One texel covers about reduction * zoom device pixels, counted as at least 1 to keep the
    // divisor from being zero. At zoom 0.25, reduction 4 gives 64 texels and reduction 8 gives 32.
    if (reduction > 1)
        return static_cast<std::uint32_t>(
            ceil_div(visible_margin, std::max<std::uint64_t>(1, std::lround(reduction * zoom))));
    // At zoom 4 the margin is 16 picture pixels, which cells of 12 round up to 24, so a widened
    // rectangle stays on cell edges.
    const auto pixels = static_cast<std::uint64_t>(std::ceil(float(visible_margin) / std::max(zoom, 1.0f)));
    return static_cast<std::uint32_t>(ceil_div(pixels, cell) * cell);
}

}  // namespace

std::uint32_t zoom_reduction(float zoom) {
    // The negated test also sends a NaN zoom to 1, and zero or less never reaches the division.
    // Zoom 0.3 gives 3; zoom 0.7 rounds to 1.
    if (!(zoom < 1.0f) || zoom <= 0.0f) return 1;
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(1.0f / zoom)));
}

std::optional<TexelRect> visible_texels(const Rect& image, const Rect& area, float zoom, const PictureGeometry& picture,
                                        std::uint32_t max_side) {
    const Rect visible = image.intersect(area);
    // These checks keep the divisions below from dividing by zero.
    if (visible.is_empty() || image.width() <= 0 || image.height() <= 0 || picture.width == 0 || picture.height == 0)
        return std::nullopt;
    // Full-size pixels per point along each axis.
    const double kx = double(picture.width) / image.width(), ky = double(picture.height) / image.height();
    // Low edges round down and high edges round up, so a partly visible pixel counts: 20.6 to
    // 100.4 becomes 20 to 101. The clamp keeps rounding errors inside the picture.
    const auto pixel = [](double at, std::uint32_t bound, bool up) {
        const double p = up ? std::ceil(at) : std::floor(at);
        return static_cast<std::uint64_t>(std::clamp(p, 0.0, double(bound)));
    };
    const std::uint64_t x0 = pixel((visible.min.x - image.min.x) * kx, picture.width, false);
    const std::uint64_t x1 = pixel((visible.max.x - image.min.x) * kx, picture.width, true);
    const std::uint64_t y0 = pixel((visible.min.y - image.min.y) * ky, picture.height, false);
    const std::uint64_t y1 = pixel((visible.max.y - image.min.y) * ky, picture.height, true);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    const std::uint32_t base = zoom_reduction(zoom);
    const std::uint32_t side = std::max(max_side, 1u);
    // Tries multiples of the zoom's own reduction, such as 2, 4, 6. The fit is tested on the
    // widened rectangle, but the one returned is without the margin.
    for (std::uint32_t reduction = base;; reduction += base) {
        const auto [tx0, tx1] = snapped(x0, x1, reduction, picture.cell_width);
        const auto [ty0, ty1] = snapped(y0, y1, reduction, picture.cell_height);
        const auto [width, height] = texel_bounds(picture, reduction);
        const TexelRect texels{reduction, {tx0, ty0, std::min(tx1, width) - tx0, std::min(ty1, height) - ty0}};
        const TexelRect wide = widened_texels(texels, zoom, picture);
        // Ends: at a large enough reduction the whole picture is one texel.
        if (wide.rect.width <= side && wide.rect.height <= side) return texels;
    }
}

// visible_texels measures with this same function, so widening its result at the same zoom and
// picture stays within the side limit.
TexelRect widened_texels(const TexelRect& texels, float zoom, const PictureGeometry& picture) {
    return widen(texels, margin_texels(texels.reduction, zoom, picture.cell_width),
                 margin_texels(texels.reduction, zoom, picture.cell_height), picture);
}

bool holds_texels(const TexelRect& outer, const TexelRect& inner) {
    const ReducedRect &o = outer.rect, &i = inner.rect;
    return outer.reduction == inner.reduction && i.x >= o.x && i.y >= o.y &&
           std::uint64_t{i.x} + i.width <= std::uint64_t{o.x} + o.width &&
           std::uint64_t{i.y} + i.height <= std::uint64_t{o.y} + o.height;
}

bool render_texels(const Document& document, std::size_t frame, CellShape shape, const TexelRect& texels,
                   const ReducedRect& rect, RenderedImage& image) {
    if (texels.reduction > 1)
        return render_averaged_into(document, frame, shape, texels.reduction, rect, image).has_value();
    const CellGeometry geo = cell_geometry(*document.font, shape);
    // The divisions are exact only on cell edges; a width of 20 with cells of 8 would come out as
    // 2 cells and lose 4 pixels.
    const CellRect cells{rect.x / geo.width, rect.y / geo.height, rect.width / geo.width, rect.height / geo.height};
    return render_region_into(document, frame, cells, shape, 1, image).has_value();
}

std::optional<ReducedRect> texels_of_cells(const TexelRect& texels, const PictureGeometry& picture,
                                           const CellRect& cells) {
    const std::uint64_t r = texels.reduction;
    const std::uint64_t x0 = std::uint64_t{cells.x} * picture.cell_width / r;
    const std::uint64_t y0 = std::uint64_t{cells.y} * picture.cell_height / r;
    // Rounding outward includes texels the cells only partly cover, since their averages depend on
    // those cells too. Cells 3 and 4 of width 8 are pixels 24 to 40, at reduction 3 texels 8 to
    // 14.
    const std::uint64_t x1 = ceil_div((std::uint64_t{cells.x} + cells.width) * picture.cell_width, r);
    const std::uint64_t y1 = ceil_div((std::uint64_t{cells.y} + cells.height) * picture.cell_height, r);
    const ReducedRect& w = texels.rect;
    const std::uint64_t ax = std::max<std::uint64_t>(x0, w.x), ay = std::max<std::uint64_t>(y0, w.y);
    const std::uint64_t bx = std::min<std::uint64_t>(x1, std::uint64_t{w.x} + w.width);
    const std::uint64_t by = std::min<std::uint64_t>(y1, std::uint64_t{w.y} + w.height);
    // The ends are exclusive, so rectangles that merely touch share no texel.
    if (bx <= ax || by <= ay) return std::nullopt;
    return ReducedRect{static_cast<std::uint32_t>(ax), static_cast<std::uint32_t>(ay),
                       static_cast<std::uint32_t>(bx - ax), static_cast<std::uint32_t>(by - ay)};
}

}  // namespace vorlatine
