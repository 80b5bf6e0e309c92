/*
 * Counts held bytes by adding a block's usable size in operator new and subtracting it in operator
 * delete, while a second query asks malloc for its own totals.
 */
#include "io/allocation_counter.hpp"

#ifndef __SANITIZE_ADDRESS__
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Usable sizes, as malloc reports them, so that delete needs no size of its own.
std::atomic<std::size_t> in_use{0};
}  // namespace

void* operator new(std::size_t size) {
    // malloc(0) may return null, which would be mistaken for exhausted memory, so a zero-size
    // request takes one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    in_use.fetch_add(::malloc_usable_size(block), std::memory_order_relaxed);
    return block;
}

void operator delete(void* block) noexcept {
    if (!block) return;
    // The size must be read before free, after which the block may not be inspected.
    in_use.fetch_sub(::malloc_usable_size(block), std::memory_order_relaxed);
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

std::optional<std::size_t> vorlatine::testing::new_bytes_in_use() { return in_use.load(); }

std::optional<std::size_t> vorlatine::testing::malloc_bytes_in_use() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}
#else
std::optional<std::size_t> vorlatine::testing::new_bytes_in_use() { return std::nullopt; }
std::optional<std::size_t> vorlatine::testing::malloc_bytes_in_use() { return std::nullopt; }
#endif
