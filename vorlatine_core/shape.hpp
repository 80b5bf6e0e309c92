#pragma once
// The cell positions the painting tools write: straight lines, rectangle
// outlines, flood fills and every matching cell of a cel. Pure functions that
// read only their arguments.
#include <cstdint>
#include <vector>

#include "vorlatine_core/grid.hpp"
#include "vorlatine_core/writes.hpp"

namespace vorlatine {

// A cell position: x the column, y the row.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Point&) const = default;
};

using Points = std::vector<Point>;

// Bresenham line from (x0, y0) to (x1, y1), both ends included, from the start.
// Callers clamp coordinates to -4096..4096, so nothing here can overflow.
Points line_points(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

// The outline of the rectangle with opposite corners (x0, y0) and (x1, y1),
// each position once: top and bottom rows interleaved column by column, then
// the left and right columns row by row.
Points rectangle_points(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

// Whether `candidate` agrees with `seed` in every part that `writes` names.
bool cell_matches(const Cell& candidate, const Cell& seed, const Writes& writes);

// The cells 4-connected to (x, y) that match the seed cell, in the order they
// were popped off an explicit stack (seed first); empty when (x, y) is outside.
Points flood_fill(const Grid& cel, std::int32_t x, std::int32_t y, const Writes& writes);

// The cells flood_fill reaches, as one mark per cell of the cel (row-major, 1
// for a reached cell, else 0), for callers that need the set and not the
// order: found span by span, a row at a time, without a list of positions.
// Empty when (x, y) is outside.
std::vector<std::uint8_t> flood_fill_marks(const Grid& cel, std::int32_t x, std::int32_t y, const Writes& writes);

// Every cell of the cel matching `seed`, in row-major order.
Points match_everywhere(const Grid& cel, const Cell& seed, const Writes& writes);

}  // namespace vorlatine
