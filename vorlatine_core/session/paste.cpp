#include <algorithm>
#include <map>
#include <utility>

#include "vorlatine_core/session.hpp"
#include "vorlatine_core/session/tools.hpp"

namespace vorlatine {

namespace {

// A glyph as paste matches it: its character and its drawing at the document's cell size.
using GlyphKey = std::pair<std::optional<char32_t>, Bitmap>;

// Rewrites the clip's glyph identifiers to glyphs of `target` that look the
// same, adding the missing ones to a prepared copy. Gives the prepared font
// when glyphs were added, the target itself when none were, and nothing when
// the clip names a glyph its font lacks or the target has no room left.
std::optional<Shared<Font>> match_glyphs(Clipboard& clip, const Shared<Font>& target) {
    const Font& source = *clip.font;
    const Font& doc = *target;
    std::map<GlyphKey, GlyphId> index;
    for (const Glyph& glyph : doc.glyphs) index.try_emplace(GlyphKey{glyph.character, *glyph.bitmap}, glyph.id);
    std::map<GlyphId, GlyphId> mapping;
    std::map<GlyphKey, GlyphId> added;
    Shared<Font> prepared = target;

    for (Cell& cell : clip.cells) {
        if (!cell.glyph) continue;
        const GlyphId from = cell.glyph->id;
        if (auto known = mapping.find(from); known != mapping.end()) {
            cell.glyph = CellGlyph{known->second, cell.glyph->color};
            continue;
        }
        const Glyph* glyph = source.glyph(from);
        if (!glyph) return std::nullopt;
        GlyphKey key{glyph->character, source.scaled_bitmap(from, doc.cell_width, doc.cell_height)};
        GlyphId chosen;
        const Glyph* same_id = doc.glyph(from);
        if (same_id && same_id->character == key.first && *same_id->bitmap == key.second) {
            chosen = from;
        } else if (auto found = index.find(key); found != index.end()) {
            chosen = found->second;
        } else if (auto again = added.find(key); again != added.end()) {
            chosen = again->second;
        } else {
            auto fresh = Font::insert_glyph_fresh_id(prepared, key.first, key.second);
            if (!fresh) return std::nullopt;
            chosen = *fresh;
            added.emplace(std::move(key), chosen);
        }
        mapping.emplace(from, chosen);
        cell.glyph = CellGlyph{chosen, cell.glyph->color};
    }
    return prepared;
}

}  // namespace

void Session::paste(std::int32_t x, std::int32_t y) {
    if (current_layer_locked() || !clipboard) return;
    if (std::all_of(clipboard->cells.begin(), clipboard->cells.end(), [](const Cell& c) { return c.is_empty(); }))
        return;

    Clipboard clip = *clipboard;
    std::optional<Shared<Font>> prepared_font;
    // The clipboard's font object is the document's only while no font edit
    // came in between; any edit gives the document another object.
    if (!clip.font.same(document.font)) {
        auto matched = match_glyphs(clip, document.font);
        if (!matched) return;
        if (!matched->same(document.font)) prepared_font = *matched;
        clip.font = std::move(*matched);
    }

    cancel_floating();
    if (!abandon_selection_drag() && gesture && !gesture->is_grouped()) end_gesture();
    text_cursor.reset();
    left_tool = Tool::Select;
    floating = FloatingSelection{std::move(clip), clamp_pointer(x), clamp_pointer(y), std::move(prepared_font),
                                 false,           CellRect{}};
}

}  // namespace vorlatine
