/*
 * Reads a font's cmap table into subtables that can each be searched as a list of code point
 * ranges. CharacterMap::read keeps the used subtables in table order, and cursors() hands
 * map_range one cursor for each. A cursor finds its start by binary search, then steps through
 * range() by index and asks glyph() about code points inside the current range. The CmapSubtable
 * constructor sets range_count_ so that the unchecked reads in range() stay inside the data, which
 * makes index < range_count_ a precondition there and in glyph().
 */
#include "vorlatine_io/import_font/cmap.hpp"

#include <algorithm>

namespace vorlatine {

namespace {

constexpr std::size_t format4_arrays = 16;  // offset of startCode[] less 2 x segCount
constexpr std::size_t group_size = 12;

// Platform 0 (Unicode) in any encoding, Windows Unicode BMP, and Windows
// Unicode full repertoire in its 32-bit formats.
bool is_used_subtable(std::uint16_t platform, std::uint16_t encoding, std::uint16_t format) {
    if (platform == 0) return true;
    if (platform != 3) return false;
    return encoding == 1 || (encoding == 10 && (format == 12 || format == 13));
}

}  // namespace

CmapRangeCursor::CmapRangeCursor(const CmapSubtable& table, std::uint32_t begin)
    : table_(&table), index_(table.first_range_reaching(begin)) {
    load(std::nullopt);
}

void CmapRangeCursor::load(std::optional<std::uint32_t> previous_last) {
    current_.reset();
    if (index_ >= table_->range_count()) return;
    const CmapSubtable::Range range = table_->range(index_);
    // An empty current_ ends the walk for good, since at() only advances while it holds a range.
    // After 65..90, a range starting at 90 or lower stops the cursor.
    if (range.first > range.last || (previous_last && range.first <= *previous_last)) return;
    current_ = range;
}

CmapSubtable::CmapSubtable(std::uint16_t format, ByteSpan data) : format_(format), data_(data) {
    switch (format) {
        case 0:
            range_count_ = data.size() >= 6 + 256 ? 1 : 0;
            break;
        case 4: {
            const std::size_t segments = read_u16(data, 6).value_or(0) / 2;
            // Four arrays of 2 bytes per segment must fit whole: 2 segments need 16 + 8 * 2 = 32
            // bytes. One byte fewer gives no ranges at all.
            range_count_ = data.size() >= format4_arrays + 8 * segments ? segments : 0;
            break;
        }
        case 6:
            // A zero count must give no range, because range() computes first + count - 1.
            range_count_ = read_u16(data, 8).value_or(0) > 0 ? 1 : 0;
            break;
        case 10:
            range_count_ = read_u32(data, 16).value_or(0) > 0 ? 1 : 0;
            break;
        case 12:
        case 13:
            // The size test keeps the subtraction from wrapping. A declared count is cut to the
            // groups present: 40 bytes hold (40 - 16) / 12 = 2.
            if (data.size() >= 16)
                range_count_ = std::min<std::size_t>(*read_u32(data, 12), (data.size() - 16) / group_size);
            break;
        default:
            break;  // formats 2, 8 and 14 map nothing here
    }
}

CmapSubtable::Range CmapSubtable::range(std::size_t index) const {
    switch (format_) {
        case 0:
            return {0, 255};
        case 4: {
            const std::size_t segments = range_count_;
            return {*read_u16(data_, format4_arrays + 2 * segments + 2 * index), *read_u16(data_, 14 + 2 * index)};
        }
        case 6: {
            const std::uint32_t first = *read_u16(data_, 6);
            return {first, first + *read_u16(data_, 8) - 1};
        }
        case 10: {
            const std::uint64_t first = *read_u32(data_, 12);
            // Added in 64 bits, so that a range running past the largest code point is cut there
            // instead of wrapping to a last below its first.
            const std::uint64_t last = std::min<std::uint64_t>(first + *read_u32(data_, 16) - 1, UINT32_MAX);
            return {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)};
        }
        default: {
            const std::size_t group = 16 + index * group_size;
            return {*read_u32(data_, group), *read_u32(data_, group + 4)};
        }
    }
}

