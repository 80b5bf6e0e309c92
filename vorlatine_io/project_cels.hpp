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
// out, which has room for cels_text_length bytes; returns the end.
char* put_cels(char* out, const Document& document);

}  // namespace vorlatine
