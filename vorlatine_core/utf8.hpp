#pragma once
// UTF-8 encoding of single characters (Unicode scalar values).
#include <optional>
#include <string>
#include <string_view>

namespace vorlatine {

void append_utf8(std::string& out, char32_t c);
std::string utf8(char32_t c);

// True for a Unicode scalar value (not a surrogate, at most U+10FFFF).
constexpr bool is_scalar_value(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Decodes the character at bytes[pos] and moves pos past it; an ill-formed
// sequence gives none and moves pos by one byte. pos must be below the size.
std::optional<char32_t> decode_utf8_char(std::string_view bytes, std::size_t& pos);

// The bytes with every ill-formed byte replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

}  // namespace vorlatine
