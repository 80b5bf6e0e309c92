// Memory an edit frees is handed back warm to the next edit that asks for as much, and memory an edit keeps, or
// memory that faults when written although it is in memory, is made warm again for the next: writing it takes no
// page faults.

#include "vorlatine_app/platform/heap_reuse.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "vorlatine_core/document.hpp"
#include "vorlatine_core/op.hpp"

namespace vorlatine {
namespace {

constexpr std::size_t page_bytes = 4096;
constexpr std::size_t largest_cel_cells = std::size_t{max_canvas_size} * max_canvas_size;

// Page faults of the calling thread so far: each is a page the system handed it fresh.
long page_faults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The pages of the block that are in memory, which a block the heap never touched (or gave back) has none of. Its
// faults cannot tell: a page in memory faults too when written first after a fork, whose child shared it.
long pages_in_memory(const std::byte* block, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(block) / page_bytes * page_bytes;
    const auto end = reinterpret_cast<std::uintptr_t>(block + bytes);
    std::vector<unsigned char> pages((end - start + page_bytes - 1) / page_bytes);
    if (mincore(reinterpret_cast<void*>(start), end - start, pages.data()) != 0) return -1;
    long in = 0;
    for (const unsigned char flags : pages) in += flags & 1;
    return in;
}

// The page faults of writing every page of the block.
long faults_writing(std::byte* block, std::size_t bytes) {
    volatile std::byte* const written = block;
    const long before = page_faults();
    for (std::size_t i = 0; i < bytes; i += page_bytes) written[i] = std::byte{1};
    return page_faults() - before;
}

// The page faults of writing every page of a block of `bytes` from the heap, which is freed after.
long faults_writing_block(std::size_t bytes) {
    const auto block = std::make_unique_for_overwrite<std::byte[]>(bytes);
    return faults_writing(block.get(), bytes);
}

struct Block {
    const char* name;
    std::size_t bytes;
};

class HeapReuse : public ::testing::TestWithParam<Block> {};

TEST_P(HeapReuse, AFreedBlockComesBackWarmToTheNextBlockOfItsSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators hold freed memory back on purpose";
#endif
    keep_freed_memory_for_reuse();
    const std::size_t bytes = GetParam().bytes;
    faults_writing_block(bytes);
    EXPECT_LT(faults_writing_block(bytes), long(bytes / page_bytes / 10)) << GetParam().name;
}

// The largest blocks of whole-canvas edits: a cel's cells, the change list of every cell, the flood fill's marks.
INSTANTIATE_TEST_SUITE_P(LargestBlocks, HeapReuse,
                         ::testing::Values(Block{"CelCells", largest_cel_cells * sizeof(Cell)},
                                           Block{"ChangeListOfEveryCell", largest_cel_cells * sizeof(CellChange)},
                                           Block{"MarkPerCell", largest_cel_cells}),
                         [](const ::testing::TestParamInfo<Block>& info) { return std::string(info.param.name); });

// Whether `done` comes to hold within a few seconds, asked again every few milliseconds.
bool eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The largest edit's blocks at once: a change list of every cell and a mark per cell.
constexpr std::size_t edit_bytes = largest_cel_cells * (sizeof(CellChange) + 1);
constexpr long edit_pages = long(edit_bytes / page_bytes);

using Kept = std::vector<std::unique_ptr<std::byte[]>>;

// Edits that keep what they take, as the history does, until one has found no memory left that the heap had touched
// before, whatever the tests before this one left in it.
Kept edits_until_the_heap_has_no_touched_memory() {
    Kept kept;
    for (long in_memory = edit_pages; in_memory > edit_pages / 2;) {
        if (kept.size() == 32) {
            ADD_FAILURE() << "the heap never ran out of touched memory";
            break;
        }
        kept.push_back(std::make_unique_for_overwrite<std::byte[]>(edit_bytes));
        in_memory = pages_in_memory(kept.back().get(), edit_bytes);
        if (in_memory < 0) {
            ADD_FAILURE() << "mincore failed";
            break;
        }
        faults_writing(kept.back().get(), edit_bytes);
    }
    return kept;
}

TEST(HeapWarmth, MemoryAnEditKeptIsWarmAgainForTheNextEdit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators hold freed memory back on purpose";
#endif
    keep_freed_memory_for_reuse();
    const Kept kept = edits_until_the_heap_has_no_touched_memory();
    ASSERT_TRUE(eventually(keep_memory_warm_for_next_edit));
    EXPECT_LT(faults_writing_block(edit_bytes), edit_pages / 10);
}

// What leaves the memory of the next edit in memory and yet faulting when written; returns the blocks that must stay
// taken until that edit.
struct Faulting {
    const char* name;
    Kept (*leave)();
};

void PrintTo(const Faulting& faulting, std::ostream* out) { *out << faulting.name; }

class HeapWarmthOfPagesInMemory : public ::testing::TestWithParam<Faulting> {};

TEST_P(HeapWarmthOfPagesInMemory, PagesThatFaultWhenWrittenAreWarmAgainForTheNextEdit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators hold freed memory back on purpose";
#endif
    keep_freed_memory_for_reuse();
    const Kept kept = GetParam().leave();
    ASSERT_TRUE(eventually(keep_memory_warm_for_next_edit));
    EXPECT_LT(faults_writing_block(edit_bytes), edit_pages / 10);
}

// Warm memory, then a child forked and gone: each page the two shared faults when the parent writes it next.
Kept shared_with_a_forked_child() {
    EXPECT_TRUE(eventually(keep_memory_warm_for_next_edit));
    const pid_t child = fork();
    if (child == 0) _exit(0);
    EXPECT_GT(child, 0) << "fork failed";
    if (child > 0) waitpid(child, nullptr, 0);
    return {};
}

// A block of pages the heap had never touched, read and freed: reading maps the zero page, which faults when written.
Kept only_read_since_the_heap_took_them() {
    Kept kept = edits_until_the_heap_has_no_touched_memory();
    const auto read = std::make_unique_for_overwrite<std::byte[]>(edit_bytes);
    const volatile std::byte* const bytes = read.get();
    for (std::size_t i = 0; i < edit_bytes; i += page_bytes) (void)bytes[i];
    return kept;
}

INSTANTIATE_TEST_SUITE_P(Cases, HeapWarmthOfPagesInMemory,
                         ::testing::Values(Faulting{"SharedWithAForkedChild", shared_with_a_forked_child},
                                           Faulting{"OnlyReadSinceTheHeapTookThem",
                                                    only_read_since_the_heap_took_them}),
                         [](const ::testing::TestParamInfo<Faulting>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlatine
