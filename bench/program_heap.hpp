#pragma once
// Benchmarks of what the program does run with the heap as the program's main sets it up, freed memory kept for
// reuse (vorlatine_app/platform/heap_reuse.hpp), from before their first benchmark on.
#include "vorlatine_app/platform/heap_reuse.hpp"

namespace vorlatine::bench {

inline const bool heap_as_in_program = (keep_freed_memory_for_reuse(), true);

}  // namespace vorlatine::bench
