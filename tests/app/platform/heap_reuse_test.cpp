// Memory an edit frees is handed back warm to the next edit that asks for as much: writing it takes no fresh pages.

#include "vorlatine_app/platform/heap_reuse.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <memory>
#include <string>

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

// The page faults of writing every page of a block of `bytes` from the heap, which is freed after.
long faults_writing_block(std::size_t bytes) {
    const auto block = std::make_unique_for_overwrite<std::byte[]>(bytes);
    volatile std::byte* const written = block.get();
    const long before = page_faults();
    for (std::size_t i = 0; i < bytes; i += page_bytes) written[i] = std::byte{1};
    return page_faults() - before;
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

}  // namespace
}  // namespace vorlatine
