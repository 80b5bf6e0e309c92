/*
 * Encodes code points as UTF-8 and checks or repairs byte strings. One decoder judges what is well
 * formed; validation and repair both loop over it, and end because it moves the position forward
 * even when it fails.
 */
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

// Expects a scalar value, as nothing here checks c. For example, U+00E9 takes two bytes: 0xC0 | 3
// is C3 and 0x80 | 0x29 is A9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8(char32_t c) {
    std::string s;
    append_utf8(s, c);
    return s;
}

std::optional<char32_t> decode_utf8_char(std::string_view bytes, std::size_t& pos) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + pos;
    const std::size_t left = bytes.size() - pos;
    const unsigned char lead = *p;
    std::size_t length = 1;
    char32_t value = lead;
    // Least value that needs this length; C0 80 decodes to 0, below 0x80, and so is refused as
    // overlong.
    char32_t smallest = 0;
    if (lead < 0x80) {
        pos += 1;
        return value;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        pos += 1;
        return std::nullopt;
    }
    // Must precede the loop, which would otherwise read past the end.
    if (left < length) {
        pos += 1;
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            // Skips only the lead, since the byte that broke the sequence may start a character:
            // in C3 41, the 41 still decodes as "A".
            pos += 1;
            return std::nullopt;
        }
        value = value << 6 | (p[i] & 0x3F);
    }
    if (value < smallest || !is_scalar_value(value)) {
        pos += 1;
        return std::nullopt;
    }
    pos += length;
    return value;
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();)
        if (!decode_utf8_char(bytes, pos)) return false;
    return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
    std::string out;
    // Only a starting size: each bad byte grows to the three bytes of U+FFFD, so a cut-off E2 82
    // becomes six.
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t start = pos;
        if (decode_utf8_char(bytes, pos))
            out.append(bytes.substr(start, pos - start));
        else
            append_utf8(out, 0xFFFD);
    }
    return out;
}

}  // namespace vorlatine
