#include "vorlatine_core/op/glyph_index.hpp"

#include <algorithm>
#include <unordered_set>

namespace vorlatine {

namespace {

constexpr std::uint32_t tile_side = 32;
constexpr std::uint32_t tiles_per_row = max_canvas_size / tile_side;

// A SetCells larger than this leaves its cel to be read again when a glyph
// region is next asked for, rather than be counted change by change: a fill
// of a whole cel, or its undo, then costs nothing here.
constexpr std::size_t largest_counted_op = 65536;

std::uint16_t tile_of(std::size_t x, std::size_t y) {
    return static_cast<std::uint16_t>((y / tile_side) * tiles_per_row + x / tile_side);
}

// The index counts with the canvas grid of tiles; a document whose cels do not
// all have the canvas size (never one the editing produces) is left to the
// full walk.
bool indexable(const Document& document) {
    if (document.width > max_canvas_size || document.height > max_canvas_size) return false;
    const std::size_t cells = std::size_t{document.width} * document.height;
    return std::all_of(document.cels.begin(), document.cels.end(),
                       [cells](const Grid& cel) { return cel.cells->size() == cells; });
}

using TileUse = GlyphIndex::TileUse;

// Counts the glyphs of one row of tiles at a time, by glyph and tile column.
// Identifiers are handed out from 0 upwards, so the counts of small ones are
// kept at their identifier, with no lookup; others get places after them in
// the order they are met, through a map.
class TileRowCounts {
public:
    explicit TileRowCounts(const Font& font) {
        const std::size_t largest = font.id_map.empty() ? 0 : font.id_map.rbegin()->first;
        direct_ = static_cast<std::uint32_t>(std::min<std::size_t>(largest + 1, 4096));
        ids_.resize(direct_);
        for (std::uint32_t id = 0; id < direct_; ++id) ids_[id] = id;
        met_.assign(direct_, 0);
        counts_.assign(std::size_t{direct_} * tiles_per_row, 0);
    }

    void count(GlyphId id, std::size_t column) {
        const std::uint32_t slot = id < direct_ ? id : other_slot(id);
        ++counts_[std::size_t{slot} * tiles_per_row + column];
        met_[slot] = 1;
    }

    // Appends the row's counts to the tiles of each glyph and clears them.
    void take(std::size_t tile_row, std::unordered_map<GlyphId, std::vector<TileUse>>& glyphs) {
        for (std::uint32_t slot = 0; slot < met_.size(); ++slot) {
            if (!met_[slot]) continue;
            met_[slot] = 0;
            std::vector<TileUse>* tiles = nullptr;
            for (std::uint32_t column = 0; column < tiles_per_row; ++column) {
                std::uint16_t& count = counts_[std::size_t{slot} * tiles_per_row + column];
                if (count == 0) continue;
                if (!tiles) tiles = &glyphs[ids_[slot]];
                tiles->push_back({tile_of(std::size_t{column} * tile_side, tile_row * tile_side), count});
                count = 0;
            }
        }
    }

private:
    std::uint32_t other_slot(GlyphId id) {
        if (has_last_ && id == last_id_) return last_slot_;
        const auto [at, added] = others_.try_emplace(id, static_cast<std::uint32_t>(ids_.size()));
        if (added) {
            ids_.push_back(id);
            met_.push_back(0);
            counts_.resize(counts_.size() + tiles_per_row, 0);
        }
        has_last_ = true;
        last_id_ = id;
        last_slot_ = at->second;
        return last_slot_;
    }

