#pragma once
// Documents for the project format tests: one with every kind of cell, name and
// identifier the format has to carry, and a large one that needs several load steps.
#include <string>

#include "core/edit_fixture.hpp"
#include "vorlatine_core/document.hpp"

namespace vorlatine::testing {

// 4 x 3 cells, three layers, three frames, two tags, glyph and colour identifiers up to 4294967295.
inline Document format_document(CellShape shape) {
    Shared<Font> font = *Font::create(2, 3);
    (void)Font::insert_glyph(font, 65, U'A', {1, 0, 0, 1, 1, 1});
    (void)Font::insert_glyph(font, 7, std::nullopt, {0, 1, 0, 1, 0, 1});
    (void)Font::insert_glyph(font, 4294967295u, U'\U0001F600', {1, 1, 1, 1, 1, 1});
    Palette palette = {Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{0x12, 0xAB, 0x0F}};
    palette.resize(300, Rgb{1, 2, 3});
    std::vector<Layer> layers = {
        Layer{"  two  spaces ", true, false},
        Layer{"", false, true},
        Layer{"tab\there", true, true},
    };
    std::vector<Frame> frames = {Frame{100}, Frame{0}, Frame{4294967295u}};
    std::vector<Tag> tags = {Tag{"intro", 0, 1}, Tag{" lead space", 2, 2}};
    std::vector<Grid> cels;
    for (std::size_t i = 0; i < layers.size() * frames.size(); ++i) {
        Grid cel = Grid::create(4, 3);
        cel.set(0, 0, full_cell(65, 299, 0));
        cel.set(1, 0, glyph_cell(4294967295u, 2));
        cel.set(2, 0, background_cell(static_cast<ColorId>(i)));
        cel.set(static_cast<std::int32_t>(i % 4), 2, glyph_cell(7, 1));
        cels.push_back(cel);
    }
    return *Document::from_parts(4, 3, shape, palette, font, layers, frames, tags, cels);
}

// A document of several 512 KiB steps: every cell drawn, so each token is a few bytes.
inline Document large_document(std::uint32_t width, std::uint32_t height, std::size_t layers, std::size_t frames) {
    Document doc = sample_document(width, height, layers, frames);
    for (Grid& cel : doc.cels)
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                cel.set(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                        full_cell((x + y) % 4, (x * 7 + y) % 64, y % 64));
    return doc;
}

}  // namespace vorlatine::testing
