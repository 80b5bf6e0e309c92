/*
 * Turns glyph outlines, character maps and font metrics into the bytes of a TrueType file, with
 * numbers written big-endian. The glyph and cmap functions return finished blocks, add_glyph() and
 * map() store them in a TrueTypeFont, and build() lays out the tables around them. Glyph data,
 * offsets and metrics come from one pass and so agree with each other. Most writers append, so the
 * order of statements is the file format, and moving one shifts the fields after it.
 */
#include "io/truetype_builder.hpp"

#include <algorithm>
#include <array>

namespace vorlatine::testing {

namespace {

// Writes the low 16 bits, high byte first, and drops the rest. Negative numbers arrive as two's
// complement: -200 becomes FF 38.
void put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void put32(Bytes& out, std::uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

// Overwrites two bytes in place; the buffer must already hold at + 1.
void set16(Bytes& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v >> 8);
    out[at + 1] = static_cast<std::uint8_t>(v);
}

void pad4(Bytes& out) {
    while (out.size() % 4) out.push_back(0);
}

Bytes table_head(const TrueTypeFont& font) {
    Bytes t;
    put32(t, 0x00010000);  // version
    put32(t, 0x00010000);  // font revision
    put32(t, 0);           // checksum adjustment
    put32(t, 0x5F0F3CF5);  // magic
    put16(t, 0);           // flags
    put16(t, font.units_per_em);
    for (int i = 0; i < 4; ++i) put32(t, 0);  // created, modified
    for (int i = 0; i < 4; ++i) put16(t, 0);  // box
    put16(t, 0);                              // mac style
    put16(t, 8);                              // lowest readable size
    put16(t, 2);                              // direction hint
    // Must match build(), which writes loca entries with put32; 0 would make readers expect halved
    // 16-bit offsets.
    put16(t, 1);                              // long loca offsets
    put16(t, 0);                              // glyph data format
    return t;
}

Bytes table_hhea(const TrueTypeFont& font) {
    Bytes t;
    put32(t, 0x00010000);
    put16(t, static_cast<std::uint16_t>(font.ascender));
    put16(t, static_cast<std::uint16_t>(font.descender));
    put16(t, 0);  // line gap
    put16(t, 2000);
    for (int i = 0; i < 3; ++i) put16(t, 0);  // min bearings, max extent
    put16(t, 1);                              // caret slope rise
    for (int i = 0; i < 7; ++i) put16(t, 0);  // run, offset, reserved, metric format
    // Equals the glyph count because build() writes an advance and a bearing for each glyph, with
    // no bearing-only tail.
    put16(t, static_cast<std::uint32_t>(font.glyphs.size()));
    return t;
}

Bytes table_maxp(const TrueTypeFont& font) {
    Bytes t;
    put32(t, 0x00010000);
    put16(t, static_cast<std::uint32_t>(font.glyphs.size()));
    put16(t, 4000);                           // points
    put16(t, 200);                            // contours
    put16(t, 4000);                           // composite points
    put16(t, 200);                            // composite contours
    put16(t, 2);                              // zones
    for (int i = 0; i < 6; ++i) put16(t, 0);  // twilight, storage, functions, instruction defs, stack, instructions
    put16(t, 1000);                           // component elements
    put16(t, 64);                             // component depth
    return t;
}

Bytes table_os2(const TtOs2& os2) {
    // Fields are set by byte offset over zeros, so those not set, such as the line gap at 72, read
    // as 0.
    Bytes t(96, 0);
    set16(t, 0, os2.version);
    set16(t, 62, os2.use_typo_metrics ? 0x80 : 0);
    set16(t, 68, static_cast<std::uint16_t>(os2.typo_ascender));
    set16(t, 70, static_cast<std::uint16_t>(os2.typo_descender));
    set16(t, 74, os2.win_ascent);
    set16(t, 76, os2.win_descent);
    return t;
}

Bytes table_cmap(const std::vector<TtCmapSubtable>& subtables) {
    Bytes t;
    put16(t, 0);
    put16(t, static_cast<std::uint32_t>(subtables.size()));
    // Offsets count from the start of cmap: 4 header bytes and 8 per record, so with two subtables
    // the first begins at 20. The data loop must keep the record order.
    std::size_t offset = 4 + 8 * subtables.size();
    for (const TtCmapSubtable& s : subtables) {
        put16(t, s.platform);
        put16(t, s.encoding);
        put32(t, static_cast<std::uint32_t>(offset));
        offset += s.data.size();
    }
    for (const TtCmapSubtable& s : subtables) t.insert(t.end(), s.data.begin(), s.data.end());
    return t;
}

}  // namespace

TtContour rectangle(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Walks rows of 50: index 51 is (1, 1), and from index 2500 on the coordinates repeat.
TtContour polygon(int points) {
    TtContour contour;
    for (int i = 0; i < points; ++i)
        contour.push_back({static_cast<std::int16_t>(i % 50), static_cast<std::int16_t>(i / 50 % 50)});
    return contour;
}

Bytes simple_glyph(const std::vector<TtContour>& contours, std::optional<TtBox> header_box) {
    // Starts inside out, so that the first point sets all four sides.
    TtBox box{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
    for (const TtContour& contour : contours)
        for (const TtPoint& p : contour) {
            box.x_min = std::min(box.x_min, p.x);
            box.y_min = std::min(box.y_min, p.y);
            box.x_max = std::max(box.x_max, p.x);
            box.y_max = std::max(box.y_max, p.y);
        }
    if (header_box) box = *header_box;
    Bytes g;
    put16(g, static_cast<std::uint32_t>(contours.size()));
    for (std::int16_t v : {box.x_min, box.y_min, box.x_max, box.y_max}) put16(g, static_cast<std::uint16_t>(v));
    std::uint32_t end = 0;
    for (const TtContour& contour : contours) {
        end += static_cast<std::uint32_t>(contour.size());
        // The format stores the index of each contour's last point, counted through the whole
        // glyph: two rectangles give 3 and 7.
        put16(g, end - 1);
    }
    put16(g, 0);  // no instructions
    for (const TtContour& contour : contours)
        for (const TtPoint& p : contour) g.push_back(p.on_curve ? 1 : 0);  // both deltas as words
    // Coordinates are deltas that run on across contours: x values 10, 110 are written as 10, 100.
    // All x come before all y, and y starts from 0 again.
    std::int16_t previous = 0;
    for (const TtContour& contour : contours)
        for (const TtPoint& p : contour) {
            put16(g, static_cast<std::uint16_t>(p.x - previous));
            previous = p.x;
        }
    previous = 0;
    for (const TtContour& contour : contours)
        for (const TtPoint& p : contour) {
            put16(g, static_cast<std::uint16_t>(p.y - previous));
            previous = p.y;
        }
    return g;
}

Bytes composite_glyph(const std::vector<TtComponent>& components) {
    constexpr std::uint16_t words = 0x0001, xy_values = 0x0002, more = 0x0020;
    Bytes g;
    put16(g, 0xFFFF);  // -1 contours
    for (int i = 0; i < 4; ++i) put16(g, 0);
    for (std::size_t i = 0; i < components.size(); ++i) {
        const TtComponent& c = components[i];
        // Two offset components get the flags 0x0023 and 0x0003. The more bit must be missing on
        // the last, or a reader would go on into whatever follows. Without the words bit the
        // arguments are single bytes.
        const std::uint16_t flags = (c.point_matched ? 0 : words | xy_values) | (i + 1 < components.size() ? more : 0);
        put16(g, flags);
        put16(g, c.glyph);
        if (c.point_matched) {
            g.push_back(static_cast<std::uint8_t>(c.dx));
            g.push_back(static_cast<std::uint8_t>(c.dy));
        } else {
            put16(g, static_cast<std::uint16_t>(c.dx));
            put16(g, static_cast<std::uint16_t>(c.dy));
        }
    }
    return g;
}

Bytes cmap_format4(const std::map<std::uint32_t, std::uint16_t>& mapping) {
    std::vector<std::pair<std::uint32_t, std::uint16_t>> segments(mapping.begin(), mapping.end());
    // Format 4 needs a last segment ending at 0xFFFF. The map iterates in key order, so the end
    // codes ascend as readers require.
    segments.push_back({0xFFFF, 0});
    const auto count = static_cast<std::uint32_t>(segments.size());
    Bytes t;
    put16(t, 4);
    // 16 fixed bytes, the pad after the end codes included, and four 16-bit values per segment:
    // one mapped character makes two segments and 32 bytes.
    put16(t, 16 + 8 * count);
    put16(t, 0);
    put16(t, 2 * count);
    for (int i = 0; i < 3; ++i) put16(t, 0);  // search hints, unused by readers that bisect
    for (auto [c, g] : segments) put16(t, c);
    put16(t, 0);
    for (auto [c, g] : segments) put16(t, c);
    // Readers add the delta modulo 65536: for 0x41 and glyph 1 it is 0xFFC0, and 0x41 + 0xFFC0 =
    // 0x10001, cut to 1. In the last segment 0xFFFF + 1 gives glyph 0.
    for (auto [c, g] : segments) put16(t, c == 0xFFFF ? 1 : static_cast<std::uint16_t>(g - c));
    // A zero range offset tells readers to use the delta alone.
    for (std::uint32_t i = 0; i < count; ++i) put16(t, 0);
    return t;
}

Bytes cmap_groups(std::uint16_t format, const std::vector<TtGroup>& groups) {
    Bytes t;
    put16(t, format);
    put16(t, 0);
    put32(t, static_cast<std::uint32_t>(16 + 12 * groups.size()));
    put32(t, 0);
    put32(t, static_cast<std::uint32_t>(groups.size()));
    for (const TtGroup& g : groups) {
        put32(t, g.first);
        put32(t, g.last);
        put32(t, g.glyph);
    }
    return t;
}

Bytes cmap_format0(const std::map<std::uint8_t, std::uint8_t>& mapping) {
    Bytes t;
    put16(t, 0);
    put16(t, 262);
    put16(t, 0);
    // Codes without a mapping keep glyph 0; the size is fixed at 6 + 256 = 262 bytes.
    std::array<std::uint8_t, 256> glyphs{};
    for (auto [c, g] : mapping) glyphs[c] = g;
    t.insert(t.end(), glyphs.begin(), glyphs.end());
    return t;
}

std::uint16_t TrueTypeFont::add_glyph(Bytes data, std::uint16_t advance) {
    glyphs.push_back({std::move(data), advance});
    return static_cast<std::uint16_t>(glyphs.size() - 1);
}

// Appends, so a second call adds another subtable and does not replace the first.
void TrueTypeFont::map(const std::map<std::uint32_t, std::uint16_t>& mapping) {
    cmap.push_back({3, 1, cmap_format4(mapping)});
}

Bytes TrueTypeFont::build() const {
    Bytes glyf;
    Bytes loca;
    Bytes hmtx;
    for (const TtGlyph& g : glyphs) {
        // Taken before the data is appended. An empty glyph adds nothing, so its offset equals the
        // next one, which means no outline.
        put32(loca, static_cast<std::uint32_t>(glyf.size()));
        glyf.insert(glyf.end(), g.data.begin(), g.data.end());
        pad4(glyf);
        put16(hmtx, g.advance);
        // The left side bearing agrees with the header's x_min, as in real fonts,
        // so that the parser leaves the outline where its points are.
        put16(hmtx, g.data.size() >= 10 ? std::uint32_t{g.data[2]} << 8 | g.data[3] : 0);
    }
    // One entry more than there are glyphs, from which readers get the last glyph's length.
    put32(loca, static_cast<std::uint32_t>(glyf.size()));

    std::vector<std::pair<std::string, Bytes>> tables = {
        {"cmap", table_cmap(cmap)},  {"glyf", glyf}, {"head", table_head(*this)},
        {"hhea", table_hhea(*this)}, {"hmtx", hmtx}, {"loca", loca},
        {"maxp", table_maxp(*this)},
    };
    if (os2) tables.push_back({"OS/2", table_os2(*os2)});
    // The directory must be sorted by tag; bytewise order puts the upper-case OS/2 before cmap.
    std::sort(tables.begin(), tables.end());

    Bytes out;
    put32(out, 0x00010000);
    put16(out, static_cast<std::uint32_t>(tables.size()));
    for (int i = 0; i < 3; ++i) put16(out, 0);  // search hints
    // 12 header bytes and 16 per directory entry: 124 for the seven basic tables, 140 with OS/2.
    std::size_t offset = 12 + 16 * tables.size();
    for (const auto& [tag, data] : tables) {
        for (char c : tag) out.push_back(static_cast<std::uint8_t>(c));
        put32(out, 0);  // checksum, not verified by readers
        put32(out, static_cast<std::uint32_t>(offset));
        put32(out, static_cast<std::uint32_t>(data.size()));
        // Rounds up as pad4() does below: head takes 56 bytes while its entry says 54. Padding by
        // the size of the whole file works because the first offset is a multiple of 4.
        offset += (data.size() + 3) / 4 * 4;
    }
    for (const auto& [tag, data] : tables) {
        out.insert(out.end(), data.begin(), data.end());
        pad4(out);
    }
    return out;
}

}  // namespace vorlatine::testing
