#pragma once
// Where each glyph is used in a document's cels, tile by tile, so that the
// region of one glyph (Document::glyph_region) is found without reading every
// cell of every cel: the first pixel of a glyph stroke on a document of fifty
// full cels would otherwise read fifty million cells.
#include <cstdint>
#include <expected>
#include <unordered_map>
#include <vector>

#include "vorlatine_core/op.hpp"

namespace vorlatine {

class GlyphIndex {
public:
    // Reads every cel of the document that is new to the index or changed
    // since it was read, and forgets the cels no longer in the document.
    void refresh(const Document& document);

    // Document::glyph_region (document, glyph), from the index once refreshed.
    ChangedRegion glyph_region(const Document& document, GlyphId glyph);

    // How many cells of all cels show the glyph, from the index's tile
    // counts once refreshed: a cel costs its tiles holding the glyph, not its
    // cells.
    std::uint64_t use_count(const Document& document, GlyphId glyph);

    // apply_op, keeping the index: the region of a SetGlyphPixels comes from
    // the index, and a SetCells brings its cel's entry up to date as it
    // writes. Ops may move cels around freely: the entries follow them.
    std::expected<AppliedOp, OpError> apply(Document& document, Op op);

    // A tile is 32 x 32 cells, numbered row by row: 32 x tile row + tile column.
    struct TileUse {
        std::uint16_t tile = 0;
        std::uint16_t count = 0;  // cells of the tile with the glyph, at most 1024
    };

private:
    // One cel: for each glyph it uses, the tiles where, in ascending order.
    struct CelUses {
        std::uint32_t width = 0;  // the canvas width the tiles were counted with
        std::unordered_map<GlyphId, std::vector<TileUse>> glyphs;
    };

    static CelUses read_cel(const Grid& cel, std::uint32_t width, const Font& font);
    // Brings `uses` from the cells an applied SetCells found to those it left;
    // false when it cannot tell (a position written twice).
    static bool update(CelUses& uses, const Grid& cel, const SetCells& inverse);
    static void add(CelUses& uses, GlyphId glyph, std::uint16_t tile, int count);

    // By the version of the cel's cell vector (Shared::version), which no
    // other vector and no other state of the same vector ever has.
    std::unordered_map<std::uint64_t, CelUses> cels_;
};

}  // namespace vorlatine
