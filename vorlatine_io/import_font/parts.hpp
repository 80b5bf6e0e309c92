#pragma once
// The part walk over TrueType glyphs: how many outline parts (points and
// components) outlining a glyph will visit, counted before it is outlined.
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "vorlatine_io/import_font/sfnt.hpp"

namespace vorlatine {

inline constexpr std::uint64_t max_glyph_parts = 32768;  // per glyph
inline constexpr std::uint32_t max_part_depth = 32;      // component nesting counted

struct GlyfTables {
    ByteSpan loca;
    std::int16_t loca_format = 0;  // 0: u16 offsets halved, 1: u32 offsets
    ByteSpan glyf;
};

// The glyph's bytes in glyf; nothing for glyph 65535, a glyph beyond the loca
// entries, an offset outside either table, or an empty glyph.
std::optional<ByteSpan> loca_glyph_range(const GlyfTables& tables, std::uint16_t glyph);

struct PartCount {
    std::uint64_t parts = 0;
    bool stop = false;  // the walk met data it cannot go past
    bool operator==(const PartCount&) const = default;
};

// Counts of components already walked, by (glyph index, depth); one per top-level glyph.
using PartMemo = std::map<std::pair<std::uint16_t, std::uint32_t>, PartCount>;

// The parts of one glyph's data at a nesting depth: 1 for an empty glyph, the
// points + 1 for a simple one, and for a composite 1 plus, per component, 1 and
// the component's own count. Shared components count every time they are used.
PartCount count_composite_parts(const GlyfTables& tables, ByteSpan glyph, std::uint32_t depth, PartMemo& memo);

}  // namespace vorlatine
