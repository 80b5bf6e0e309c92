/*
 * Keeps a font's glyphs in a list with two indexes over it: id_map leads from an id to a position
 * in the list, and character_map from a character to an id. Insertion checks its input, then
 * updates the list and both indexes together through the shared handle's make_mut. Lookup, scaling
 * and comparison read that state, and GlyphIdSet condenses the ids for many membership tests in a
 * row. Failures come back as FontError values, which describe turns into text.
 */
#include "vorlatine_core/font.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

std::string char_debug(char32_t c) {
    switch (c) {
        case U'\'':
            return "'\\''";
        case U'\\':
            return "'\\\\'";
        case U'\n':
            return "'\\n'";
        case U'\r':
            return "'\\r'";
        case U'\t':
            return "'\\t'";
        case 0:
            return "'\\0'";
        default:
            break;
    }
    if (c < 0x20 || c == 0x7F) return fmt::format("'\\u{{{:x}}}'", static_cast<std::uint32_t>(c));
    return fmt::format("'{}'", utf8(c));
}

using Range = std::pair<char32_t, char32_t>;

// Control, invisible, default-ignorable and combining characters: a fixed
// table, so the answer never depends on a character database.
constexpr std::array refused_ranges = {
    Range{0x0000, 0x001F}, Range{0x007F, 0x009F},   Range{0x00AD, 0x00AD},   Range{0x0300, 0x036F},
    Range{0x034F, 0x034F}, Range{0x0591, 0x05BD},   Range{0x05BF, 0x05BF},   Range{0x05C1, 0x05C2},
    Range{0x05C4, 0x05C5}, Range{0x05C7, 0x05C7},   Range{0x0610, 0x061A},   Range{0x061C, 0x061C},
    Range{0x064B, 0x065F}, Range{0x0670, 0x0670},   Range{0x06D6, 0x06DC},   Range{0x06DF, 0x06E4},
    Range{0x06E7, 0x06E8}, Range{0x06EA, 0x06ED},   Range{0x0E31, 0x0E31},   Range{0x0E34, 0x0E3A},
    Range{0x0E47, 0x0E4E}, Range{0x115F, 0x1160},   Range{0x17B4, 0x17B5},   Range{0x180E, 0x180E},
    Range{0x1AB0, 0x1AFF}, Range{0x1DC0, 0x1DFF},   Range{0x200B, 0x200F},   Range{0x2028, 0x202E},
    Range{0x2060, 0x206F}, Range{0x20D0, 0x20FF},   Range{0x3099, 0x309A},   Range{0x3164, 0x3164},
    Range{0xFE00, 0xFE0F}, Range{0xFE20, 0xFE2F},   Range{0xFEFF, 0xFEFF},   Range{0xFFA0, 0xFFA0},
    Range{0xFFF9, 0xFFFB}, Range{0x1D173, 0x1D17A}, Range{0xE0000, 0xE007F}, Range{0xE0100, 0xE01EF},
};

}  // namespace

ErrorText FontError::describe() const {
    switch (kind) {
        case BadCellSize:
            return {fmt::format("cell size must be 1 to {} pixels per side", max_font_cell_size), "BadCellSize"};
        case BadBitmapSize:
            return {"glyph bitmap does not match the cell size", "BadBitmapSize"};
        case DuplicateId:
            return {fmt::format("glyph {} is defined twice", id), "DuplicateId(" + glyph_id_debug(id) + ")"};
        case UnknownGlyph:
            return {fmt::format("unknown glyph {}", id), "UnknownGlyph(" + glyph_id_debug(id) + ")"};
        case IdExhausted:
            return {"no unused glyph identifier remains", "IdExhausted"};
        case TooManyGlyphs:
            return {fmt::format("a font holds at most {} glyphs", max_font_glyphs), "TooManyGlyphs"};
        case UnusableCharacter:
            return {"use a printable character", "UnusableCharacter(" + char_debug(character) + ")"};
        case CharacterTaken:
            return {"another glyph already stands for " + utf8(character),
                    "CharacterTaken(" + char_debug(character) + ")"};
    }
    // Reached only when kind matches none of the cases, and then both texts are empty.
    return {};
}

std::expected<Shared<Font>, FontError> Font::create(std::uint32_t cell_width, std::uint32_t cell_height) {
    // The subtraction is unsigned, so a size of 0 wraps to the largest value and fails the same
    // comparison that catches sizes above the limit.
    if (cell_width - 1 >= max_font_cell_size || cell_height - 1 >= max_font_cell_size)
        return std::unexpected(FontError{FontError::BadCellSize});
    Font font;
    font.cell_width = cell_width;
    font.cell_height = cell_height;
    return Shared<Font>(std::move(font));
}

std::expected<void, FontError> Font::insert_glyph(Shared<Font>& handle, GlyphId id, std::optional<char32_t> character,
                                                  Bitmap bitmap) {
    const Font& font = *handle;
    // All refusals come before make_mut, so a rejected glyph leaves the font as it was.
    if (bitmap.size() != font.pixel_count()) return std::unexpected(FontError{FontError::BadBitmapSize});
    if (font.id_map.contains(id)) return std::unexpected(FontError{FontError::DuplicateId, id});
    if (font.glyphs.size() >= max_font_glyphs) return std::unexpected(FontError{FontError::TooManyGlyphs});

    Font& f = handle.make_mut();
    // The size before push_back is the position the new glyph will take, so this line has to stay
    // ahead of the push.
    f.id_map.emplace(id, f.glyphs.size());
    // The first glyph to claim a character keeps it in the map. A later one still records the
    // character in its own entry, but lookup by character does not lead to it.
    if (character) f.character_map.try_emplace(*character, id);
    f.glyphs.push_back(Glyph{id, character, Shared<Bitmap>(std::move(bitmap))});
    return {};
}

