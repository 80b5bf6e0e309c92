#pragma once
// Float to integer conversions that clamp to the integer's range instead of
// being undefined: not a number gives 0.
#include <cmath>
#include <concepts>
#include <limits>

namespace vorlatine {

// The value truncated toward zero, held within the range of Int.
template <std::integral Int>
Int saturate_cast(double value) {
    if (std::isnan(value)) return 0;
    // The limits as doubles round up for 64 bits, so compare with >= there.
    if (value >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (value <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

}  // namespace vorlatine
