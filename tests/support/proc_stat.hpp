#pragma once
// The processor time of a process or of one of its threads, as its stat file under /proc tells it.
#include <filesystem>
#include <optional>
#include <string>

namespace vorlatine::testing {

struct StatTime {
    std::string name;    // the command name, which may hold spaces
    double seconds = 0;  // user plus system time
};

// `stat_file`: /proc/PID/stat or /proc/PID/task/TID/stat. None once the process or thread has gone.
std::optional<StatTime> read_stat_time(const std::filesystem::path& stat_file);

}  // namespace vorlatine::testing
