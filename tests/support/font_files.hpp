#pragma once
// Small fonts made in a test: a cell size and the characters they map, and files of an exact size; the outline
// fonts of the system that tests read.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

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

// An outline font file of a Debian package. `scripts/deps test` installs the packages, so a test that needs one
// fails without it, naming the package, rather than passing over what it checks.
struct PackagedFont {
    const char* path;
    const char* package;
};

inline constexpr PackagedFont dejavu_sans_mono{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                                               "fonts-dejavu-core"};
inline constexpr PackagedFont nimbus_mono{"/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf",
                                          "fonts-urw-base35"};

// Asserted before the font is read: success when its file is there, else a failure naming what to install.
inline ::testing::AssertionResult installed(const PackagedFont& font) {
    std::error_code error;
    if (std::filesystem::is_regular_file(font.path, error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << font.path << " is missing: install the Debian package " << font.package
                                         << " (scripts/deps test does)";
}

// The font file's bytes; none, after a failure that names the package, when it is missing.
inline std::vector<std::uint8_t> packaged_font_bytes(const PackagedFont& font) {
    EXPECT_TRUE(installed(font));
    std::ifstream in(font.path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vorlatine::testing
