#pragma once
// Which parts of a cell the painting tools write; also the match criterion of
// the fills.

namespace vorlatine {

struct Writes {
    bool glyph = true;
    bool color = true;  // the glyph colour
    bool background = true;
    bool operator==(const Writes&) const = default;
};

}  // namespace vorlatine
