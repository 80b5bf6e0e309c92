#pragma once
// The character maps of a font that the outline-font import reads: Unicode
// subtables taken in table order, the first that maps a code point deciding.
#include <algorithm>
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

// Walks one subtable's ranges upward from a code point. A range that does not
// lie above the previous one ends the walk, so the walk over a step's code
// points visits at most one range per code point, whatever the table holds.
class CmapRangeCursor {
public:
    CmapRangeCursor(const CmapSubtable& table, std::uint32_t begin);

    // The range holding c or the next one above it; nothing once the ranges end.
    const std::optional<CmapSubtable::Range>& at(std::uint32_t c) {
        while (current_ && current_->last < c) {
            const std::uint32_t previous_last = current_->last;
            ++index_;
            load(previous_last);
        }
        return current_;
    }

    std::optional<std::uint32_t> glyph(std::uint32_t c) const { return table_->glyph(index_, c); }

private:
    void load(std::optional<std::uint32_t> previous_last);

    const CmapSubtable* table_;
    std::size_t index_;
    std::optional<CmapSubtable::Range> current_;
};

// A code point and the glyph index that the deciding subtable gives it.
struct CmapMapping {
    std::uint32_t code_point = 0;
    std::uint32_t glyph = 0;
};

class CharacterMap {
public:
    enum class Failure { Unreadable, TooManySubtables };

    // The cmap, refused when it has more than max_subtables encoding records.
    static std::expected<CharacterMap, Failure> read(ByteSpan cmap, std::size_t max_subtables);

    // Calls visit(CmapMapping) for every code point of [begin, end), in ascending
    // order, that the first used subtable mapping it gives a glyph other than the
    // missing one (a subtable mapping a code point to glyph 0 still decides it),
    // until visit gives false. Work is bounded by the range length and the
    // number of subtables, whatever the table holds, and nothing is gathered.
    template <class Visit>
    void map_range(std::uint32_t begin, std::uint32_t end, Visit&& visit) const {
        std::vector<CmapRangeCursor> walks = cursors(begin);
        std::uint32_t c = begin;
        while (c < end) {
            // Code points no subtable covers are jumped over to the next range start.
            std::uint32_t next = end;
            for (CmapRangeCursor& cursor : walks) {
                const auto& range = cursor.at(c);
                if (!range) continue;
                if (range->first > c) {
                    next = std::min(next, range->first);
                    continue;
                }
                next = c + 1;
                if (auto glyph = cursor.glyph(c)) {
                    if (*glyph != 0 && !visit(CmapMapping{c, *glyph})) return;
                    break;
                }
            }
            c = next;
        }
    }

private:
    std::vector<CmapRangeCursor> cursors(std::uint32_t begin) const;

    std::vector<CmapSubtable> subtables_;  // the used ones, in table order
};

}  // namespace vorlatine
