#pragma once
// The character maps of a font that the outline-font import reads: Unicode
// subtables taken in table order, the first that maps a code point deciding.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "vorlatine_io/import_font/sfnt.hpp"

namespace vorlatine {

// One subtable of a cmap seen as a list of code point ranges, ascending in a
// well-formed table, each mapping its code points to glyphs.
class CmapSubtable {
public:
    struct Range {
        std::uint32_t first = 0;
        std::uint32_t last = 0;  // inclusive
    };

    // Subtable data runs from its offset to the end of the cmap: length fields
    // are often wrong in real fonts and bounds come from the table itself.
    CmapSubtable(std::uint16_t format, ByteSpan data);

    std::size_t range_count() const { return range_count_; }
    Range range(std::size_t index) const;
    // The first range whose last code point is at or above c, found by binary
    // search; range_count() when there is none.
    std::size_t first_range_reaching(std::uint32_t c) const;
    // The glyph that range `index` gives c (which lies inside it), or nothing
    // when the subtable has no mapping for c after all.
    std::optional<std::uint32_t> glyph(std::size_t index, std::uint32_t c) const;

private:
    std::uint16_t format_ = 0;
    ByteSpan data_;
    std::size_t range_count_ = 0;
};

// A code point and the glyph index that the deciding subtable gives it (0: the
// font maps it to its missing glyph).
struct CmapMapping {
    std::uint32_t code_point = 0;
    std::uint32_t glyph = 0;
};

class CharacterMap {
public:
    enum class Failure { Unreadable, TooManySubtables };

    // The cmap, refused when it has more than max_subtables encoding records.
    static std::expected<CharacterMap, Failure> read(ByteSpan cmap, std::size_t max_subtables);

    // Every mapped code point of [begin, end) in ascending order, with the glyph
    // of the first used subtable that maps it. Work is bounded by the range length
    // and the number of subtables, whatever the table holds.
    std::vector<CmapMapping> map_range(std::uint32_t begin, std::uint32_t end) const;

private:
    std::vector<CmapSubtable> subtables_;  // the used ones, in table order
};

}  // namespace vorlatine
