#pragma once
// The document's bitmap font: a cell size and up to 65536 glyphs, each with an
// identifier, an optional character and a one-byte-per-pixel bitmap.
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vorlatine_core/error_text.hpp"
#include "vorlatine_core/grid.hpp"
#include "vorlatine_core/shared.hpp"

namespace vorlatine {

inline constexpr std::uint32_t max_font_cell_size = 64;
inline constexpr std::size_t max_font_glyphs = 65536;

using Bitmap = std::vector<std::uint8_t>;

struct FontError {
    enum Kind {
        BadCellSize,
        BadBitmapSize,
        DuplicateId,
        UnknownGlyph,
        IdExhausted,
        TooManyGlyphs,
        UnusableCharacter,
        CharacterTaken,
    };
    Kind kind;
    GlyphId id = 0;          // DuplicateId, UnknownGlyph
    char32_t character = 0;  // UnusableCharacter, CharacterTaken

    ErrorText describe() const;
    std::string message() const { return describe().message; }
    std::string debug() const { return describe().debug; }
    bool operator==(const FontError&) const = default;
};

struct Glyph {
    GlyphId id = 0;
    std::optional<char32_t> character;
    Shared<Bitmap> bitmap;  // cell_width x cell_height bytes, row-major; 0 is empty
};

struct Font {
    std::uint32_t cell_width = 0;
    std::uint32_t cell_height = 0;
    std::vector<Glyph> glyphs;                  // insertion order: the font's glyph order
    std::map<GlyphId, std::size_t> id_map;      // identifier -> position in glyphs
    std::map<char32_t, GlyphId> character_map;  // character -> first glyph inserted with it

    static std::expected<Shared<Font>, FontError> create(std::uint32_t cell_width, std::uint32_t cell_height);

    // Appends a glyph; refuses a wrong bitmap size, a used identifier or a full
    // font (in that order) and then leaves the font untouched.
    static std::expected<void, FontError> insert_glyph(Shared<Font>& font, GlyphId id,
                                                       std::optional<char32_t> character, Bitmap bitmap);
    // As insert_glyph with the next free identifier (see fresh_glyph_id).
    static std::expected<GlyphId, FontError> insert_glyph_fresh_id(Shared<Font>& font,
                                                                   std::optional<char32_t> character, Bitmap bitmap);

    // The identifier a new glyph gets: one past the largest, or the lowest
    // unused one once 4294967295 is taken.
    std::expected<GlyphId, FontError> fresh_glyph_id() const;

    bool contains_glyph(GlyphId id) const { return id_map.contains(id); }
    const Glyph* glyph(GlyphId id) const;
    Glyph* glyph_mut(GlyphId id);
    // The glyph that stands for a character, or null.
    const Glyph* glyph_for_character(char32_t c) const;
    std::size_t pixel_count() const { return std::size_t{cell_width} * cell_height; }

    // The glyph's bitmap resampled (nearest neighbour) to width x height; zeros
    // for an unknown identifier.
    Bitmap scaled_bitmap(GlyphId id, std::uint32_t width, std::uint32_t height) const;

    static bool eq(const Font& a, const Font& b);
    friend bool operator==(const Font& a, const Font& b) { return eq(a, b); }
};

// Which glyph identifiers a font holds, for checks of many cells: a bit per
// identifier while the identifiers are dense (they are handed out from 0
// upwards, so they nearly always are), else the identifiers sorted. Either
// way a lookup costs no walk through the font's map.
class GlyphIdSet {
public:
    explicit GlyphIdSet(const Font& font);

    bool contains(GlyphId id) const {
        if (dense_) return id < bit_count_ && ((bits_[id >> 6] >> (id & 63)) & 1) != 0;
        return contains_sparse(id);
    }

private:
    bool contains_sparse(GlyphId id) const;

    bool dense_ = false;
    std::uint64_t bit_count_ = 0;
    std::vector<std::uint64_t> bits_;
    std::vector<GlyphId> ids_;
};

// Whether a character may stand for a glyph: no control characters,
// invisible or default-ignorable characters, or combining marks.
bool is_usable_character(char32_t c);

}  // namespace vorlatine
