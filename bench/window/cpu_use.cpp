/*
 * Reads a process's processor time, page faults and peak memory from /proc and from its processor
 * clock. A caller takes one snapshot before a span and one after, and the breakdown subtracts them
 * thread by thread. Nothing is kept between calls, and a process whose entries cannot be read
 * gives an empty optional.
 */
#include "cpu_use.hpp"

#include <fmt/format.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace vorlatine::bench {

std::optional<CpuUse> cpu_use(pid_t pid) {
    const std::filesystem::path process = "/proc/" + std::to_string(pid);
    const std::optional<testing::StatTime> whole = testing::read_stat_time(process / "stat");
    if (!whole) return std::nullopt;
    CpuUse use{whole->seconds, {}};
    std::error_code error;
    // With the error code, a task folder that cannot be opened gives an empty walk: the process's
    // time is returned with no threads. A thread that ends before its stat is read is left out in
    // the same way.
    for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
        if (const auto thread = testing::read_stat_time(task.path() / "stat"))
            use.threads[pid_t(std::stol(task.path().filename().string()))] = *thread;
    }
    return use;
}

std::optional<double> cpu_seconds(pid_t pid) {
    clockid_t clock{};
    timespec time{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &time) != 0) return std::nullopt;
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

std::string thread_breakdown(const CpuUse& before, const CpuUse& after) {
    // Times are whole clock ticks; half of one tells one tick from none whatever the rounding of the differences.
    const double half_tick = 0.5 / double(sysconf(_SC_CLK_TCK));
    std::vector<testing::StatTime> used;
    for (const auto& [id, thread] : after.threads) {
        const auto earlier = before.threads.find(id);
        // A thread missing from the first snapshot began within the span, so its whole time
        // counts.
        const double seconds = thread.seconds - (earlier != before.threads.end() ? earlier->second.seconds : 0.0);
        if (seconds > half_tick) used.push_back({thread.name, seconds});
    }
    // Threads that ended within the span are counted in the process's time only.
    double listed = 0;
    for (const testing::StatTime& thread : used) listed += thread.seconds;
    // With 0.50 s for the process and 0.42 s listed, 0.08 s is left and shows as "(ended threads)
    // 80 ms".
    const double ended = after.seconds - before.seconds - listed;
    if (ended > half_tick) used.push_back({"(ended threads)", ended});
    std::ranges::sort(used,
                      [](const testing::StatTime& a, const testing::StatTime& b) { return a.seconds > b.seconds; });
    std::string text;
    for (const testing::StatTime& thread : used)
        text += fmt::format("{}{} {:.0f} ms", text.empty() ? "" : ", ", thread.name, thread.seconds * 1e3);
    return text.empty() ? "none" : text;
}

std::optional<std::uint64_t> main_thread_page_faults(pid_t pid) {
    const std::string id = std::to_string(pid);
    std::ifstream in("/proc/" + id + "/task/" + id + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The name sits in parentheses and may hold spaces; after it come state, ppid, pgrp, session, tty_nr, tpgid,
    // flags and minflt.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string skipped;
    for (int field = 0; field < 7; ++field) fields >> skipped;
    std::uint64_t faults = 0;
    if (!(fields >> faults)) return std::nullopt;
    return faults;
}

std::optional<std::uint64_t> peak_resident_bytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The number is in kB, and stoull skips the blanks before it and stops at the unit:
        // "VmHWM: 2048 kB" gives 2097152.
        if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    }
    return std::nullopt;
}

}  // namespace vorlatine::bench
