#pragma once

#include <chrono>

namespace vorlatine::testing {

// No time to spare: the first step of a project's load, and each later one, takes one piece of it.
inline constexpr std::chrono::nanoseconds one_piece{0};

}  // namespace vorlatine::testing
