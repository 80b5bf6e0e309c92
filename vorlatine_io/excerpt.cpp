#include "vorlatine_io/excerpt.hpp"

namespace vorlatine {

namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string excerpt(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return std::string(text);
    // A UTF-8 character has at most three continuation bytes; text that is no
    // UTF-8 there is cut at the limit itself.
    std::size_t cut = max_bytes;
    for (int back = 0; back < 3 && cut > 0 && is_continuation_byte(text[cut]); ++back) --cut;
    if (is_continuation_byte(text[cut])) cut = max_bytes;
    return std::string(text.substr(0, cut)) + "\u2026";
}

}  // namespace vorlatine
