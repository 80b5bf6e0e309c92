/*
 * Rasterises outlines by signed area. draw() flattens curves into segments, line() fits them to
 * the buffer's width, and accumulate() stores in area_ how much coverage changes at each pixel
 * rather than the coverage itself. ink() then recovers coverage with one running sum over the
 * whole buffer and sets the cell pixels that reach the threshold. draw() must run before ink(),
 * and contours have to be closed for the sum to return to zero.
 */
#include "vorlatine_io/import_font/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vorlatine {

namespace {

// Flattening keeps every chord within 1/50 pixel of its curve; the cap bounds
// the work of a forged curve (coordinates are at most 1024 pixels).
constexpr float flatness = 0.02f;
constexpr float max_curve_pieces = 128.0f;

float distance(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

// Pieces for a curve whose chords deviate at most bound / n^2 from it.
int curve_pieces(float bound) {
    // A bound of 0.3 gives sqrt(15) = 3.87, so 4 pieces; a straight curve has bound 0 and still
    // gets one.
    return static_cast<int>(std::clamp(std::ceil(std::sqrt(bound / flatness)), 1.0f, max_curve_pieces));
}

RasterPoint point(const OutlineCommand& command, std::size_t index) {
    return {command.coords[2 * index], command.coords[2 * index + 1]};
}

}  // namespace

CoverageRaster::CoverageRaster(std::uint32_t width, std::uint32_t height)
    : width_(width), height_(height), area_(std::size_t{width} * height + 2, 0.0f) {}

void CoverageRaster::draw(const std::vector<OutlineCommand>& commands) {
    RasterPoint current;
    RasterPoint start;
    for (const OutlineCommand& command : commands) {
        switch (command.kind) {
            case OutlineKind::Move:
                current = start = point(command, 0);
                break;
            case OutlineKind::Line:
                line(current, point(command, 0));
                current = point(command, 0);
                break;
            case OutlineKind::Quadratic:
                quad(current, point(command, 0), point(command, 1));
                current = point(command, 1);
                break;
            case OutlineKind::Cubic:
                cubic(current, point(command, 0), point(command, 1), point(command, 2));
                current = point(command, 2);
                break;
            case OutlineKind::Close:
                // Without this segment the row sums would not cancel, and ink would spill to the
                // right and into the rows below.
                line(current, start);
                current = start;
                break;
        }
    }
}

void CoverageRaster::quad(RasterPoint p0, RasterPoint p1, RasterPoint p2) {
    // A chord over 1/n of the parameter strays at most |p0 - 2 p1 + p2| / (4 n^2).
    const float bend = distance(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
    const int pieces = curve_pieces(bend / 4);
    RasterPoint previous = p0;
    for (int i = 1; i <= pieces; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pieces);
        const float u = 1 - t;
        // The last piece ends on p2 itself, not on a rounded value, so the next command starts
        // exactly where this one stopped and no gap opens in the contour.
        const RasterPoint next = i == pieces ? p2
                                             : RasterPoint{u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                                                           u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y};
        line(previous, next);
        previous = next;
    }
}

void CoverageRaster::cubic(RasterPoint p0, RasterPoint p1, RasterPoint p2, RasterPoint p3) {
    // A chord over 1/n of the parameter strays at most 3/4 of the larger second
    // difference of the control points, over n^2.
    const float bend = std::max(distance(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                distance(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    const int pieces = curve_pieces(bend * 0.75f);
    RasterPoint previous = p0;
    for (int i = 1; i <= pieces; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pieces);
        const float u = 1 - t;
        // The four weights add up to 1 and blend the control points at t.
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        const RasterPoint next = i == pieces ? p3
                                             : RasterPoint{a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                                                           a * p0.y + b * p1.y + c * p2.y + d * p3.y};
        line(previous, next);
        previous = next;
    }
}

void CoverageRaster::line(RasterPoint from, RasterPoint to) {
    // Pieces left or right of the buffer are moved onto its edge, split where the
    // segment crosses it: what lies beside the buffer then still covers the pixels
    // to its right exactly as before, and nothing is written outside.
    const float width = static_cast<float>(width_);
    float cuts[2];
    int cut_count = 0;
    for (float edge : {0.0f, width}) {
        // Both ends on the same side means no crossing. This also skips vertical segments, for
        // which the division below would be by zero.
        if ((from.x < edge) == (to.x < edge)) continue;
        const float t = (edge - from.x) / (to.x - from.x);
        if (t > 0 && t < 1) cuts[cut_count++] = t;
    }
    // Cuts must follow the direction of travel. From x = 12 to x = -4 with width 8, the left edge
    // is found first at t = 0.75 and the right one at 0.25, so they are swapped.
    if (cut_count == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
    // Only x is moved. An outside piece becomes a vertical run along the edge with its full
    // height, which is what the coverage depends on.
    auto clamped = [&](RasterPoint p) { return RasterPoint{std::clamp(p.x, 0.0f, width), p.y}; };
    RasterPoint previous = from;
    for (int i = 0; i < cut_count; ++i) {
        const RasterPoint cut{from.x + (to.x - from.x) * cuts[i], from.y + (to.y - from.y) * cuts[i]};
        accumulate(clamped(previous), clamped(cut));
        previous = cut;
    }
    accumulate(clamped(previous), clamped(to));
}

void CoverageRaster::accumulate(RasterPoint p0, RasterPoint p1) {
    // A horizontal segment changes no coverage, and it would divide by zero in dxdy.
    if (p0.y == p1.y) return;
    float direction = 1;
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        // Segments are walked downward, and the sign remembers the original direction so that
        // opposite sides of a shape cancel.
        direction = -1;
    }
    const float width = static_cast<float>(width_);
    // Parts above or below the buffer can simply be dropped, since a segment affects only the rows
    // it passes through.
    const float top = std::max(p0.y, 0.0f);
    const float bottom = std::min(p1.y, static_cast<float>(height_));
    if (!(top < bottom)) return;
    const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    // Clamped here and at each step, because rounding in the slope could push x slightly outside
    // and index beyond the buffer.
    float x = std::clamp(p0.x + (top - p0.y) * dxdy, 0.0f, width);
    const auto first_row = static_cast<std::size_t>(top);
    const auto end_row = static_cast<std::size_t>(std::ceil(bottom));
    for (std::size_t row = first_row; row < end_row; ++row) {
        // The height covered within this row: a segment from y 1.25 to 2.5 gives 0.75 in row 1 and
        // 0.5 in row 2.
        const float dy = std::min(static_cast<float>(row + 1), bottom) - std::max(static_cast<float>(row), top);
        const float x_next = std::clamp(x + dxdy * dy, 0.0f, width);
        const float d = dy * direction;
        float* area = area_.data() + row * width_;
        const float x0 = std::min(x, x_next);
        const float x1 = std::max(x, x_next);
        const float x0_floor = std::floor(x0);
        const auto x0i = static_cast<std::size_t>(x0_floor);
        const float x1_ceil = std::ceil(x1);
        const auto x1i = static_cast<std::size_t>(x1_ceil);
        if (x1i <= x0i + 1) {
            // Within one pixel column: the part right of the segment's middle
            // goes to the next column.
            const float right = 0.5f * (x + x_next) - x0_floor;
            // The entries added for a row always total d, so every pixel further right gets the
            // full change. For x from 2.0 to 2.5 and d = 1, right is 0.25: column 2 gets 0.75 and
            // column 3 gets 0.25.
            area[x0i] += d - d * right;
            area[x0i + 1] += d * right;
        } else {
            // Over several columns, each entry is the growth in coverage from one pixel to the
            // next. For x from 0.5 to 2.5 and d = 1, slope is 0.5, first and last are 0.0625, and
            // the entries are 0.0625, 0.4375, 0.4375 and 0.0625. Their running sum gives coverages
            // of 0.0625, 0.5, 0.9375 and 1.
            const float slope = 1 / (x1 - x0);
            const float x0_fraction = x0 - x0_floor;
            const float first = 0.5f * slope * (1 - x0_fraction) * (1 - x0_fraction);
            const float x1_fraction = x1 - x1_ceil + 1;
            const float last = 0.5f * slope * x1_fraction * x1_fraction;
            area[x0i] += d * first;
            if (x1i == x0i + 2) {
                area[x0i + 1] += d * (1 - first - last);
            } else {
                const float second = slope * (1.5f - x0_fraction);
                area[x0i + 1] += d * (second - first);
                for (std::size_t xi = x0i + 2; xi < x1i - 1; ++xi) area[xi] += d * slope;
                const float before_last = second + static_cast<float>(x1i - x0i - 3) * slope;
                area[x1i - 1] += d * (1 - before_last - last);
            }
            // When x1i equals the width, this is the first entry of the next row, where the
            // running sum in ink() still picks it up.
            area[x1i] += d * last;
        }
        x = x_next;
    }
}

void CoverageRaster::ink(Bitmap& cell, std::uint32_t cell_width, std::uint32_t cell_height, std::int64_t x_offset,
                         std::int64_t y_offset, std::uint8_t threshold) const {
    // The running sum runs through every entry; only the columns that land in
    // the cell are tested.
    const auto inside_begin = static_cast<std::uint32_t>(std::clamp<std::int64_t>(-x_offset, 0, width_));
    const auto inside_end = static_cast<std::uint32_t>(std::clamp<std::int64_t>(cell_width - x_offset, 0, width_));
    float sum = 0;
    const float* area = area_.data();
    for (std::uint32_t r = 0; r < height_; ++r, area += width_) {
        const std::int64_t y = r + y_offset;
        if (y < 0 || y >= cell_height || inside_begin >= inside_end) {
            // Rows outside the cell are still summed, because entries written at column width
            // carry over into the row after.
            for (std::uint32_t c = 0; c < width_; ++c) sum += area[c];
            continue;
        }
        for (std::uint32_t c = 0; c < inside_begin; ++c) sum += area[c];
        const std::int64_t row_start = y * cell_width + x_offset;  // cell index of raster column 0
        for (std::uint32_t c = inside_begin; c < inside_end; ++c) {
            sum += area[c];
            // The sign depends only on the contour's direction, so it is dropped, and overlaps
            // above full coverage are capped. A sum of -0.5 gives 127.5, cut to 127, which meets a
            // threshold of 127 but not 128.
            const float level = std::min(255.0f, std::max(0.0f, std::fabs(sum) * 255.0f));
            if (static_cast<int>(level) >= threshold) cell[static_cast<std::size_t>(row_start + c)] = 1;
        }
        for (std::uint32_t c = inside_end; c < width_; ++c) sum += area[c];
    }
}

}  // namespace vorlatine
