#pragma once
// The bytes the program holds through operator new, counted by a replacement
// of the global operator new and delete in allocation_counter.cpp. ASan brings
// its own operator new, so under ASan nothing is counted.
#include <cstddef>
#include <optional>

namespace vorlatine::testing {

// The bytes now held through operator new; none when the count is not kept.
std::optional<std::size_t> new_bytes_in_use();
// The bytes now held through malloc, libraries' own allocations and blocks
// mapped directly included; none under ASan, whose malloc keeps no such count.
std::optional<std::size_t> malloc_bytes_in_use();

}  // namespace vorlatine::testing
