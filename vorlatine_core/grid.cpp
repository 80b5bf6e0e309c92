/*
 * Creates grids and reads, replaces and shifts their cells. Copies of a grid share one cell
 * vector, so writes go through make_mut, which gives the grid a vector of its own first. Signed
 * positions are checked with contains before they turn into row-major indexes; from_cells takes
 * its vector without checking the length.
 */
#include "vorlatine_core/grid.hpp"

#include <fmt/format.h>

namespace vorlatine {

std::string glyph_id_debug(GlyphId id) { return fmt::format("GlyphId({})", id); }
std::string color_id_debug(ColorId id) { return fmt::format("ColorId({})", id); }

Grid Grid::create(std::uint32_t width, std::uint32_t height) {
    return from_cells(std::vector<Cell>(std::size_t{width} * height), width, height);
}

Grid Grid::from_cells(std::vector<Cell> cells, std::uint32_t width, std::uint32_t height) {
    return Grid{width, height, Shared<std::vector<Cell>>(std::move(cells))};
}

const Cell* Grid::get(std::int32_t x, std::int32_t y) const {
    if (!contains(x, y)) return nullptr;
    return &at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

std::optional<Cell> Grid::set(std::int32_t x, std::int32_t y, const Cell& cell) {
    if (!contains(x, y)) return std::nullopt;
    Cell& slot = cells.make_mut()[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    Cell old = slot;
    slot = cell;
    return old;
}

Grid Grid::resized(std::uint32_t new_width, std::uint32_t new_height, std::int32_t dx, std::int32_t dy) const {
    Grid out = create(new_width, new_height);
    std::vector<Cell>& cells = out.cells.make_mut();  // unshared: written in place
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Cell& c = at(x, y);
            if (c.is_empty()) continue;
            // Added in 64 bits so a shift past the left or top edge goes negative instead of
            // wrapping: x = 2 with dx = -3 gives -1 and the cell is dropped.
            const std::int64_t nx = std::int64_t{x} + dx;
            const std::int64_t ny = std::int64_t{y} + dy;
            if (nx < 0 || ny < 0 || nx >= new_width || ny >= new_height) continue;
            cells[static_cast<std::size_t>(ny) * new_width + static_cast<std::size_t>(nx)] = c;
        }
    }
    return out;
}

}  // namespace vorlatine
