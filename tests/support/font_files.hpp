#pragma once
// Small fonts made in a test: a cell size and the characters they map, and files of an exact size.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "vorlatine_core/font.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine::testing {

// A font of that cell size with one glyph per character of `characters` (UTF-8), each with its top-left
// pixel set.
inline Shared<Font> font_with(std::uint32_t width, std::uint32_t height, std::string_view characters) {
    auto font = *Font::create(width, height);
    for (std::size_t at = 0; at < characters.size();) {
        const char32_t c = *decode_utf8_char(characters, at);
        Bitmap bitmap(std::size_t{width} * height, 0);
        bitmap[0] = 1;
        EXPECT_TRUE(Font::insert_glyph_fresh_id(font, c, std::move(bitmap)));
    }
    return font;
}

// A file of exactly `size` bytes that starts with `head` and is zero after it (sparse, so quick to make).
inline void write_sized_file(const std::filesystem::path& path, std::uint64_t size, std::string_view head = {}) {
    {
        std::ofstream out(path, std::ios::binary);
        out.write(head.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(head.size(), size)));
    }
    std::filesystem::resize_file(path, size);
}

// Whether the slot holds that very font (not an equal copy).
inline bool same_font(const std::optional<Shared<Font>>& slot, const Shared<Font>& font) {
    return slot && slot->same(font);
}

inline constexpr const char* dejavu_sans_mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

}  // namespace vorlatine::testing
