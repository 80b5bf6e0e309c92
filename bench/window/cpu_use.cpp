#include "cpu_use.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace vorlatine::bench {

namespace {

// The name and utime + stime of a stat file; the name sits in parentheses and may hold spaces.
std::optional<ThreadTime> read_stat(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    // After the name: state, then ten fields before utime and stime.
    std::istringstream fields(line.substr(close + 1));
    std::string skipped;
    for (int field = 0; field < 11; ++field) fields >> skipped;
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (!(fields >> user >> system)) return std::nullopt;
    return ThreadTime{line.substr(open + 1, close - open - 1), double(user + system) / double(sysconf(_SC_CLK_TCK))};
}

}  // namespace

std::optional<CpuUse> cpu_use(pid_t pid) {
    const std::filesystem::path process = "/proc/" + std::to_string(pid);
    const std::optional<ThreadTime> whole = read_stat(process / "stat");
    if (!whole) return std::nullopt;
    CpuUse use{whole->seconds, {}};
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
        if (const auto thread = read_stat(task.path() / "stat"))
            use.threads[pid_t(std::stol(task.path().filename().string()))] = *thread;
    }
    return use;
}

std::string thread_breakdown(const CpuUse& before, const CpuUse& after) {
    // Times are whole clock ticks; half of one tells one tick from none whatever the rounding of the differences.
    const double half_tick = 0.5 / double(sysconf(_SC_CLK_TCK));
    std::vector<ThreadTime> used;
    for (const auto& [id, thread] : after.threads) {
        const auto earlier = before.threads.find(id);
        const double seconds = thread.seconds - (earlier != before.threads.end() ? earlier->second.seconds : 0.0);
        if (seconds > half_tick) used.push_back({thread.name, seconds});
    }
    // Threads that ended within the span are counted in the process's time only.
    double listed = 0;
    for (const ThreadTime& thread : used) listed += thread.seconds;
    const double ended = after.seconds - before.seconds - listed;
    if (ended > half_tick) used.push_back({"(ended threads)", ended});
    std::ranges::sort(used, [](const ThreadTime& a, const ThreadTime& b) { return a.seconds > b.seconds; });
    std::string text;
    for (const ThreadTime& thread : used)
        text += fmt::format("{}{} {:.0f} ms", text.empty() ? "" : ", ", thread.name, thread.seconds * 1e3);
    return text.empty() ? "none" : text;
}

std::optional<std::uint64_t> peak_resident_bytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    }
    return std::nullopt;
}

}  // namespace vorlatine::bench
