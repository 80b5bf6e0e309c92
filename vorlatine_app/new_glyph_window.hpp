#pragma once
// The New glyph window's state: open or closed, the character typed and the
// last refusal of the font.
#include <optional>
#include <string>

namespace vorlatine {

struct NewGlyphWindow {
    std::string character;
    std::optional<std::string> error;
    bool open = false;
};

}  // namespace vorlatine
