#pragma once
// The container of a TrueType/OpenType file: its table directory, and the few
// header values the outline-font import reads itself.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vorlatine {

using ByteSpan = std::span<const std::uint8_t>;

// Big-endian reads that never leave the span: nothing when the value does not fit.
std::optional<std::uint8_t> read_u8(ByteSpan data, std::size_t offset);
std::optional<std::uint16_t> read_u16(ByteSpan data, std::size_t offset);
std::optional<std::int16_t> read_i16(ByteSpan data, std::size_t offset);
std::optional<std::uint32_t> read_u32(ByteSpan data, std::size_t offset);
// The bytes from offset to the end, or nothing when offset lies past the end.
std::optional<ByteSpan> tail(ByteSpan data, std::size_t offset);

// The table directory of the file's first font (a collection's first member).
class SfntFont {
public:
    static std::optional<SfntFont> read(ByteSpan file);

    // The table with that four-letter tag; nothing when it is missing or lies
    // (even in part) outside the file. The first of duplicate tags wins.
    std::optional<ByteSpan> table(std::string_view tag) const;
    // TrueType glyf and loca tables, or CFF outlines.
    bool has_outlines() const;

private:
    SfntFont(ByteSpan file, std::size_t directory, std::uint16_t table_count)
        : file_(file), directory_(directory), table_count_(table_count) {}

    ByteSpan file_;
    std::size_t directory_ = 0;  // offset of the directory's table records
    std::uint16_t table_count_ = 0;
};

// The metrics the import reads from head, maxp, hhea, hmtx and OS/2.
struct FontMetrics {
    std::uint16_t units_per_em = 0;
    std::int16_t index_to_loc_format = 0;
    std::uint16_t glyph_count = 0;
    std::int32_t ascender = 0;
    std::int32_t descender = 0;
    std::uint16_t long_metric_count = 0;
    ByteSpan hmtx;

    // Needs a readable head and maxp; hhea, hmtx and OS/2 may be missing.
    static std::optional<FontMetrics> read(const SfntFont& font);

    // The glyph's advance width in font units: the last long metric's for a
    // glyph beyond them, 0 without horizontal metrics.
    std::uint16_t advance(std::uint16_t glyph) const;
};

}  // namespace vorlatine
