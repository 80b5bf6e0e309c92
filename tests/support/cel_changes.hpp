#pragma once
// Which cells of a cel an edit changed.
#include <cstdint>
#include <utility>
#include <vector>

#include "vorlatine_core/grid.hpp"

namespace vorlatine::testing {

using CellList = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The cells where two cels of the same size differ, row by row.
inline CellList changed_cells(const Grid& before, const Grid& after) {
    CellList changed;
    for (std::uint32_t y = 0; y < before.height; ++y) {
        for (std::uint32_t x = 0; x < before.width; ++x) {
            const auto cx = static_cast<std::int32_t>(x), cy = static_cast<std::int32_t>(y);
            if (!(*before.get(cx, cy) == *after.get(cx, cy))) changed.emplace_back(cx, cy);
        }
    }
    return changed;
}

}  // namespace vorlatine::testing
