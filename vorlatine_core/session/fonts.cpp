// Adding glyphs, drawing glyph pixels and replacing the document font, each
// an undoable edit through the session.
#include "vorlatine_core/session/fonts.hpp"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vorlatine_core/invariant.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_core/session/tools.hpp"

namespace vorlatine {

namespace {

// The view owns nothing and holds only while the bitmap keeps its storage.
std::string_view bitmap_bytes(const Bitmap& bitmap) {
    return {reinterpret_cast<const char*>(bitmap.data()), bitmap.size()};
}

}  // namespace

// Two passes: the glyphs of `current` go in first under their own identifiers, then the leftovers
// of `incoming`. The order matters, since a fresh identifier handed out earlier could be one that
// `current` still needs. The first failure ends the merge and drops the half-built font.
std::expected<Shared<Font>, FontError> merged_font(const Font& current, const Font& incoming) {
    auto created = Font::create(incoming.cell_width, incoming.cell_height);
    if (!created) return std::unexpected(created.error());
    Shared<Font> merged = std::move(*created);

    // Characterless glyphs of the incoming font by drawing, so that a
    // characterless glyph of ours drawn the same way matches one of them. The
    // keys view the incoming font's bitmaps, which outlive this function.
    std::unordered_map<std::string_view, std::vector<GlyphId>> unnamed;
    for (const Glyph& glyph : incoming.glyphs)
        if (!glyph.character) unnamed[bitmap_bytes(*glyph.bitmap)].push_back(glyph.id);
    // Identifiers of incoming glyphs that a current glyph has already taken over; the second pass
    // skips these.
    std::unordered_set<GlyphId> matched;

    for (const Glyph& glyph : current.glyphs) {
        Bitmap bitmap;
        const auto by_character =
            glyph.character ? incoming.character_map.find(*glyph.character) : incoming.character_map.end();
        if (by_character != incoming.character_map.end()) {
            const Glyph* drawing = incoming.glyph(by_character->second);
            if (!drawing) broken_invariant("character lookup points to an existing glyph");
            matched.insert(drawing->id);
            bitmap = *drawing->bitmap;
        } else {
            bitmap = current.scaled_bitmap(glyph.id, incoming.cell_width, incoming.cell_height);
            if (!glyph.character) {
                // An incoming glyph can be matched this way once, so it leaves the list. With two
                // alike in `incoming` and one in `current`, the last listed is matched and the
                // other is added below; with one in `incoming` and two in `current`, both of ours
                // stay and nothing is added.
                if (const auto same = unnamed.find(bitmap_bytes(bitmap));
                    same != unnamed.end() && !same->second.empty()) {
                    matched.insert(same->second.back());
                    same->second.pop_back();
                }
            }
        }
        if (auto inserted = Font::insert_glyph(merged, glyph.id, glyph.character, std::move(bitmap)); !inserted)
            return std::unexpected(inserted.error());
    }
    for (const Glyph& glyph : incoming.glyphs) {
        if (matched.contains(glyph.id)) continue;
        if (auto inserted = Font::insert_glyph_fresh_id(merged, glyph.character, *glyph.bitmap); !inserted)
            return std::unexpected(inserted.error());
    }
    return merged;
}

std::expected<GlyphId, FontError> Session::add_glyph(std::optional<char32_t> character, Bitmap bitmap) {
    // The glyph goes in through a separate handle first, so a rejected one returns before the
    // pending palette edit or the interaction is touched.
    Shared<Font> font = document.font;
    const auto id = Font::insert_glyph_fresh_id(font, character, std::move(bitmap));
    if (!id) return std::unexpected(id.error());
    commit_palette_edit();
    finish_interaction();
    apply_edit(SetFont{std::move(font)});
    return *id;
}

// Both checks run before a bitmap is made, and their errors carry the character with glyph 0.
// Without a character neither applies.
std::expected<GlyphId, FontError> Session::add_blank_glyph(std::optional<char32_t> character) {
    if (character) {
        if (!is_usable_character(*character))
            return std::unexpected(FontError{FontError::UnusableCharacter, 0, *character});
        if (document.font->character_map.contains(*character))
            return std::unexpected(FontError{FontError::CharacterTaken, 0, *character});
    }
    return add_glyph(character, Bitmap(document.font->pixel_count(), 0));
}

std::expected<GlyphId, FontError> Session::duplicate_glyph(GlyphId glyph) {
    // `source` points into the document's font, which add_glyph replaces; the drawing is copied
    // into its by-value parameter before that happens.
    const Glyph* source = document.font->glyph(glyph);
    if (!source) return std::unexpected(FontError{FontError::UnknownGlyph, glyph});
    // The copy never takes the character: it belongs to the original.
    return add_glyph(std::nullopt, *source->bitmap);
}

// False means nothing was touched: the glyph and pixel are checked before any pending edit is
// closed. In a cell 8 wide, x from 0 to 7 passes.
bool Session::begin_glyph_stroke(GlyphId glyph, std::int32_t x, std::int32_t y, std::uint8_t value) {
    const Font& font = *document.font;
    if (!font.contains_glyph(glyph) || x < 0 || y < 0 || std::uint32_t(x) >= font.cell_width ||
        std::uint32_t(y) >= font.cell_height)
        return false;
    commit_palette_edit();
    finish_interaction();
    begin_gesture(GlyphStrokeGesture{glyph, x, y, value});
    draw_glyph_line(glyph, x, y, x, y, value);
    return true;
}

void Session::draw_glyph_line(GlyphId glyph, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                              std::uint8_t value) {
    // Callers pass editor pixels, which are near the cell; clamping keeps the
    // line's arithmetic and length bounded whatever they pass.
    const Points points = line_points(clamp_pointer(x0), clamp_pointer(y0), clamp_pointer(x1), clamp_pointer(y1));
    const Font& font = *document.font;
    const Glyph* target = font.glyph(glyph);
    std::vector<PixelValue> pixels;
    for (const Point p : points) {
        if (p.x < 0 || p.y < 0 || std::uint32_t(p.x) >= font.cell_width || std::uint32_t(p.y) >= font.cell_height)
            continue;
        // Row-major: in a cell 8 wide, pixel (3, 2) has index 2 * 8 + 3 = 19.
        const std::uint32_t index = std::uint32_t(p.y) * font.cell_width + std::uint32_t(p.x);
        // Only pixels that change enter the op, so going over drawn pixels costs nothing.
        const std::uint8_t old = target ? (*target->bitmap)[index] : 0;
        if (old != value) pixels.emplace_back(index, value);
    }
    record_and_mark(SetGlyphPixels{glyph, std::move(pixels)});
}

std::expected<void, FontError> Session::replace_font(Shared<Font> font) {
    // A font equal to the current one makes no font edit, though pending work is still closed. The
    // identity test comes first and spares comparing contents.
    if (font.same(document.font) || Font::eq(*font, *document.font)) {
        commit_palette_edit();
        finish_interaction();
        return {};
    }
    // Merged before anything is closed, so a bad cell size leaves the session as it was. The
    // result keeps every current identifier, so cells that name a glyph still find it.
    auto merged = merged_font(*document.font, *font);
    if (!merged) return std::unexpected(merged.error());
    commit_palette_edit();
    finish_interaction();
    apply_edit(SetFont{std::move(*merged)});
    ensure_brush_glyph();
    return {};
}

}  // namespace vorlatine
