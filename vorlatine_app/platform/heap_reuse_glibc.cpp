// glibc's malloc maps a block above its mmap threshold (128 KiB at first, raised to the size of each such block
// freed) on its own and unmaps it when freed, and gives the free top of a heap back above its trim threshold:
// either way the next block of that size starts on fresh pages. Both thresholds are set here, once.
#include <malloc.h>

#include <cstddef>

#include "vorlatine_app/platform/heap_reuse.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/op.hpp"

namespace vorlatine {

namespace {

// The most glibc takes on a 64-bit system: half a thread's 64 MiB heap.
constexpr std::size_t mmap_threshold = std::size_t{32} << 20;
constexpr std::size_t largest_cel_cells = std::size_t{max_canvas_size} * max_canvas_size;
static_assert(largest_cel_cells * sizeof(CellChange) < mmap_threshold &&
                  largest_cel_cells * sizeof(Cell) < mmap_threshold,
              "a cel and a change list of all its cells come from the heap");

// Free memory a heap keeps at its top: what a whole-canvas edit of every frame of a large project frees at once
// (ten change lists of every cell, 200 MiB), which the next such edit asks for again. Beyond it the heap shrinks, so
// that the memory of a closed large project does not all stay with the process.
constexpr std::size_t trim_threshold = std::size_t{256} << 20;

}  // namespace

void keep_freed_memory_for_reuse() {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(mmap_threshold));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(trim_threshold));
}

}  // namespace vorlatine
