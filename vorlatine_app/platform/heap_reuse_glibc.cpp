// glibc's malloc maps a block above its mmap threshold (128 KiB at first, raised to the size of each such block
// freed) on its own and unmaps it when freed, and gives the free top of a heap back above its trim threshold:
// either way the next block of that size starts on fresh pages. Both thresholds are set here, once. The first
// block of a size, each one after an edit kept the block it took, and one whose pages fault when written although
// they are in memory, is touched ahead by a thread of its own.
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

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

// What the largest edit asks for at once: a change list of every cell and a fill's mark per cell. Below the mmap
// threshold, so that it comes from the heap, where the main thread's next block of that size finds it.
constexpr std::size_t warm_bytes = largest_cel_cells * (sizeof(CellChange) + 1);
static_assert(warm_bytes < mmap_threshold);
// The frame that shows an edit is drawn before its memory is touched again for the next.
constexpr auto warm_pause = std::chrono::milliseconds(300);
// Of memory in memory, one page in this many is written once a frame to find whether writing it faults.
constexpr std::size_t probed_page_step = 16;

std::atomic<bool> warming{false};

// The sanitizers' allocators map each large block afresh and hold freed ones back, so memory touched ahead is never
// reused: it would cost a thread and the block's pages every few frames.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizers_allocate = true;
#else
constexpr bool sanitizers_allocate = false;
#endif

std::size_t page_size() { return std::size_t(sysconf(_SC_PAGESIZE)); }

// Whether every page of the block is in memory.
bool resident(const void* block, std::size_t bytes) {
    const std::size_t page = page_size();
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) / page * page;
    if (end <= start) return true;
    std::vector<unsigned char> pages((end - start) / page);
    if (mincore(reinterpret_cast<void*>(start), end - start, pages.data()) != 0) return true;
    for (const unsigned char flags : pages)
        if ((flags & 1) == 0) return false;
    return true;
}

// The page faults the calling thread has taken so far.
long page_faults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Whether writing the block, whose pages are in memory, takes no page fault, as written to one page in every
// probed_page_step. A page in memory still faults when first written after a fork, whose child shared it (GIO forks
// to start a session bus where none runs, at the program's start and when the first file dialog opens), or when it
// was only read since the heap took it from the system, which maps the zero page.
bool writable(void* block, std::size_t bytes) {
    volatile unsigned char* const written = static_cast<unsigned char*>(block);
    const std::size_t step = probed_page_step * page_size();
    const long before = page_faults();
    for (std::size_t at = 0; at < bytes; at += step) written[at] = 0;
    return page_faults() == before;
}

// On its own thread: the block's pages written once each, then the block freed into the main heap it came from.
void warm_and_free(void* block) {
    pthread_setname_np(pthread_self(), "vorlatine-warm");
    std::this_thread::sleep_for(warm_pause);
    volatile unsigned char* const bytes = static_cast<unsigned char*>(block);
    const std::size_t page = page_size();
    for (std::size_t at = 0; at < warm_bytes; at += page) bytes[at] = 0;
    std::free(block);
    warming.store(false, std::memory_order_release);
}

}  // namespace

void keep_freed_memory_for_reuse() {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(mmap_threshold));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(trim_threshold));
}

bool keep_memory_warm_for_next_edit() {
    if (sanitizers_allocate) return false;
    if (warming.load(std::memory_order_acquire)) return false;
    // Taken by the main thread, so that it comes from the main thread's heap; freed at once while it is warm.
    void* block = std::malloc(warm_bytes);
    if (block == nullptr) return false;
    if (resident(block, warm_bytes) && writable(block, warm_bytes)) {
        std::free(block);
        return true;
    }
    warming.store(true, std::memory_order_relaxed);
    try {
        std::thread(warm_and_free, block).detach();
    } catch (const std::system_error&) {
        // No thread now: the next edit writes fresh pages, and a later frame tries again.
        std::free(block);
        warming.store(false, std::memory_order_relaxed);
    }
    return false;
}

}  // namespace vorlatine
