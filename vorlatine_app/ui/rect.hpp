#pragma once

// A rectangle in points, from its minimum corner to its maximum corner.

#include <algorithm>

#include "vorlatine_app/shell/input.hpp"

namespace vorlatine {

struct Rect {
    Vec2 min;
    Vec2 max;

    static Rect from_size(Vec2 at, float width, float height) { return {at, {at.x + width, at.y + height}}; }

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
    bool is_empty() const { return !(max.x > min.x && max.y > min.y); }
    // Half-open on the maximum side, as pixels are.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    Rect intersect(const Rect& other) const {
        return {{std::max(min.x, other.min.x), std::max(min.y, other.min.y)},
                {std::min(max.x, other.max.x), std::min(max.y, other.max.y)}};
    }
    // Grown by `amount` on every side (shrunk when negative).
    Rect expand(float amount) const { return {{min.x - amount, min.y - amount}, {max.x + amount, max.y + amount}}; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace vorlatine
