#pragma once
// The coverage rasteriser of the outline-font import: lines and flattened
// curves add signed area to a buffer whose running sum, read row by row, is
// each pixel's coverage.
#include <cstdint>
#include <vector>

#include "vorlatine_core/font.hpp"
#include "vorlatine_io/import_font/outline.hpp"

namespace vorlatine {

struct RasterPoint {
    float x = 0;
    float y = 0;  // downward
};

class CoverageRaster {
public:
    CoverageRaster(std::uint32_t width, std::uint32_t height);

    // Draws commands already in raster coordinates: a move starts a contour,
    // lines and curves draw from the current point, a close returns to the start.
    void draw(const std::vector<OutlineCommand>& commands);

    void line(RasterPoint from, RasterPoint to);
    void quad(RasterPoint from, RasterPoint control, RasterPoint to);
    void cubic(RasterPoint from, RasterPoint control1, RasterPoint control2, RasterPoint to);

    // Switches on cell pixel (c + x_offset, r + y_offset) for every raster pixel
    // (c, r) inside the cell whose coverage x 255, clamped to 0..255 and
    // truncated, reaches the threshold.
    void ink(Bitmap& cell, std::uint32_t cell_width, std::uint32_t cell_height, std::int64_t x_offset,
             std::int64_t y_offset, std::uint8_t threshold) const;

private:
    void accumulate(RasterPoint from, RasterPoint to);

    std::uint32_t width_;
    std::uint32_t height_;
    // width x height entries and two more: area right of the last column spills
    // into the next entry, which the row-major running sum carries on correctly.
    std::vector<float> area_;
};

}  // namespace vorlatine