// On unsorted ranges the search still ends with an index no higher than range_count_, though not
// always the first match.
std::size_t CmapSubtable::first_range_reaching(std::uint32_t c) const {
    std::size_t low = 0;
    std::size_t high = range_count_;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (range(middle).last < c)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Nothing and 0 differ for map_range: nothing passes c on to the next subtable, while 0 settles c
// as having no glyph.
std::optional<std::uint32_t> CmapSubtable::glyph(std::size_t index, std::uint32_t c) const {
    const std::uint32_t offset = c - range(index).first;
    switch (format_) {
        case 0: {
            const std::uint8_t glyph = data_[6 + c];
            if (glyph == 0) return std::nullopt;  // format 0 has no other way to say "unmapped"
            return glyph;
        }
        case 4: {
            const std::size_t segments = range_count_;
            const std::uint16_t delta = *read_u16(data_, format4_arrays + 4 * segments + 2 * index);
            const std::size_t range_offset_at = format4_arrays + 6 * segments + 2 * index;
            const std::uint16_t range_offset = *read_u16(data_, range_offset_at);
            // The cast makes the sum wrap at 65536, as the format requires: c = 65 with delta
            // 65500 gives 65565 - 65536 = 29.
            if (range_offset == 0) return static_cast<std::uint16_t>(c + delta);
            // The range offset counts from its own slot in the table. With the slot at byte 28,
            // range offset 4 and the second code point of the range, the glyph is read at 28 + 4 +
            // 2 = 34.
            auto glyph = read_u16(data_, range_offset_at + range_offset + 2 * std::size_t{offset});
            if (!glyph) return std::nullopt;
            // The delta is not applied to a stored 0, which would otherwise turn a missing glyph
            // into a real one.
            return *glyph == 0 ? 0 : static_cast<std::uint16_t>(*glyph + delta);
        }
        case 6: {
            auto glyph = read_u16(data_, 10 + 2 * std::size_t{offset});
            if (!glyph) return std::nullopt;
            return *glyph;
        }
        case 10: {
            auto glyph = read_u16(data_, 20 + 2 * std::size_t{offset});
            if (!glyph) return std::nullopt;
            return *glyph;
        }
        case 12: {
            // Saturates, so that a large start glyph cannot wrap round to a small, valid-looking
            // index.
            const std::uint64_t glyph = std::uint64_t{*read_u32(data_, 16 + index * group_size + 8)} + offset;
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(glyph, UINT32_MAX));
        }
        default:
            return *read_u32(data_, 16 + index * group_size + 8);  // 13: the whole range shares a glyph
    }
}

std::expected<CharacterMap, CharacterMap::Failure> CharacterMap::read(ByteSpan cmap, std::size_t max_subtables) {
    auto count = read_u16(cmap, 2);
    if (!count) return std::unexpected(Failure::Unreadable);
    if (*count > max_subtables) return std::unexpected(Failure::TooManySubtables);
    // The count read at offset 2 proves that 4 bytes exist, so the subtraction cannot wrap.
    // Passing this test is what allows the unchecked record reads below.
    if ((cmap.size() - 4) / 8 < *count) return std::unexpected(Failure::Unreadable);

    CharacterMap map;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::size_t record = 4 + 8 * i;
        const std::uint16_t platform = *read_u16(cmap, record);
        const std::uint16_t encoding = *read_u16(cmap, record + 2);
        auto data = tail(cmap, *read_u32(cmap, record + 4));
        auto format = data ? read_u16(*data, 0) : std::nullopt;
        // A record without a readable format is skipped and does not fail the whole map. Platform
        // 0 lets every format through, and one that the constructor does not handle simply has no
        // ranges.
        if (format && is_used_subtable(platform, encoding, *format)) map.subtables_.emplace_back(*format, *data);
    }
    return map;
}

// The cursors point into subtables_, so the map must outlive them and stay unchanged while they
// are used.
std::vector<CmapRangeCursor> CharacterMap::cursors(std::uint32_t begin) const {
    std::vector<CmapRangeCursor> cursors;
    cursors.reserve(subtables_.size());
    for (const CmapSubtable& table : subtables_) cursors.emplace_back(table, begin);
    return cursors;
}

}  // namespace vorlatine
