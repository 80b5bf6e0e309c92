#pragma once
// A rectangle of cells: the selection, and the part of a frame that a view redraws.
#include <cstdint>

namespace vorlatine {

// Columns x .. x + width - 1 by rows y .. y + height - 1.
struct CellRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool contains(std::int32_t column, std::int32_t row) const {
        return std::int64_t{column} >= x && std::int64_t{column} < std::int64_t{x} + width && std::int64_t{row} >= y &&
               std::int64_t{row} < std::int64_t{y} + height;
    }
    bool operator==(const CellRect&) const = default;
};

}  // namespace vorlatine
