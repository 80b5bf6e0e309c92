#pragma once
// One glyph of the outline-font import: part walk, outline, raster box,
// coverage and placement in the cell, each limit tested before its work.
#include <cstdint>
#include <expected>
#include <optional>

#include "vorlatine_io/import_font.hpp"
#include "vorlatine_io/import_font/outline_face.hpp"
#include "vorlatine_io/import_font/parts.hpp"
#include "vorlatine_io/import_font/sfnt.hpp"

namespace vorlatine {

// What the job's parse of the font offers the glyphs it converts.
struct GlyphSources {
    const FontMetrics& metrics;
    std::optional<GlyfTables> glyf;  // TrueType outlines only
    const OutlineFace& face;
};

// Draws the glyph into a new bitmap, inserts it into the conversion's font
// and charges the budgets; gives the glyph's work amount.
std::expected<std::uint64_t, FontImportError> convert_glyph(FontConversion& conversion, const GlyphSources& sources,
                                                            CharacterGlyph pair, const FontImportSettings& settings);

// v without its fraction; NaN gives 0 and values out of range the nearest end,
// so that forged metrics (a units-per-em of 0) never reach undefined behaviour.
std::int32_t saturate_to_int(float v);

}  // namespace vorlatine
