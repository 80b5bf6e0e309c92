#pragma once
// A drawing of random glyphs, colours and backgrounds in every cell, for the
// rendering and PNG benchmarks.
#include <cstdint>
#include <random>

#include "vorlatine_core/document.hpp"

namespace vorlatine::bench {

inline Document random_drawing(std::uint32_t width, std::uint32_t height, std::uint32_t fw, std::uint32_t fh) {
    std::mt19937 rng(1);
    Shared<Font> font = *Font::create(fw, fh);
    for (GlyphId id = 0; id < 95; ++id) {
        Bitmap bitmap(std::size_t{fw} * fh);
        for (auto& b : bitmap) b = rng() % 3 == 0;
        (void)Font::insert_glyph(font, id, char32_t(U' ' + id), std::move(bitmap));
    }
    Document doc = *Document::create(width, height, std::move(font));
    Grid& cel = doc.cels[0];
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            Cell c;
            if (rng() % 4 != 0) c.glyph = CellGlyph{GlyphId(rng() % 95), ColorId(rng() % 64)};
            if (rng() % 2 == 0) c.background = ColorId(rng() % 64);
            cel.set(std::int32_t(x), std::int32_t(y), c);
        }
    return doc;
}

}  // namespace vorlatine::bench
