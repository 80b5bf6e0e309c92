#pragma once
// Cells and the grids of cells that make up every cel of a document.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorlatine_core/shared.hpp"

namespace vorlatine {

using GlyphId = std::uint32_t;
using ColorId = std::uint32_t;

std::string glyph_id_debug(GlyphId id);  // "GlyphId(5)"
std::string color_id_debug(ColorId id);  // "ColorId(5)"

// The glyph part of a cell: which glyph, drawn in which palette colour.
struct CellGlyph {
    GlyphId id = 0;
    ColorId color = 0;
    bool operator==(const CellGlyph&) const = default;
};

struct Cell {
    std::optional<CellGlyph> glyph;
    std::optional<ColorId> background;

    bool is_empty() const { return !glyph && !background; }
    bool operator==(const Cell&) const = default;
};

// A rectangle of cells, row-major. Copying a grid shares its cell vector; the
// first write through a shared grid copies the vector.
struct Grid {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Shared<std::vector<Cell>> cells;

    // width x height empty cells in a new, unshared vector.
    static Grid create(std::uint32_t width, std::uint32_t height);
    // Wraps cells (the caller guarantees width x height of them).
    static Grid from_cells(std::vector<Cell> cells, std::uint32_t width, std::uint32_t height);

    bool contains(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && static_cast<std::uint32_t>(x) < width && static_cast<std::uint32_t>(y) < height;
    }
    // The cell at (x, y), or null outside the grid.
    const Cell* get(std::int32_t x, std::int32_t y) const;
    // Unchecked read of an in-range position.
    const Cell& at(std::uint32_t x, std::uint32_t y) const { return (*cells)[std::size_t{y} * width + x]; }

    // Replaces the cell at (x, y) and returns the old one; none (and no write,
    // no copy) outside the grid.
    std::optional<Cell> set(std::int32_t x, std::int32_t y, const Cell& cell);

    // A new grid of the given size holding every non-empty cell moved by (dx, dy).
    Grid resized(std::uint32_t width, std::uint32_t height, std::int32_t dx, std::int32_t dy) const;
};

}  // namespace vorlatine
