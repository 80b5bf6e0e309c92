#pragma once
// A benchmark's view of the memory its process holds: the cells' bytes a document keeps, and the most memory
// resident since a reset, as Linux counts it in /proc/self.
#include <cstdint>
#include <fstream>
#include <set>
#include <string>

#include "vorlatine_core/document.hpp"

namespace vorlatine::bench {

// The document's cell storage, each cell vector counted once however many cels share it.
inline std::uint64_t cells_bytes(const Document& document) {
    std::set<const Cell*> counted;
    std::uint64_t bytes = 0;
    for (const Grid& cel : document.cels)
        if (counted.insert(cel.cells->data()).second) bytes += cel.cells->size() * sizeof(Cell);
    return bytes;
}

// The line "VmHWM:" of /proc/self/status (the most resident memory since the start or the last reset), in bytes.
inline std::uint64_t peak_resident_bytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// From here on the peak counts from the memory resident now.
inline void reset_peak_resident() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace vorlatine::bench
