#pragma once
// What a running process has used, read from /proc: its processor time, all its threads together and each thread
// of those that run now, its main thread's page faults, and its peak resident memory.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "support/proc_stat.hpp"

namespace vorlatine::bench {

struct CpuUse {
    // User plus system time of every thread the process has had.
    double seconds = 0;
    // By thread id.
    std::map<pid_t, testing::StatTime> threads;
};

// None once the process has gone.
std::optional<CpuUse> cpu_use(pid_t pid);

// The user plus system time of every thread the process has had, to the nanosecond rather than the clock tick of
// its stat files: for spans of a few frames. None once the process has gone.
std::optional<double> cpu_seconds(pid_t pid);

// Each thread's time from `before` to `after`, busiest first, as "name 12 ms" joined by commas; threads that used
// less than a clock tick are left out, and those that ended within the span are counted together.
std::string thread_breakdown(const CpuUse& before, const CpuUse& after);

// The page faults the process's main thread has taken that needed no read from disk (minflt); none once the process
// has gone.
std::optional<std::uint64_t> main_thread_page_faults(pid_t pid);

// VmHWM in bytes; none once the process has gone.
std::optional<std::uint64_t> peak_resident_bytes(pid_t pid);

}  // namespace vorlatine::bench
