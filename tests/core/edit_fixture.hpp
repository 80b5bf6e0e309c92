#pragma once
// Documents for the op, history and session tests, tags over frame ranges, and a
// full comparison of two documents.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "vorlatine_core/document.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine::testing {

inline Cell glyph_cell(GlyphId id, ColorId color) { return Cell{CellGlyph{id, color}, std::nullopt}; }
inline Cell background_cell(ColorId color) { return Cell{std::nullopt, color}; }
inline Cell full_cell(GlyphId id, ColorId color, ColorId bg) { return Cell{CellGlyph{id, color}, bg}; }

// A 2 x 2 font: glyph 0 is '#', 1 is 'a', 2 has no character, 3 is 'b'.
inline Shared<Font> small_font() {
    Shared<Font> font = *Font::create(2, 2);
    (void)Font::insert_glyph(font, 0, U'#', {1, 1, 1, 1});
    (void)Font::insert_glyph(font, 1, U'a', {1, 0, 0, 1});
    (void)Font::insert_glyph(font, 2, std::nullopt, {0, 1, 1, 0});
    (void)Font::insert_glyph(font, 3, U'b', {0, 0, 1, 1});
    return font;
}

// `count` empty cels of the document's size.
inline std::vector<Grid> empty_cels(const Document& doc, std::size_t count) {
    return std::vector<Grid>(count, Grid::create(doc.width, doc.height));
}

// A cel of the document's size holding one cell.
inline Grid grid_with(const Document& doc, std::int32_t x, std::int32_t y, Cell cell) {
    Grid g = Grid::create(doc.width, doc.height);
    g.set(x, y, cell);
    return g;
}

// A document of `layers` x `frames` cels, some cells drawn so that moves and
// removals are visible, and two tags.
inline Document sample_document(std::uint32_t width = 8, std::uint32_t height = 6, std::size_t layers = 2,
                                std::size_t frames = 3) {
    Document doc = *Document::create(width, height, small_font());
    doc.layers.clear();
    doc.frames.clear();
    doc.cels.clear();
    for (std::size_t l = 0; l < layers; ++l) doc.layers.push_back(Layer{"Layer " + std::to_string(l + 1), true, false});
    for (std::size_t f = 0; f < frames; ++f) {
        doc.frames.push_back(Frame{static_cast<std::uint32_t>(100 + 10 * f)});
        for (std::size_t l = 0; l < layers; ++l) {
            Grid cel = Grid::create(width, height);
            cel.set(static_cast<std::int32_t>(f % width), static_cast<std::int32_t>(l % height),
                    full_cell(static_cast<GlyphId>((f + l) % 4), static_cast<ColorId>(f), static_cast<ColorId>(l)));
            doc.cels.push_back(cel);
        }
    }
    if (frames >= 2) doc.tags.push_back(Tag{"intro", 0, 1});
    doc.tags.push_back(Tag{"all", 0, frames - 1});
    return doc;
}

// Frame ranges of tags, first to last frame.
using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// Tags named t0, t1, ... over the ranges.
inline std::vector<Tag> tags_of(const Ranges& ranges) {
    std::vector<Tag> tags;
    for (const auto& [from, to] : ranges) tags.push_back(Tag{fmt::format("t{}", tags.size()), from, to});
    return tags;
}

inline Ranges ranges_of(const std::vector<Tag>& tags) {
    Ranges out;
    for (const Tag& tag : tags) out.emplace_back(tag.from, tag.to);
    return out;
}

// A press of `tool` at (0, 0) that saved `saved` as the selection.
inline Gesture pointer_gesture(Tool tool, std::optional<CellRect> saved = std::nullopt) {
    PointerGesture p;
    p.tool = tool;
    p.saved_selection = saved;
    return p;
}

inline ::testing::AssertionResult documents_equal(const Document& a, const Document& b) {
    auto fail = [](const char* what) { return ::testing::AssertionFailure() << "documents differ in " << what; };
    if (a.width != b.width || a.height != b.height) return fail("canvas size");
    if (a.cell_shape != b.cell_shape) return fail("cell shape");
    if (a.palette != b.palette) return fail("palette");
    if (!Font::eq(*a.font, *b.font)) return fail("font");
    if (a.layers != b.layers) return fail("layers");
    if (a.frames != b.frames) return fail("frames");
    if (!tags_equal(a.tags, b.tags)) return fail("tags");
    if (!cels_equal(a.cels, b.cels)) return fail("cels");
    return ::testing::AssertionSuccess();
}

// True when `doc` still holds the very storage of `before` (a clone taken
// earlier): nothing was written, not even a copy-on-write copy.
inline ::testing::AssertionResult untouched(const Document& doc, const Document& before) {
    if (auto eq = documents_equal(doc, before); !eq) return eq;
    if (!doc.font.same(before.font)) return ::testing::AssertionFailure() << "the font was copied";
    for (std::size_t i = 0; i < doc.cels.size(); ++i)
        if (!doc.cels[i].cells.same(before.cels[i].cells))
            return ::testing::AssertionFailure() << "cel " << i << " was copied";
    return ::testing::AssertionSuccess();
}

}  // namespace vorlatine::testing
