#pragma once
// The one colour rule of every renderer: what a cell's background and glyph
// contribute, settled once per cell.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vorlatine_core/document.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_core/grid.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {

using RgbaPixel = std::array<std::uint8_t, 4>;

inline RgbaPixel opaque(Rgb c) { return {c.r, c.g, c.b, 255}; }

inline void put_pixel(std::uint8_t* at, const RgbaPixel& p) { std::memcpy(at, p.data(), 4); }

// A pixel's four bytes as one word, in memory order; 0 is transparent.
inline std::uint32_t packed(const RgbaPixel& p) {
    std::uint32_t word;
    std::memcpy(&word, p.data(), 4);
    return word;
}

// The bitmaps of a font by glyph identifier, for a renderer that looks up many
// cells. Identifiers are handed out from 0 upwards, so a direct table usually
// costs a few entries; it is built only when it holds fewer entries than the
// lookups it serves, otherwise the font's map answers behind a one-entry cache
// (drawings come in runs of one glyph).
class GlyphBitmaps {
public:
    GlyphBitmaps(const Font& font, std::uint64_t lookups) : font_(&font) {
        if (font.id_map.empty()) {
            use_table_ = true;
            return;
        }
        const std::uint64_t largest = font.id_map.rbegin()->first;
        if (largest >= lookups) return;
        use_table_ = true;
        table_.assign(largest + 1, nullptr);
        for (const Glyph& glyph : font.glyphs) table_[glyph.id] = glyph.bitmap->data();
    }

    // The bitmap of a glyph of the font, or null.
    const std::uint8_t* find(GlyphId id) {
        if (use_table_) return id < table_.size() ? table_[id] : nullptr;
        if (!has_last_ || last_ != id) {
            const Glyph* glyph = font_->glyph(id);
            last_bitmap_ = glyph ? glyph->bitmap->data() : nullptr;
            last_ = id;
            has_last_ = true;
        }
        return last_bitmap_;
    }

private:
    const Font* font_;
    bool use_table_ = false;
    std::vector<const std::uint8_t*> table_;
    bool has_last_ = false;
    GlyphId last_ = 0;
    const std::uint8_t* last_bitmap_ = nullptr;
};

struct CellPaint {
    bool has_background = false;  // a background id inside the palette
    RgbaPixel background{};
    const std::uint8_t* glyph = nullptr;  // bitmap of a known glyph with a colour inside the palette
    RgbaPixel glyph_color{};
};

// A missing glyph or an out-of-range colour is no error: the cell shows less.
inline CellPaint cell_paint(const Cell& cell, GlyphBitmaps& bitmaps, const Palette& palette) {
    CellPaint paint;
    if (cell.background && *cell.background < palette.size()) {
        paint.has_background = true;
        paint.background = opaque(palette[*cell.background]);
    }
    if (cell.glyph && cell.glyph->color < palette.size()) {
        if (const std::uint8_t* bitmap = bitmaps.find(cell.glyph->id)) {
            paint.glyph = bitmap;
            paint.glyph_color = opaque(palette[cell.glyph->color]);
        }
    }
    return paint;
}

// The bitmap index a cell pixel shows, or -1 where the pixel lies outside the glyph.
inline std::int32_t glyph_index(const CellGeometry& geo, std::uint32_t px, std::uint32_t py) {
    if (px < geo.glyph_x || px >= geo.glyph_x + geo.font_width || py < geo.glyph_y ||
        py >= geo.glyph_y + geo.font_height)
        return -1;
    return static_cast<std::int32_t>((px - geo.glyph_x) + (py - geo.glyph_y) * geo.font_width);
}

inline bool glyph_lit(const CellPaint& paint, std::int32_t index) {
    return paint.glyph != nullptr && index >= 0 && paint.glyph[index] != 0;
}

// The colour of one cell pixel, or null where it stays transparent.
inline const RgbaPixel* pixel_color(const CellPaint& paint, std::int32_t index) {
    if (glyph_lit(paint, index)) return &paint.glyph_color;
    return paint.has_background ? &paint.background : nullptr;
}

}  // namespace vorlatine
