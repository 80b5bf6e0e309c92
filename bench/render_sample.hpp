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

// Every layer drawn, and every one showing through the layers above it: the bottom layer a background and a glyph
// in every cell, each layer above a glyph in one cell of three and a background in one of eight, so that a render
// composites down through all of them. Glyphs as random_drawing's; `seed` varies the cells.
inline Document layered_drawing(std::uint32_t width, std::uint32_t height, std::uint32_t fw, std::uint32_t fh,
                                std::size_t layers, unsigned seed = 0) {
    Document doc = random_drawing(1, 1, fw, fh);
    doc = *Document::create(width, height, doc.font);
    std::mt19937 rng(seed + 2);
    doc.layers.resize(layers, Layer{"Layer", true, false});
    doc.cels.resize(layers, Grid::create(width, height));
    for (std::size_t l = 0; l < layers; ++l) {
        std::vector<Cell> cells(std::size_t{width} * height);
        for (Cell& c : cells) {
            if (l == 0 || rng() % 3 == 0) c.glyph = CellGlyph{GlyphId(rng() % 95), ColorId(rng() % 64)};
            if (l == 0 || rng() % 8 == 0) c.background = ColorId(rng() % 64);
        }
        // Cels are listed topmost last: layer 0 is the bottom one.
        doc.cels[l] = Grid::from_cells(std::move(cells), width, height);
    }
    return doc;
}

}  // namespace vorlatine::bench
