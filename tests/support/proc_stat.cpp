#include "support/proc_stat.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vorlatine::testing {

std::optional<StatTime> read_stat_time(const std::filesystem::path& stat_file) {
    std::ifstream in(stat_file);
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The name sits in parentheses and may hold spaces; the fields after it are plain numbers.
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    // After the name: state, then ten fields before utime and stime, in clock ticks.
    std::istringstream fields(line.substr(close + 1));
    std::string skipped;
    for (int field = 0; field < 11; ++field) fields >> skipped;
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (!(fields >> user >> system)) return std::nullopt;
    return StatTime{line.substr(open + 1, close - open - 1), double(user + system) / double(sysconf(_SC_CLK_TCK))};
}

}  // namespace vorlatine::testing
