#pragma once
// The cel sections of project text, which are almost all of a large project's
// text: the exact length of them all, and their writing into memory of that
// length or through a sink in pieces.
#include <cstddef>
#include <expected>
#include <span>

#include "vorlatine_core/document.hpp"
#include "vorlatine_io/io_error.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {

// The bytes of every "cel l f" line and its rows.
std::size_t cels_text_length(const Document& document);
// Writes every cel section, frame by frame and in each frame layer by layer, at
// out, which has room for cels_text_length + cels_spill_bytes bytes; returns the
// end. A cell is written in whole words, so the bytes just past the end may be
// written over too.
char* put_cels(char* out, const Document& document);
inline constexpr std::size_t cels_spill_bytes = 7;
// The most bytes a "cel l f" line takes, and so the least room a piece needs.
inline constexpr std::size_t cel_line_bound = 46;

// Writes every cel section as put_cels does into `buffer`, after the `held` bytes of text it holds already (no
// more than a piece), and hands the text to the sink each time the room left is short of the next row (or, in a
// row longer than the buffer, of the next cell), and the rest at the end. Each piece fills at most buffer.size() -
// cels_spill_bytes bytes, which has to be at least cel_line_bound; the bytes past it take put_cell's spill. The
// sink's first error stops the writing and is returned.
std::expected<void, IoError> put_cels_in_pieces(const Document& document, std::span<char> buffer, std::size_t held,
                                                const TextSink& sink);

}  // namespace vorlatine
