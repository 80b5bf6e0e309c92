#pragma once
// The least a reader of project text does: every line found with memchr and
// every run of digits converted with from_chars; the baseline of the loads.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vorlatine::bench {

inline void scan_lines_and_numbers(std::string_view text) {
    std::uint64_t sum = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* line_end = lf ? static_cast<const char*>(lf) : end;
        while (p < line_end) {
            if (*p >= '0' && *p <= '9') {
                std::uint32_t value = 0;
                p = std::from_chars(p, line_end, value).ptr;
                sum += value;
            } else {
                ++p;
            }
        }
        p = line_end + 1;
    }
    benchmark::DoNotOptimize(sum);
}

}  // namespace vorlatine::bench
