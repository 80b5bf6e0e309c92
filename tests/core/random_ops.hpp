/*
 * Draws random edit operations that fit the document passed in. next picks one of twelve kinds
 * with equal chance, and the private helpers fill in its payload from that document's current
 * sizes, so an op suits only the state it was drawn from: apply it before drawing the next. All
 * draws share one generator, so a walk repeats only for the same seed and the same sequence of
 * documents. Frame and layer counts are steered to stay small however long the walk runs.
 */
#pragma once
// Random sequences of ops of every kind that the document accepts, for tests
// that walk long edit histories.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "vorlatine_core/document.hpp"
#include "vorlatine_core/op.hpp"

namespace vorlatine::testing {

class RandomOps {
public:
    explicit RandomOps(unsigned seed) : rng_(seed) {}

    // The document needs at least one frame, layer, cel, palette entry and glyph, because each of
    // these counts is passed to below.
    Op next(const Document& doc) {
        switch (below(12)) {
            case 0:
                return frame_change(doc);
            case 1:
                return layer_change(doc);
            case 2:
                // Source and target are drawn independently and may be equal. The tags are drawn
                // for an unchanged frame count.
                return ReorderFrame{below(doc.frames.size()), below(doc.frames.size()), tags(doc.frames.size())};
            case 3:
                return ReorderLayer{below(doc.layers.size()), below(doc.layers.size())};
            case 4:
                // Gives 0, 50, 100 or 150, so a zero duration occurs too.
                return SetFrameDuration{below(doc.frames.size()), static_cast<std::uint32_t>(below(4) * 50)};
            case 5:
                return SetLayer{below(doc.layers.size()), below(2) ? "x" : "a longer layer name than fits inline",
                                below(2) == 0, below(2) == 0};
            case 6:
                return set_cells(doc);
            case 7:
                return SetPaletteEntry{static_cast<std::uint32_t>(below(doc.palette.size())), rgb()};
            case 8:
                return glyph_pixels(doc);
            case 9:
                return set_font(doc);
            case 10:
                return resize(doc);
            default:
                return SetCellShape{below(2) ? CellShape::Square : CellShape::Native};
        }
    }

private:
    // Uniform over 0 to n - 1, both included. n must be at least 1, since for 0 the subtraction
    // wraps to the largest size_t.
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    Rgb rgb() { return Rgb{static_cast<std::uint8_t>(below(256)), static_cast<std::uint8_t>(below(256)), 0}; }

    Cell cell(const Document& doc) {
        Cell c;
        // Two cells in three get a glyph and, separately, one in two a background, so about one in
        // six stays a default Cell.
        if (below(3) != 0) {
            const Glyph& g = doc.font->glyphs[below(doc.font->glyphs.size())];
            // The cell stores the glyph's id, not its position in the font.
            c.glyph = CellGlyph{g.id, static_cast<ColorId>(below(doc.palette.size()))};
        }
        if (below(2) == 0) c.background = static_cast<ColorId>(below(doc.palette.size()));
        return c;
    }

    Grid grid(const Document& doc) {
        Grid g = Grid::create(doc.width, doc.height);
        // Sets up to three cells. Positions may repeat, in which case the later cell wins.
        for (std::size_t i = below(4); i > 0; --i)
            g.set(static_cast<std::int32_t>(below(doc.width)), static_cast<std::int32_t>(below(doc.height)), cell(doc));
        return g;
    }

    // A cel of the document shared, or a fresh one.
    Grid some_cel(const Document& doc) { return below(2) ? doc.cels[below(doc.cels.size())] : grid(doc); }

    // Gives up to two tags, which may overlap. With two, the long name comes first and "t" last,
    // because i counts down. Sorting a and b keeps first <= last; equal draws tag a single frame.
    std::vector<Tag> tags(std::size_t frames) {
        std::vector<Tag> out;
        for (std::size_t i = below(3); i > 0; --i) {
            const std::size_t a = below(frames), b = below(frames);
            out.push_back(
                Tag{i == 1 ? "t" : "a tag name long enough to be stored apart", std::min(a, b), std::max(a, b)});
        }
        return out;
    }

