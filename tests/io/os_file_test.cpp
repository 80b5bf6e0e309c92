#include "vorlatine_io/os_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlatine {
namespace {

// Only whole pages inside the bytes go: every byte outside them keeps its value, and the count returned ends where
// the last page handed back ends.
TEST(DiscardPages, GivesBackOnlyThePagesWhollyInsideTheBytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    struct Case {
        std::size_t offset;  // of the bytes from a page start
        std::size_t size;
        std::size_t pages;  // handed back
    };
    const Case cases[] = {
        {0, 3 * page, 3}, {1, 3 * page, 2}, {100, 2 * page + 50, 1}, {1, page, 0}, {10, 20, 0}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<char> memory(6 * page, 'x');
        char* aligned = memory.data() + (page - reinterpret_cast<std::uintptr_t>(memory.data()) % page);
        char* bytes = aligned + c.offset;
        const std::size_t kept_before = c.offset == 0 ? 0 : page - c.offset;
        const std::size_t counted = discard_pages(bytes, c.size);
        EXPECT_EQ(counted, c.pages == 0 ? 0 : kept_before + c.pages * page) << c.offset << " " << c.size;
        std::size_t zeros = 0;
        for (std::size_t i = 0; i < memory.size(); ++i) {
            const char* at = memory.data() + i;
            const bool given_back = c.pages > 0 && at >= bytes + kept_before && at < bytes + counted;
            if (given_back) {
                zeros += *at == 0;
            } else {
                ASSERT_EQ(*at, 'x') << c.offset << " " << c.size << " at " << i;
            }
        }
        EXPECT_EQ(zeros, c.pages * page) << c.offset << " " << c.size;
    }
}

}  // namespace
}  // namespace vorlatine
