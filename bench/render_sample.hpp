#pragma once
// Drawings of random glyphs, colours and backgrounds, for the rendering and
// PNG benchmarks.
#include <cstdint>
#include <random>

#include "vorlatine_core/document.hpp"

namespace vorlatine::bench {

// Every layer drawn alike: a glyph in three cells of four and a background in
// every other cell, each layer its own random cells, so that a render of
// several layers composites cells on all of them.
inline Document random_drawing(std::uint32_t width, std::uint32_t height, std::uint32_t fw, std::uint32_t fh,
                               std::size_t layers = 1) {
    std::mt19937 rng(1);
    Shared<Font> font = *Font::create(fw, fh);
    for (GlyphId id = 0; id < 95; ++id) {
        Bitmap bitmap(std::size_t{fw} * fh);
        for (auto& b : bitmap) b = rng() % 3 == 0;
        (void)Font::insert_glyph(font, id, char32_t(U' ' + id), std::move(bitmap));
    }
    Document doc = *Document::create(width, height, std::move(font));
    doc.layers.resize(layers, Layer{"Layer", true, false});
    doc.cels.resize(layers, Grid::create(width, height));
    for (std::size_t l = 0; l < layers; ++l) {
        std::vector<Cell> cells(std::size_t{width} * height);
        for (Cell& c : cells) {
            if (rng() % 4 != 0) c.glyph = CellGlyph{GlyphId(rng() % 95), ColorId(rng() % 64)};
            if (rng() % 2 == 0) c.background = ColorId(rng() % 64);
        }
        doc.cels[l] = Grid::from_cells(std::move(cells), width, height);
    }
    return doc;
}

}  // namespace vorlatine::bench
