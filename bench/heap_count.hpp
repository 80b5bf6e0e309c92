#pragma once
// Counts every heap allocation of the benchmark program that includes this
// header: the bytes ever allocated, the bytes in use and the most in use at
// once. It replaces the global operator new and delete, so exactly one source
// file of a program may include it. Each block carries its size in front of it
// for the release.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vorlatine::bench {

inline std::atomic<std::size_t> allocated_bytes{0};
inline std::atomic<std::size_t> live_bytes{0};
inline std::atomic<std::size_t> peak_bytes{0};

inline constexpr std::size_t heap_header = alignof(std::max_align_t);

// The most heap bytes in use at once while `work` ran, above what was in use before.
template <class Work>
std::size_t peak_during(Work&& work) {
    const std::size_t before = live_bytes.load();
    peak_bytes.store(before);
    work();
    return peak_bytes.load() - before;
}

// The heap bytes allocated while `work` ran, whether released since or not.
template <class Work>
std::size_t allocated_during(Work&& work) {
    const std::size_t before = allocated_bytes.load();
    work();
    return allocated_bytes.load() - before;
}

}  // namespace vorlatine::bench

// Kept out of line, as the library's own allocation functions are: inlined
// into a caller, GCC pairs the free() below with the operator new call of that
// caller and takes the header arithmetic for an access outside the object.
[[gnu::noinline]] void* operator new(std::size_t size) {
    using namespace vorlatine::bench;
    auto* block = static_cast<unsigned char*>(std::malloc(size + heap_header));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    allocated_bytes.fetch_add(size, std::memory_order_relaxed);
    const std::size_t now = live_bytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = peak_bytes.load(std::memory_order_relaxed);
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return block + heap_header;
}

[[gnu::noinline]] void operator delete(void* p) noexcept {
    using namespace vorlatine::bench;
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - heap_header;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    live_bytes.fetch_sub(size, std::memory_order_relaxed);
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