std::expected<GlyphId, FontError> Font::fresh_glyph_id() const {
    if (id_map.empty()) return 0;
    const GlyphId largest = id_map.rbegin()->first;
    // One past the largest id is free without a search. Only when the largest is UINT32_MAX does
    // the walk below look for the lowest gap: ids 0, 1 and UINT32_MAX give 2.
    if (largest < UINT32_MAX) return largest + 1;
    // Wider than an id, so that with every id in use the count passes UINT32_MAX instead of
    // wrapping to 0, and the test after the loop can see it.
    std::uint64_t candidate = 0;
    for (const auto& [id, _] : id_map) {
        if (id != candidate) break;
        ++candidate;
    }
    if (candidate > UINT32_MAX) return std::unexpected(FontError{FontError::IdExhausted});
    return static_cast<GlyphId>(candidate);
}

std::expected<GlyphId, FontError> Font::insert_glyph_fresh_id(Shared<Font>& handle, std::optional<char32_t> character,
                                                              Bitmap bitmap) {
    auto id = handle->fresh_glyph_id();
    if (!id) return std::unexpected(id.error());
    // The id is not in id_map, so DuplicateId cannot arise here; a wrong bitmap size or a full
    // font is passed on to the caller.
    if (auto inserted = insert_glyph(handle, *id, character, std::move(bitmap)); !inserted)
        return std::unexpected(inserted.error());
    return *id;
}

const Glyph* Font::glyph(GlyphId id) const {
    auto it = id_map.find(id);
    return it == id_map.end() ? nullptr : &glyphs[it->second];
}

// Writes through this pointer do not reach the indexes, so a change of id or character needs a
// matching change in id_map or character_map.
Glyph* Font::glyph_mut(GlyphId id) {
    auto it = id_map.find(id);
    return it == id_map.end() ? nullptr : &glyphs[it->second];
}

const Glyph* Font::glyph_for_character(char32_t c) const {
    auto it = character_map.find(c);
    return it == character_map.end() ? nullptr : glyph(it->second);
}

// Nearest-neighbour scaling by integer division. An unknown glyph gives an all-zero bitmap of the
// requested size, and a zero width or height gives an empty one, as the divisions are then never
// reached.
Bitmap Font::scaled_bitmap(GlyphId id, std::uint32_t width, std::uint32_t height) const {
    const Glyph* g = glyph(id);
    if (g && width == cell_width && height == cell_height) return *g->bitmap;
    Bitmap out(std::size_t{width} * height, 0);
    if (!g) return out;
    const Bitmap& src = *g->bitmap;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rounding down keeps sy below cell_height. Row 5 of 16 reads row 2 of an 8-pixel cell,
        // and row 5 of 8 reads row 10 of a 16-pixel cell.
        const std::uint32_t sy = y * cell_height / height;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t sx = x * cell_width / width;
            out[std::size_t{y} * width + x] = src[std::size_t{sy} * cell_width + sx];
        }
    }
    return out;
}

// Glyphs are compared by position, so two fonts with the same glyphs in a different order are
// unequal.
bool Font::eq(const Font& a, const Font& b) {
    if (a.cell_width != b.cell_width || a.cell_height != b.cell_height) return false;
    if (a.glyphs.size() != b.glyphs.size()) return false;
    for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
        const Glyph& ga = a.glyphs[i];
        const Glyph& gb = b.glyphs[i];
        if (ga.id != gb.id || ga.character != gb.character) return false;
        // The pixels are compared only when same() has not already settled the matter.
        if (!ga.bitmap.same(gb.bitmap) && *ga.bitmap != *gb.bitmap) return false;
    }
    // Several glyphs can carry one character while character_map names a single one, so equal
    // glyph lists alone do not prove equal lookups.
    return a.id_map == b.id_map && a.character_map == b.character_map;
}

GlyphIdSet::GlyphIdSet(const Font& font) {
    if (font.id_map.empty()) {
        dense_ = true;
        return;
    }
    // Held in 64 bits so that largest + 1 cannot wrap. With 100 glyphs the limit below is 39168: a
    // largest id of 39167 gives a bit set, 39168 a sorted list.
    const std::uint64_t largest = font.id_map.rbegin()->first;
    // At most 64 bits per glyph, and a few kilobytes for a small font.
    dense_ = largest < 64 * std::uint64_t{font.id_map.size()} + 32768;
    if (dense_) {
        bit_count_ = largest + 1;
        // Rounded up to whole words: a largest id of 64 needs 65 bits and so 2 words, with id 64
        // at bit 0 of the second.
        bits_.assign((bit_count_ + 63) / 64, 0);
        for (const auto& [id, position] : font.id_map) bits_[id >> 6] |= std::uint64_t{1} << (id & 63);
        return;
    }
    ids_.reserve(font.id_map.size());
    for (const auto& [id, position] : font.id_map) ids_.push_back(id);  // the map iterates in order
}

// Relies on the ascending order in which the constructor fills ids_. For a dense set that list is
// empty, so this would find nothing.
bool GlyphIdSet::contains_sparse(GlyphId id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }

// Both ends of a range are refused: 0x1F is out, while the space at 0x20 passes. Whether another
// glyph already has the character is not considered.
bool is_usable_character(char32_t c) {
    return std::none_of(refused_ranges.begin(), refused_ranges.end(),
                        [c](const Range& r) { return c >= r.first && c <= r.second; });
}

}  // namespace vorlatine
