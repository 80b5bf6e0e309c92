#pragma once
// A bounded part of text from outside the program (a token, a line, a name, a
// path) for a message, so that no file can make a message as long as itself.
#include <cstddef>
#include <string>
#include <string_view>

namespace vorlatine {

// Bytes of a token, a line or a name that a message quotes.
inline constexpr std::size_t max_quoted_bytes = 64;
// Bytes of a path that a message quotes: room for any usual path, and still a
// few rows of a dialog at most.
inline constexpr std::size_t max_quoted_path_bytes = 512;

// The text itself when it has at most max_bytes bytes; else its start, cut on
// a character boundary at or before max_bytes, followed by "…".
std::string excerpt(std::string_view text, std::size_t max_bytes = max_quoted_bytes);

}  // namespace vorlatine
