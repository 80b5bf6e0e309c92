#pragma once
// Texture pages of one font's glyphs, up to 16 x 16 glyphs a page, white ink on transparency so that a painter
// can tint them, and the texts that name glyphs. The atlas follows the font it is given: a new font object is
// compared page by page, and each page is kept, patched in place or redrawn; pages nobody asked for during
// the current or the previous pass are released.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_app/ui/textures.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_core/shared.hpp"

namespace vorlatine {

class UiContext;

// Where a glyph lies in a page texture, in texture coordinates 0 to 1.
struct GlyphTile {
    TextureId texture;
    Rect uv;
    bool operator==(const GlyphTile&) const = default;
};

// The tooltip title and the short label of one glyph.
struct GlyphTitles {
    std::string title;
    std::string label;
    bool operator==(const GlyphTitles&) const = default;
};

struct GlyphAtlasPage {
    std::optional<TextureId> texture;  // none until drawn, and again once dropped
    std::vector<GlyphTitles> titles;   // one per glyph of the page
    std::uint64_t last_used = 0;       // the pass of the last request
};

inline constexpr std::uint32_t max_atlas_page_cells = 16;

// The texture store must outlive the atlas: dropping the atlas frees its page textures there.
class GlyphAtlas {
public:
    std::string caption;  // "Glyphs · {count} · {width}×{height}"
    std::optional<Shared<Font>> font;
    std::map<std::uint64_t, GlyphAtlasPage> pages;
    std::uint64_t pass = 0;
    bool enabled = false;  // whether one glyph cell fits the largest texture
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;

    static GlyphAtlas create() { return GlyphAtlas{}; }
    GlyphAtlas() = default;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;
    GlyphAtlas(GlyphAtlas&& other) noexcept;
    GlyphAtlas& operator=(GlyphAtlas&& other) noexcept;
    ~GlyphAtlas();

    // Brings the atlas up to date with the font at the start of its use in a pass.
    void sync(UiContext& ui, const Shared<Font>& font);
    void sync(TextureStore& store, std::uint64_t pass_number, const Shared<Font>& font);
    // The tile of the glyph at that position of the font's glyph list; none when disabled, past the glyph
    // count, or when the page could not be drawn.
    std::optional<GlyphTile> glyph_tile(UiContext& ui, const Shared<Font>& font, std::uint64_t position);
    std::optional<GlyphTile> glyph_tile(TextureStore& store, std::uint64_t pass_number, const Shared<Font>& font,
                                        std::uint64_t position);
    // The texts held for a position, without syncing or counting as a use.
    const GlyphTitles* cached_titles(std::uint64_t position) const;

    std::uint64_t glyphs_per_page() const { return std::uint64_t{columns} * rows; }

private:
    void remove_all_pages();
    void remove_page(std::map<std::uint64_t, GlyphAtlasPage>::iterator page);
    void drop_texture(GlyphAtlasPage& page);
    void compare_pages(const Font& old_font, const Font& new_font);
    bool draw_page(std::uint64_t number, GlyphAtlasPage& page, const Font& font);

    TextureStore* store_ = nullptr;
};

// Whether the character can stand in a label: a Unicode scalar value that is no control, default-ignorable
// or combining character.
bool character_shows_as_text(char32_t character);
// "U+" and at least four upper-case hexadecimal digits.
std::string code_point_text(char32_t character);
// The glyph's character (its code point when it cannot stand in a label), else "#" and its identifier.
std::string glyph_label(GlyphId id, std::optional<char32_t> character);
// "Glyph {label}" and the label, for each glyph in order.
std::vector<GlyphTitles> glyph_titles(std::span<const Glyph> glyphs);

// The pixels of one glyph as a page draws them: set pixels opaque white, the others transparent.
RenderedImage glyph_image(const Font& font, const Glyph& glyph);

}  // namespace vorlatine
