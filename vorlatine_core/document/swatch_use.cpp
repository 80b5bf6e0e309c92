#include "vorlatine_core/document/swatch_use.hpp"

#include <unordered_map>
#include <vector>

namespace vorlatine {

std::uint64_t swatch_use_count(const Document& document, ColorId entry) {
    // Keyed by the cells' storage: frames copied from one another share it until edited.
    std::unordered_map<const std::vector<Cell>*, std::uint64_t> counted;
    std::uint64_t total = 0;
    for (const Grid& cel : document.cels) {
        const std::vector<Cell>* cells = &*cel.cells;
        auto [at, fresh] = counted.try_emplace(cells, 0);
        if (fresh) {
            std::uint64_t n = 0;
            for (const Cell& cell : *cells) {
                n += (cell.background == entry) || (cell.glyph && cell.glyph->color == entry);
            }
            at->second = n;
        }
        total += at->second;
    }
    return total;
}

}  // namespace vorlatine
