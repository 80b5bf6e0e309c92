#include "vorlatine_core/shape.hpp"

#include <algorithm>
#include <cstdlib>

namespace vorlatine {

Points line_points(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    const std::int32_t dx = std::abs(x1 - x0);
    const std::int32_t dy = std::abs(y1 - y0);
    const std::int32_t sx = x1 > x0 ? 1 : -1;
    const std::int32_t sy = y1 > y0 ? 1 : -1;
    std::int32_t err = dx - dy;
    Points points;
    points.reserve(static_cast<std::size_t>(std::max(dx, dy)) + 1);
    std::int32_t x = x0;
    std::int32_t y = y0;
    for (;;) {
        points.push_back({x, y});
        if (x == x1 && y == y1) return points;
        // Both tests read the error from before either update, so a diagonal
        // step happens when both hold.
        const std::int32_t e2 = 2 * err;
        if (e2 >= -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

Points rectangle_points(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    const std::int32_t left = std::min(x0, x1);
    const std::int32_t right = std::max(x0, x1);
    const std::int32_t top = std::min(y0, y1);
    const std::int32_t bottom = std::max(y0, y1);
    Points points;
    points.reserve(2 * static_cast<std::size_t>(right - left + 1) + 2 * static_cast<std::size_t>(bottom - top + 1));
    for (std::int32_t c = left; c <= right; ++c) {
        points.push_back({c, top});
        if (y0 != y1) points.push_back({c, bottom});
    }
    for (std::int32_t r = top + 1; r < bottom; ++r) {
        points.push_back({left, r});
        if (x0 != x1) points.push_back({right, r});
    }
    return points;
}

bool cell_matches(const Cell& candidate, const Cell& seed, const Writes& writes) {
    const auto& k = candidate.glyph;
    const auto& s = seed.glyph;
    if (writes.glyph && !(k.has_value() == s.has_value() && (!k || k->id == s->id))) return false;
    if (writes.color && !(k.has_value() == s.has_value() && (!k || k->color == s->color))) return false;
    if (writes.background && candidate.background != seed.background) return false;
    return true;
}

Points flood_fill(const Grid& cel, std::int32_t x, std::int32_t y, const Writes& writes) {
    Points reached;
    if (!cel.contains(x, y)) return reached;
    const Cell seed = cel.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    const std::int32_t width = static_cast<std::int32_t>(cel.width);
    // One byte per cell rather than vector<bool>: the fill touches every mark
    // at least once and bytes need no bit arithmetic.
    std::vector<std::uint8_t> visited(std::size_t{cel.width} * cel.height, 0);
    auto index = [width](std::int32_t px, std::int32_t py) {
        return std::size_t(py) * std::size_t(width) + std::size_t(px);
    };
    visited[index(x, y)] = 1;
    Points stack{{x, y}};
    while (!stack.empty()) {
        const Point p = stack.back();
        stack.pop_back();
        reached.push_back(p);
        for (const Point n : {Point{p.x + 1, p.y}, Point{p.x - 1, p.y}, Point{p.x, p.y + 1}, Point{p.x, p.y - 1}}) {
            if (!cel.contains(n.x, n.y)) continue;
            std::uint8_t& mark = visited[index(n.x, n.y)];
            if (mark || !cell_matches(cel.at(std::uint32_t(n.x), std::uint32_t(n.y)), seed, writes)) continue;
            mark = 1;
            stack.push_back(n);
        }
    }
    return reached;
}

std::vector<std::uint8_t> flood_fill_marks(const Grid& cel, std::int32_t x, std::int32_t y, const Writes& writes) {
    if (!cel.contains(x, y)) return {};
    const std::size_t width = cel.width;
    const std::size_t height = cel.height;
    const std::vector<Cell>& cells = *cel.cells;
    const Cell seed = cells[std::size_t(y) * width + std::size_t(x)];
    std::vector<std::uint8_t> marks(width * height, 0);
    // An unmarked matching cell is one the fill still has to reach.
    const auto open = [&](std::size_t i) { return marks[i] == 0 && cell_matches(cells[i], seed, writes); };

    // A span is a run of marked cells of one row whose neighbours above and
    // below are still to be looked at. Each run of open cells found there is
    // widened as far as it goes, marked, and becomes a span itself, so every
    // reached cell is matched once and marked once.
    struct Span {
        std::size_t row, left, right;
    };
    const auto widen_and_mark = [&](std::size_t row, std::size_t left, std::size_t right) {
        const std::size_t first = row * width;
        while (left > 0 && open(first + left - 1)) --left;
        while (right + 1 < width && open(first + right + 1)) ++right;
        std::fill(marks.begin() + std::ptrdiff_t(first + left), marks.begin() + std::ptrdiff_t(first + right + 1), 1);
        return Span{row, left, right};
    };
    std::vector<Span> spans{widen_and_mark(std::size_t(y), std::size_t(x), std::size_t(x))};
    while (!spans.empty()) {
        const Span span = spans.back();
        spans.pop_back();
        for (const std::size_t next : {span.row - 1, span.row + 1}) {
            if (next >= height) continue;  // row 0 minus 1 wraps past the height
            const std::size_t first = next * width;
            for (std::size_t c = span.left; c <= span.right; ++c) {
                if (!open(first + c)) continue;
                const Span found = widen_and_mark(next, c, c);
                spans.push_back(found);
                c = found.right;
            }
        }
    }
    return marks;
}

Points match_everywhere(const Grid& cel, const Cell& seed, const Writes& writes) {
    Points matched;
    for (std::uint32_t row = 0; row < cel.height; ++row) {
        for (std::uint32_t column = 0; column < cel.width; ++column) {
            if (cell_matches(cel.at(column, row), seed, writes))
                matched.push_back({static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)});
        }
    }
    return matched;
}

}  // namespace vorlatine
