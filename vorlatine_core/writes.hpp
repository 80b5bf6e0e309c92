#pragma once
// Which parts of a cell the painting tools write; also the match criterion of
// the fills.
#include <cstdint>

namespace vorlatine {

struct Writes {
    bool glyph = true;
    bool color = true;  // the glyph colour
    bool background = true;
    bool operator==(const Writes&) const = default;
};

// One of the three Writes toggles.
enum class WritesPart : std::uint8_t { Glyph, Color, Background };

}  // namespace vorlatine
