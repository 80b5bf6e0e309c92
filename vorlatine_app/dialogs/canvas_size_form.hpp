#pragma once
// The canvas size menu of the top bar: the size being edited and whether the
// menu is open. While it is open the canvas accepts no edits.
#include <cstdint>

namespace vorlatine {

struct CanvasSizeForm {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::uint8_t anchor_x = 1;  // 0 start, 1 centre, 2 end: where the canvas keeps its content
    std::uint8_t anchor_y = 1;
    bool open = false;
    bool square = false;  // the Square cells choice
    bool operator==(const CanvasSizeForm&) const = default;
};

}  // namespace vorlatine
