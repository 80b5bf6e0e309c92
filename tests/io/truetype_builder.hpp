#pragma once
// Builds small TrueType files in memory, table by table, for the outline-font
// import tests: glyphs of straight or quadratic contours, composites, and any
// character-map subtables.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorlatine::testing {

using Bytes = std::vector<std::uint8_t>;

struct TtPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool on_curve = true;
};
using TtContour = std::vector<TtPoint>;

struct TtComponent {
    std::uint16_t glyph = 0;
    std::int16_t dx = 0;
    std::int16_t dy = 0;
    bool point_matched = false;  // arguments are point numbers (one byte each), not offsets
};

struct TtBox {
    std::int16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

// glyf data of a simple glyph; the header box is the points' own unless forged.
Bytes simple_glyph(const std::vector<TtContour>& contours, std::optional<TtBox> header_box = std::nullopt);
// glyf data of a composite glyph.
Bytes composite_glyph(const std::vector<TtComponent>& components);
// A counter-clockwise rectangle contour (font units, y up).
TtContour rectangle(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1);
// One contour of n on-curve points inside a 50 x 50 unit square (a zigzag: only its size matters).
TtContour polygon(int points);

struct TtGlyph {
    Bytes data;  // empty: a glyph without outline
    std::uint16_t advance = 500;
};

struct TtCmapSubtable {
    std::uint16_t platform = 3;
    std::uint16_t encoding = 1;
    Bytes data;
};

// Format 4 with one segment per code point (all at most 0xFFFF).
Bytes cmap_format4(const std::map<std::uint32_t, std::uint16_t>& mapping);
struct TtGroup {
    std::uint32_t first = 0, last = 0, glyph = 0;
};
// Format 12 (glyphs counted up through each group) or 13 (one glyph per group).
Bytes cmap_groups(std::uint16_t format, const std::vector<TtGroup>& groups);
Bytes cmap_format0(const std::map<std::uint8_t, std::uint8_t>& mapping);

struct TtOs2 {
    std::uint16_t version = 4;
    bool use_typo_metrics = false;
    std::int16_t typo_ascender = 0;
    std::int16_t typo_descender = 0;
    std::uint16_t win_ascent = 0;
    std::uint16_t win_descent = 0;
};

struct TrueTypeFont {
    std::uint16_t units_per_em = 1000;
    std::int16_t ascender = 800;
    std::int16_t descender = -200;
    std::vector<TtGlyph> glyphs = {TtGlyph{}};  // glyph 0, the missing glyph, has no outline
    std::vector<TtCmapSubtable> cmap;
    std::optional<TtOs2> os2;

    // Adds a glyph and gives its index.
    std::uint16_t add_glyph(Bytes data, std::uint16_t advance = 500);
    // A Windows Unicode BMP format 4 subtable of the mapping.
    void map(const std::map<std::uint32_t, std::uint16_t>& mapping);
    Bytes build() const;
};

}  // namespace vorlatine::testing
