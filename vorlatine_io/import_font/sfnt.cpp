/*
 * Finds the tables of an outline font inside a byte span and reads a few header values from them.
 * SfntFont::read checks the version and that the whole directory fits, and table relies on that
 * check when it walks the records. FontMetrics::read then takes its values from the tables found
 * that way. The results are views into the caller's bytes, not copies, so those bytes must outlive
 * the SfntFont and the FontMetrics.
 */
#include "vorlatine_io/import_font/sfnt.hpp"

#include <algorithm>

namespace vorlatine {

namespace {

// Packs the characters big-endian, so "OTTO" becomes 0x4F54544F, the number read_u32 yields for
// those four bytes in a file; tags can therefore be compared as integers.
constexpr std::uint32_t tag_value(std::string_view tag) {
    std::uint32_t value = 0;
    for (char c : tag) value = value << 8 | static_cast<std::uint8_t>(c);
    return value;
}

constexpr std::uint32_t collection_tag = tag_value("ttcf");
constexpr std::size_t table_record_size = 16;

bool is_outline_font_version(std::uint32_t version) {
    return version == 0x00010000 || version == tag_value("OTTO") || version == tag_value("true");
}

}  // namespace

std::optional<std::uint8_t> read_u8(ByteSpan data, std::size_t offset) {
    if (offset >= data.size()) return std::nullopt;
    return data[offset];
}

std::optional<std::uint16_t> read_u16(ByteSpan data, std::size_t offset) {
    // The offset is tested first because the subtraction is unsigned and would wrap to a huge
    // value for an offset past the end.
    if (offset >= data.size() || data.size() - offset < 2) return std::nullopt;
    return static_cast<std::uint16_t>(data[offset] << 8 | data[offset + 1]);
}

std::optional<std::int16_t> read_i16(ByteSpan data, std::size_t offset) {
    auto value = read_u16(data, offset);
    if (!value) return std::nullopt;
    // Reinterprets the same 16 bits as signed: 0xFFFE becomes -2.
    return static_cast<std::int16_t>(*value);
}

std::optional<std::uint32_t> read_u32(ByteSpan data, std::size_t offset) {
    if (offset >= data.size() || data.size() - offset < 4) return std::nullopt;
    // Each byte is widened before its shift, since a byte promoted to int and shifted by 24 could
    // reach the sign bit.
    return std::uint32_t{data[offset]} << 24 | std::uint32_t{data[offset + 1]} << 16 |
           std::uint32_t{data[offset + 2]} << 8 | std::uint32_t{data[offset + 3]};
}

std::optional<ByteSpan> tail(ByteSpan data, std::size_t offset) {
    // An offset equal to the size is allowed and gives an empty span, unlike in the readers above.
    if (offset > data.size()) return std::nullopt;
    return data.subspan(offset);
}

std::optional<SfntFont> SfntFont::read(ByteSpan file) {
    std::size_t start = 0;
    auto version = read_u32(file, 0);
    if (version == collection_tag) {
        auto fonts = read_u32(file, 8);
        auto first = read_u32(file, 12);
        // A collection stores its font count at byte 8 and the first font's offset at byte 12; the
        // version is then read again at that offset, so a nested collection tag is refused below.
        if (!fonts || *fonts == 0 || !first) return std::nullopt;
        start = *first;
        version = read_u32(file, start);
    }
    if (!version || !is_outline_font_version(*version)) return std::nullopt;
    auto count = read_u16(file, start + 4);
    if (!count) return std::nullopt;
    const std::size_t directory = start + 12;
    // Dividing the remaining bytes avoids a product: with 100 bytes and the directory at 12, 88 /
    // 16 leaves room for 5 records, so a count of 6 fails.
    if (directory > file.size() || (file.size() - directory) / table_record_size < *count) return std::nullopt;
    return SfntFont(file, directory, *count);
}

std::optional<ByteSpan> SfntFont::table(std::string_view tag) const {
    const std::uint32_t wanted = tag_value(tag);
    for (std::size_t i = 0; i < table_count_; ++i) {
        const std::size_t record = directory_ + i * table_record_size;
        if (read_u32(file_, record) != wanted) continue;
        // Dereferenced unchecked because read accepted the file only with every record inside it.
        // Offsets count from the start of the file, also for a collection's font.
        const std::uint32_t offset = *read_u32(file_, record + 8);
        const std::uint32_t length = *read_u32(file_, record + 12);
        if (offset > file_.size() || file_.size() - offset < length) return std::nullopt;
        return file_.subspan(offset, length);
    }
    return std::nullopt;
}

bool SfntFont::has_outlines() const { return (table("glyf") && table("loca")) || table("CFF ") || table("CFF2"); }

std::optional<FontMetrics> FontMetrics::read(const SfntFont& font) {
    auto head = font.table("head");
    auto maxp = font.table("maxp");
    if (!head || !maxp) return std::nullopt;
    auto units_per_em = read_u16(*head, 18);
    auto loc_format = read_i16(*head, 50);
    auto glyph_count = read_u16(*maxp, 4);
    if (!units_per_em || !loc_format || !glyph_count) return std::nullopt;

    FontMetrics metrics;
    metrics.units_per_em = *units_per_em;
    metrics.index_to_loc_format = *loc_format;
    metrics.glyph_count = *glyph_count;

    std::int32_t hhea_ascender = 0;
    std::int32_t hhea_descender = 0;
    if (auto hhea = font.table("hhea")) {
        hhea_ascender = read_i16(*hhea, 4).value_or(0);
        hhea_descender = read_i16(*hhea, 6).value_or(0);
        metrics.long_metric_count = read_u16(*hhea, 34).value_or(0);
    }
    if (auto hmtx = font.table("hmtx")) metrics.hmtx = *hmtx;

    // The typographic values replace the hhea ones when the font asks for
    // them (OS/2 version 4 on, USE_TYPO_METRICS) and stand in for a zero hhea value.
    metrics.ascender = hhea_ascender;
    metrics.descender = hhea_descender;
    auto os2 = font.table("OS/2");
    auto typo_ascender = os2 ? read_i16(*os2, 68) : std::nullopt;
    auto typo_descender = os2 ? read_i16(*os2, 70) : std::nullopt;
    if (typo_ascender && typo_descender) {
        // The flag is bit 7 of the 16-bit field at byte 62; a table too short for either field
        // counts as not asking.
        const bool use_typo = read_u16(*os2, 0).value_or(0) >= 4 && (read_u16(*os2, 62).value_or(0) & 0x80);
        if (use_typo) {
            metrics.ascender = *typo_ascender;
            metrics.descender = *typo_descender;
        } else {
            // Each value falls back on its own: hhea, then typographic, then the unsigned field at
            // byte 74 or 76. The last one is a distance below the baseline, so it is negated: 200
            // becomes -200.
            if (metrics.ascender == 0)
                metrics.ascender = *typo_ascender != 0 ? *typo_ascender : read_u16(*os2, 74).value_or(0);
            if (metrics.descender == 0)
                metrics.descender = *typo_descender != 0 ? *typo_descender : -read_u16(*os2, 76).value_or(0);
        }
    }
    return metrics;
}

std::uint16_t FontMetrics::advance(std::uint16_t glyph) const {
    // Also keeps the clamp below valid, as a count of 0 would make its upper bound -1, a huge
    // std::size_t.
    if (long_metric_count == 0) return 0;
    // Entries are 4 bytes and start with the advance. With 3 long metrics, glyph 10 uses entry 2,
    // at byte 8.
    const std::size_t entry = std::min<std::size_t>(glyph, long_metric_count - 1);
    return read_u16(hmtx, entry * 4).value_or(0);
}

}  // namespace vorlatine
