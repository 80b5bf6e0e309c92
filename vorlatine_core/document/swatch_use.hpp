#pragma once
// How many cells use a palette entry, as the shared-swatch edit reports it.
#include <cstdint>

#include "vorlatine_core/document.hpp"

namespace vorlatine {

// Cells of every cel whose background is the entry or, failing that, whose glyph has it as colour. Cels that
// share their cells are read once.
std::uint64_t swatch_use_count(const Document& document, ColorId entry);

}  // namespace vorlatine