    std::uint32_t direct_ = 0;
    std::vector<GlyphId> ids_;  // by slot
    std::vector<std::uint8_t> met_;
    std::vector<std::uint16_t> counts_;
    std::unordered_map<GlyphId, std::uint32_t> others_;
    bool has_last_ = false;
    GlyphId last_id_ = 0;
    std::uint32_t last_slot_ = 0;
};

}  // namespace

GlyphIndex::CelUses GlyphIndex::read_cel(const Grid& cel, std::uint32_t width, const Font& font) {
    CelUses uses;
    uses.width = width;
    const std::vector<Cell>& cells = *cel.cells;
    if (width == 0) return uses;
    TileRowCounts counts(font);
    const std::size_t rows = cells.size() / width;
    for (std::size_t top = 0; top < rows; top += tile_side) {
        for (std::size_t y = top; y < std::min(rows, top + tile_side); ++y) {
            const Cell* row = cells.data() + y * width;
            for (std::size_t x = 0; x < width; ++x)
                if (row[x].glyph) counts.count(row[x].glyph->id, x / tile_side);
        }
        counts.take(top / tile_side, uses.glyphs);
    }
    return uses;
}

void GlyphIndex::add(CelUses& uses, GlyphId glyph, std::uint16_t tile, int count) {
    std::vector<TileUse>& tiles = uses.glyphs[glyph];
    const auto at = std::lower_bound(tiles.begin(), tiles.end(), tile,
                                     [](const TileUse& use, std::uint16_t t) { return use.tile < t; });
    if (at == tiles.end() || at->tile != tile) {
        tiles.insert(at, TileUse{tile, static_cast<std::uint16_t>(count)});
        return;
    }
    at->count = static_cast<std::uint16_t>(at->count + count);
    if (at->count != 0) return;
    tiles.erase(at);
    if (tiles.empty()) uses.glyphs.erase(glyph);
}

bool GlyphIndex::update(CelUses& uses, const Grid& cel, const SetCells& inverse) {
    const std::vector<CellChange>& changes = inverse.changes;
    // The inverse holds the cell each change replaced. Where no position
    // repeats (the positions strictly rise or strictly fall, as in the ops the
    // tools build and their inverses), that is the cell before the op, and
    // the cel holds the one after.
    const auto position = [&](const CellChange& c) { return std::size_t(c.y) * cel.width + std::size_t(c.x); };
    if (changes.size() >= 2) {
        const bool rising = position(changes[1]) > position(changes[0]);
        for (std::size_t i = 1; i < changes.size(); ++i) {
            const std::size_t before = position(changes[i - 1]), here = position(changes[i]);
            if (rising ? here <= before : here >= before) return false;
        }
    }
    for (const CellChange& change : changes) {
        const Cell& now = cel.at(std::uint32_t(change.x), std::uint32_t(change.y));
        const std::optional<CellGlyph>& was = change.cell.glyph;
        if (was.has_value() == now.glyph.has_value() && (!was || was->id == now.glyph->id)) continue;
        const std::uint16_t tile = tile_of(std::size_t(change.x), std::size_t(change.y));
        if (was) add(uses, was->id, tile, -1);
        if (now.glyph) add(uses, now.glyph->id, tile, 1);
    }
    return true;
}

void GlyphIndex::refresh(const Document& document) {
    if (!indexable(document)) {
        cels_.clear();
        return;
    }
    std::unordered_set<std::uint64_t> present;
    for (const Grid& cel : document.cels) {
        const std::uint64_t version = cel.cells.version();
        present.insert(version);
        const auto known = cels_.find(version);
        if (known == cels_.end() || known->second.width != document.width)
            cels_.insert_or_assign(version, read_cel(cel, document.width, *document.font));
    }
    std::erase_if(cels_, [&](const auto& entry) { return !present.contains(entry.first); });
}

ChangedRegion GlyphIndex::glyph_region(const Document& document, GlyphId glyph) {
    if (!indexable(document)) return document.glyph_region(glyph);
    refresh(document);
    // The region Document::glyph_region unites cell by cell, in cel order and
    // row-major order: exact while it is a rectangle, and once it is a tile
    // mask every further cell only marks its tile. So the cells are read,
    // in the same order but only in tiles that hold the glyph, until the
    // region is a mask; from then on the tiles are marked from the index.
    ChangedRegion region;
    const std::uint32_t width = document.width;
    for (const Grid& cel : document.cels) {
        const CelUses& uses = cels_.at(cel.cells.version());
        const auto found = uses.glyphs.find(glyph);
        if (found == uses.glyphs.end()) continue;
        const std::vector<TileUse>& tiles = found->second;
        const std::vector<Cell>& cells = *cel.cells;
        for (std::size_t i = 0; i < tiles.size() && region.kind != ChangedRegion::Kind::Tiles;) {
            // The tiles of one row of tiles, left to right.
            const std::size_t tile_row = tiles[i].tile / tiles_per_row;
            std::size_t end = i;
            while (end < tiles.size() && tiles[end].tile / tiles_per_row == tile_row) ++end;
            const std::size_t top = tile_row * tile_side;
            const std::size_t bottom = std::min<std::size_t>(document.height, top + tile_side);
            for (std::size_t y = top; y < bottom && region.kind != ChangedRegion::Kind::Tiles; ++y) {
                for (std::size_t t = i; t < end && region.kind != ChangedRegion::Kind::Tiles; ++t) {
                    const std::size_t left = (tiles[t].tile % tiles_per_row) * tile_side;
                    const std::size_t right = std::min<std::size_t>(width, left + tile_side);
                    for (std::size_t x = left; x < right; ++x) {
                        const Cell& c = cells[y * width + x];
                        if (!c.glyph || c.glyph->id != glyph) continue;
                        region.add_cell(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
                        if (region.kind == ChangedRegion::Kind::Tiles) break;
                    }
                }
            }
            i = end;
        }
        if (region.kind == ChangedRegion::Kind::Tiles)
            for (const TileUse& use : tiles) region.tiles[use.tile / tiles_per_row] |= 1u << (use.tile % tiles_per_row);
    }
    return region;
}

std::uint64_t GlyphIndex::use_count(const Document& document, GlyphId glyph) {
    std::uint64_t uses = 0;
    if (!indexable(document)) {
        for (const Grid& cel : document.cels)
            for (const Cell& cell : *cel.cells) uses += cell.glyph && cell.glyph->id == glyph ? 1 : 0;
        return uses;
    }
    refresh(document);
    for (const Grid& cel : document.cels) {
        const CelUses& entry = cels_.at(cel.cells.version());
        const auto found = entry.glyphs.find(glyph);
        if (found == entry.glyphs.end()) continue;
        for (const TileUse& use : found->second) uses += use.count;
    }
    return uses;
}

std::expected<AppliedOp, OpError> GlyphIndex::apply(Document& document, Op op) {
    const SetCells* cells = std::get_if<SetCells>(&op);
    if (!cells) {
        return apply_op(document, std::move(op),
                        [this](const Document& doc, GlyphId glyph) { return glyph_region(doc, glyph); });
    }
    const Grid* cel = document.cel(cells->layer, cells->frame);
    const bool counted = cel && cells->changes.size() <= largest_counted_op;
    const std::uint64_t version = cel ? cel->cells.version() : 0;
    const std::vector<Cell>* vector = cel ? &*cel->cells : nullptr;
    auto applied = apply_op(document, std::move(op));
    if (!applied || !applied->changed || !counted) return applied;
    const auto known = cels_.find(version);
    if (known == cels_.end() || known->second.width != document.width) return applied;
    // Written in place the old entry is spent; copied, the old vector lives
    // on elsewhere and keeps its entry.
    const bool in_place = vector == &*cel->cells;
    CelUses uses = in_place ? std::move(known->second) : known->second;
    if (in_place) cels_.erase(known);
    if (update(uses, *cel, std::get<SetCells>(applied->inverse)))
        cels_.insert_or_assign(cel->cells.version(), std::move(uses));
    return applied;
}

}  // namespace vorlatine