    Op frame_change(const Document& doc) {
        const std::size_t n = doc.frames.size();
        // With one frame this always inserts and from six on it always deletes, so a walk starting
        // within 1 to 6 frames stays there. Tags are drawn for the count after the change.
        if (n > 1 && (n >= 6 || below(2) == 0)) return FrameChange{below(n), false, 0, {}, tags(n - 1)};
        std::vector<Grid> cels;
        for (std::size_t l = 0; l < doc.layers.size(); ++l) cels.push_back(some_cel(doc));
        // Position n appends. The new frame brings one cel for each layer.
        return FrameChange{below(n + 1), true, static_cast<std::uint32_t>(below(300)), std::move(cels), tags(n + 1)};
    }

    Op layer_change(const Document& doc) {
        const std::size_t count = doc.layers.size();
        // Same steering as for frames, here between one and four layers; nullopt marks a deletion.
        // An insertion brings one cel for each frame.
        if (count > 1 && (count >= 4 || below(2) == 0)) return LayerChange{below(count), std::nullopt, {}};
        std::vector<Grid> cels;
        for (std::size_t f = 0; f < doc.frames.size(); ++f) cels.push_back(some_cel(doc));
        return LayerChange{below(count + 1), Layer{"new", below(2) == 0, below(2) == 0}, std::move(cels)};
    }

    Op set_cells(const Document& doc) {
        SetCells op{{}, below(doc.layers.size()), below(doc.frames.size())};
        // Up to eleven changes, possibly none, and the same cell may appear more than once in one
        // op.
        for (std::size_t i = below(12); i > 0; --i)
            op.changes.push_back(
                {cell(doc), static_cast<std::int32_t>(below(doc.width)), static_cast<std::int32_t>(below(doc.height))});
        return op;
    }

    Op glyph_pixels(const Document& doc) {
        const Font& font = *doc.font;
        SetGlyphPixels op{font.glyphs[below(font.glyphs.size())].id, {}};
        for (std::size_t i = below(6); i > 0; --i)
            op.pixels.push_back(
                {static_cast<std::uint32_t>(below(font.pixel_count())), static_cast<std::uint8_t>(below(2))});
        return op;
    }

    // Another font that keeps every identifier: rescaled, with a glyph more, or an equal copy.
    Op set_font(const Document& doc) {
        const Font& old = *doc.font;
        // Each side keeps its old size half the time and is otherwise drawn from 1 to 4.
        const std::uint32_t w = below(2) ? old.cell_width : static_cast<std::uint32_t>(1 + below(4));
        const std::uint32_t h = below(2) ? old.cell_height : static_cast<std::uint32_t>(1 + below(4));
        Shared<Font> font = *Font::create(w, h);
        for (const Glyph& g : old.glyphs)
            (void)Font::insert_glyph(font, g.id, g.character, old.scaled_bitmap(g.id, w, h));
        // The extra glyph comes after the old ones, so its fresh id is chosen with theirs already
        // taken. The limit stops the font growing past twelve this way.
        if (below(2) && font->glyphs.size() < 12)
            (void)Font::insert_glyph_fresh_id(font, std::nullopt, Bitmap(std::size_t{w} * h, 1));
        return SetFont{font};
    }

    Op resize(const Document& doc) {
        const auto w = static_cast<std::uint32_t>(1 + below(10));
        const auto h = static_cast<std::uint32_t>(1 + below(10));
        // Shifts run from -2 to 2. Casting before subtracting keeps the arithmetic signed: a draw
        // of 0 gives -2.
        const auto dx = static_cast<std::int32_t>(below(5)) - 2;
        const auto dy = static_cast<std::int32_t>(below(5)) - 2;
        std::vector<Grid> cels;
        for (const Grid& g : doc.cels) cels.push_back(g.resized(w, h, dx, dy));
        return ResizeCanvas{w, h, std::move(cels)};
    }

    std::mt19937 rng_;
};

}  // namespace vorlatine::testing
