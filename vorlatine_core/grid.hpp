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

// The colour field value that means "no colour" inside a cell. No palette
// reaches it (see max_palette_size), so it can never name a real entry.
inline constexpr ColorId no_color = 0xFFFF'FFFF;
// The most colours a palette holds: every index below no_color.
inline constexpr std::uint64_t max_palette_size = no_color;

std::string glyph_id_debug(GlyphId id);  // "GlyphId(5)"
std::string color_id_debug(ColorId id);  // "ColorId(5)"

// The glyph part of a cell: which glyph, drawn in which palette colour.
struct CellGlyph {
    GlyphId id = 0;
    ColorId color = 0;
    bool operator==(const CellGlyph&) const = default;
};

// The optional glyph of a cell in the size of its two numbers: absent when the
// colour holds no_color, and then the identifier is always 0, so that equal
// cells are equal bytes. It reads and writes as std::optional<CellGlyph> does;
// a change goes through assignment, which keeps that rule.
class OptionalGlyph {
public:
    using value_type = CellGlyph;

    constexpr OptionalGlyph() = default;
    constexpr OptionalGlyph(std::nullopt_t) {}
    constexpr OptionalGlyph(const CellGlyph& glyph) : value_(glyph) {
        if (glyph.color == no_color) value_.id = 0;
    }
    constexpr OptionalGlyph(const std::optional<CellGlyph>& glyph)
        : OptionalGlyph(glyph ? OptionalGlyph(*glyph) : OptionalGlyph()) {}

    constexpr bool has_value() const { return value_.color != no_color; }
    constexpr explicit operator bool() const { return has_value(); }
    constexpr const CellGlyph& operator*() const { return value_; }
    constexpr const CellGlyph* operator->() const { return &value_; }
    constexpr CellGlyph value_or(const CellGlyph& other) const { return has_value() ? value_ : other; }
    constexpr void reset() { value_ = CellGlyph{0, no_color}; }
    constexpr operator std::optional<CellGlyph>() const {
        return has_value() ? std::optional<CellGlyph>(value_) : std::nullopt;
    }

    constexpr bool operator==(const OptionalGlyph&) const = default;
    constexpr bool operator==(const CellGlyph& glyph) const { return has_value() && value_ == glyph; }
    constexpr bool operator==(std::nullopt_t) const { return !has_value(); }

private:
    CellGlyph value_{0, no_color};
};

// The optional background of a cell in the size of one colour: absent when it
// holds no_color. It reads and writes as std::optional<ColorId> does.
class OptionalColor {
public:
    using value_type = ColorId;

    constexpr OptionalColor() = default;
    constexpr OptionalColor(std::nullopt_t) {}
    constexpr OptionalColor(ColorId color) : value_(color) {}
    constexpr OptionalColor(const std::optional<ColorId>& color) : value_(color.value_or(no_color)) {}

    constexpr bool has_value() const { return value_ != no_color; }
    constexpr explicit operator bool() const { return has_value(); }
    constexpr const ColorId& operator*() const { return value_; }
    constexpr ColorId value_or(ColorId other) const { return has_value() ? value_ : other; }
    constexpr void reset() { value_ = no_color; }
    constexpr operator std::optional<ColorId>() const {
        return has_value() ? std::optional<ColorId>(value_) : std::nullopt;
    }

    constexpr bool operator==(const OptionalColor&) const = default;
    constexpr bool operator==(ColorId color) const { return has_value() && value_ == color; }
    constexpr bool operator==(std::nullopt_t) const { return !has_value(); }

private:
    ColorId value_ = no_color;
};

struct Cell {
    OptionalGlyph glyph;
    OptionalColor background;

    constexpr bool is_empty() const { return !glyph && !background; }
    constexpr bool operator==(const Cell&) const = default;
};

static_assert(sizeof(Cell) == 12, "a cell is three 32-bit numbers");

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
