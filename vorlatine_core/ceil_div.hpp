#pragma once

#include <cstdint>

namespace vorlatine {

// A quotient rounded up: how many blocks, tiles or texels of a size cover a length.
constexpr std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0); }

}  // namespace vorlatine
