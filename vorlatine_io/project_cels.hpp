#pragma once
// The cel sections of project text, which are almost all of a large project's
// text: the exact length of them all, and their writing into memory of that
// length.
#include <cstddef>

#include "vorlatine_core/document.hpp"

namespace vorlatine {

// The bytes of every "cel l f" line and its rows.
std::size_t cels_text_length(const Document& document);
// Writes every cel section, frame by frame and in each frame layer by layer, at
// out, which has room for cels_text_length + cels_spill_bytes bytes; returns the
// end. A cell is written in whole words, so the bytes just past the end may be
// written over too.
char* put_cels(char* out, const Document& document);
inline constexpr std::size_t cels_spill_bytes = 7;

}  // namespace vorlatine
