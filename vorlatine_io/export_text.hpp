#pragma once
// One frame as plain UTF-8 text: each cell becomes the character of its glyph.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "vorlatine_core/document.hpp"

namespace vorlatine {

struct TextExport {
    std::string text;
    std::uint64_t unmapped = 0;  // cells written as '?': their glyph has no usable character
};

// Rows without trailing spaces, no empty rows at the end, each row ended by
// one LF; none when the frame does not exist.
std::optional<TextExport> export_text(const Document& document, std::size_t frame);

}  // namespace vorlatine
