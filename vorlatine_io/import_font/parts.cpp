/*
 * Estimates the cost of outlining a TrueType glyph by walking its data without building any
 * outline. loca_glyph_range finds a glyph's bytes, and count_composite_parts counts them, calling
 * itself for each component and sharing results through the memo.
 */
#include "vorlatine_io/import_font/parts.hpp"

namespace vorlatine {

namespace {

constexpr std::uint16_t arg_1_and_2_are_words = 0x0001;
constexpr std::uint16_t we_have_a_scale = 0x0008;
constexpr std::uint16_t more_components = 0x0020;
constexpr std::uint16_t we_have_an_x_and_y_scale = 0x0040;
constexpr std::uint16_t we_have_a_two_by_two = 0x0080;
constexpr std::size_t glyph_header_size = 10;

std::optional<std::uint64_t> loca_offset(const GlyfTables& tables, std::size_t entry) {
    if (tables.loca_format == 0) {
        auto half = read_u16(tables.loca, entry * 2);
        if (!half) return std::nullopt;
        return std::uint64_t{*half} * 2;
    }
    return read_u32(tables.loca, entry * 4);
}

PartCount count_simple_parts(ByteSpan glyph, std::int16_t contours) {
    auto last_point = read_u16(glyph, glyph_header_size + 2 * (std::size_t(contours) - 1));
    // The last contour's end point is the highest point index: 9 means 10 points, plus 1 for the
    // glyph, so 9 + 2 = 11.
    if (!last_point || *last_point == 65535) return {1, true};
    return {std::uint64_t{*last_point} + 2, false};
}

}  // namespace

std::optional<ByteSpan> loca_glyph_range(const GlyfTables& tables, std::uint16_t glyph) {
    if (tables.loca_format != 0 && tables.loca_format != 1) return std::nullopt;
    const std::size_t entries = tables.loca.size() / (tables.loca_format == 0 ? 2 : 4);
    // A glyph needs its own entry and the next one as its end, so 10 entries serve glyphs 0 to 8.
    if (glyph == 65535 || std::size_t{glyph} + 1 >= entries) return std::nullopt;
    auto start = loca_offset(tables, glyph);
    auto end = loca_offset(tables, std::size_t{glyph} + 1);
    if (!start || !end || *start >= *end || *end > tables.glyf.size()) return std::nullopt;
    return tables.glyf.subspan(*start, *end - *start);
}

// A composite of two simple 10-point glyphs counts 1 + 2 * (1 + 11) = 25. A glyph that contains
// itself ends at max_part_depth, which sets stop all the way up.
PartCount count_composite_parts(const GlyfTables& tables, ByteSpan glyph, std::uint32_t depth, PartMemo& memo) {
    auto contours = read_i16(glyph, 0);
    if (depth >= max_part_depth || !contours) return {1, true};
    if (*contours == 0) return {1, false};
    if (*contours > 0) return count_simple_parts(glyph, *contours);
    // Reading the contour count proves only 2 bytes; without this test the subtraction in the loop
    // could wrap.
    if (glyph.size() < glyph_header_size) return {1, true};

    std::uint64_t parts = 1;
    std::size_t at = glyph_header_size;
    while (glyph.size() - at >= 4) {
        const std::uint16_t flags = *read_u16(glyph, at);
        const std::uint16_t component = *read_u16(glyph, at + 2);
        // The arguments are always stored, as offsets or as point numbers; the
        // outline reader reads them either way, and so must this walk.
        const std::size_t arguments = flags & arg_1_and_2_are_words ? 4 : 2;
        const std::size_t transform = flags & we_have_a_two_by_two       ? 8
                                      : flags & we_have_an_x_and_y_scale ? 4
                                      : flags & we_have_a_scale          ? 2
                                                                         : 0;
        // A component cut short by the end of the data ends the walk uncounted, and at never
        // passes the glyph's size.
        if (glyph.size() - at - 4 < arguments + transform) break;
        at += 4 + arguments + transform;

        parts += 1;
        if (auto data = loca_glyph_range(tables, component)) {
            // Depth is part of the key because the same component reaches the nesting limit sooner
            // when it starts deeper, which can change its count.
            const auto key = std::make_pair(component, depth + 1);
            auto known = memo.find(key);
            if (known == memo.end())
                known = memo.emplace(key, count_composite_parts(tables, *data, depth + 1, memo)).first;
            parts += known->second.parts;
            if (known->second.stop) return {parts, true};
        }
        // Once over the limit the exact total no longer matters, as convert_glyph refuses the
        // glyph anyway.
        if (!(flags & more_components) || parts > max_glyph_parts) break;
    }
    return {parts, false};
}

}  // namespace vorlatine
