/*
 * Keeps glyph textures in step with whichever font the caller passes, and draws pages only on
 * request. A tile request first syncs: that releases stale pages, then keeps, patches or discards
 * the rest depending on how the font and the page grid changed. It then finds or adds the page,
 * draws it if it has no texture, and turns the glyph's slot into texture coordinates. Slots run
 * left to right and then down, and drawing, patching and lookup must all use that same order.
 * Titles are held beside the texture and outlive it when only the texture is dropped.
 */
#include "vorlatine_app/canvas/glyph_atlas.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

// Pages draw glyph pixels exactly: a page is never filtered between texels.
constexpr TextureOptions page_options{TextureFilter::Nearest, TextureFilter::Nearest, false};

std::string atlas_caption(const Font& font) {
    return fmt::format("Glyphs · {} · {}×{}", font.glyphs.size(), font.cell_width, font.cell_height);
}

// The last page may be short and a page past the end is empty: with 300 glyphs and 256 a page,
// page 1 holds the 44 glyphs from 256 on, and page 2 has none.
std::span<const Glyph> page_run(const Font& font, std::uint64_t page, std::uint64_t per_page) {
    const std::uint64_t count = font.glyphs.size();
    const std::uint64_t start = page * per_page;
    if (start >= count) return {};
    return std::span<const Glyph>(font.glyphs).subspan(start, std::min(per_page, count - start));
}

// Bitmaps are shared, so two glyphs holding the same object are equal without a look at their
// pixels. Only separate objects are compared byte by byte.
bool same_glyph(const Glyph& a, const Glyph& b) {
    return a.id == b.id && a.character == b.character && (a.bitmap.same(b.bitmap) || *a.bitmap == *b.bitmap);
}

bool same_names(std::span<const Glyph> a, std::span<const Glyph> b) {
    return std::ranges::equal(
        a, b, [](const Glyph& x, const Glyph& y) { return x.id == y.id && x.character == y.character; });
}

// Copies the glyph's set pixels as opaque white into the image at pixel (x, y).
void draw_glyph(const Font& font, const Glyph& glyph, RenderedImage& image, std::uint32_t x, std::uint32_t y) {
    const Bitmap& bitmap = *glyph.bitmap;
    for (std::uint32_t row = 0; row < font.cell_height; ++row) {
        // Four bytes a pixel, rows one after another: in an image 128 wide, row 1 of a glyph
        // placed at (8, 0) starts at byte (128 + 8) * 4 = 544. Unset pixels are not written, so
        // the image must come in already cleared.
        std::uint8_t* out = image.rgba.data() + (std::size_t{y + row} * image.width + x) * 4;
        const std::uint8_t* in = bitmap.data() + std::size_t{row} * font.cell_width;
        for (std::uint32_t column = 0; column < font.cell_width; ++column) {
            if (in[column] != 0) std::fill_n(out + std::size_t{column} * 4, 4, std::uint8_t{255});
        }
    }
}

}  // namespace

// The store pointer moves along with the pages, since page textures can only be freed in the store
// that made them.
GlyphAtlas::GlyphAtlas(GlyphAtlas&& other) noexcept
    : caption(std::move(other.caption)),
      font(std::move(other.font)),
      pages(std::move(other.pages)),
      pass(other.pass),
      enabled(other.enabled),
      columns(other.columns),
      rows(other.rows),
      store_(std::exchange(other.store_, nullptr)) {
    // A moved-from map has unspecified contents. Clearing it makes sure the textures have one
    // owner.
    other.pages.clear();
}

GlyphAtlas& GlyphAtlas::operator=(GlyphAtlas&& other) noexcept {
    // Without this check, self-assignment would free the atlas's own pages and then move from the
    // emptied map.
    if (this == &other) return *this;
    // The old pages have to go while store_ still points to the store that holds them.
    remove_all_pages();
    caption = std::move(other.caption);
    font = std::move(other.font);
    pages = std::move(other.pages);
    other.pages.clear();
    pass = other.pass;
    enabled = other.enabled;
    columns = other.columns;
    rows = other.rows;
    store_ = std::exchange(other.store_, nullptr);
    return *this;
}

GlyphAtlas::~GlyphAtlas() { remove_all_pages(); }

void GlyphAtlas::drop_texture(GlyphAtlasPage& page) {
    // The store frees it after this frame's drawing, which may still use it.
    if (page.texture && store_ != nullptr) store_->free(*page.texture);
    // The page itself stays with its titles, and the next tile request draws it again.
    page.texture.reset();
}

void GlyphAtlas::remove_page(std::map<std::uint64_t, GlyphAtlasPage>::iterator page) {
    drop_texture(page->second);
    pages.erase(page);
}

void GlyphAtlas::remove_all_pages() {
    for (auto& [number, page] : pages) drop_texture(page);
    pages.clear();
}

void GlyphAtlas::sync(UiContext& ui, const Shared<Font>& given) { sync(ui.textures(), ui.frame_number(), given); }

void GlyphAtlas::sync(TextureStore& store, std::uint64_t pass_number, const Shared<Font>& given) {
    store_ = &store;
    // Stale pages are looked for once per pass, however many tiles are asked for. In pass 10 the
    // oldest pass kept is 9, so a page last used in 8 goes. Pass 0 is handled apart because the
    // unsigned subtraction would wrap.
    if (pass_number != pass) {
        pass = pass_number;
        const std::uint64_t oldest = pass_number == 0 ? 0 : pass_number - 1;
        for (auto entry = pages.begin(); entry != pages.end();) {
            // The loop steps on before the removal, because erasing a map entry invalidates its
            // iterator.
            auto current = entry++;
            if (current->second.last_used < oldest) remove_page(current);
        }
    }

    const std::uint32_t limit = store.max_side();
    const std::uint32_t width = given->cell_width, height = given->cell_height;
    // The cell width must not be zero. With a limit of 100 and cells 8 wide a page gets 12
    // columns; with a limit of 2048, 256 would fit and the cap makes it 16.
    const std::uint32_t new_columns = std::min(limit / width, max_atlas_page_cells);
    const bool new_enabled = width <= limit && height <= limit;
    // Zero rows while disabled make glyphs_per_page() zero as well.
    const std::uint32_t new_rows = new_enabled ? std::min(limit / height, max_atlas_page_cells) : 0;
    // Compares the font objects, not their contents, which makes the usual case of an unchanged
    // font cheap.
    const bool changed = !font || !font->same(given);
    const bool same_size = font && (*font)->cell_width == width && (*font)->cell_height == height;

    // Used only when the cell size is unchanged, so of the caption's numbers just the glyph count
    // can differ.
    const auto adopt = [&] {
        if (!font || (*font)->glyphs.size() != given->glyphs.size()) caption = atlas_caption(*given);
        font = given;
    };
    // Same cells and same grid: each glyph position still falls in the same slot of the same page,
    // so existing pages can be compared instead of thrown away.
    if (same_size && enabled && new_enabled && new_columns == columns && new_rows == rows) {
        if (!changed) return;
        // The comparison needs the old font, which adopt() replaces, so it must run first.
        compare_pages(**font, *given);
        adopt();
        return;
    }
    if (same_size && !enabled && !new_enabled) {
        if (changed) adopt();
        return;
    }
    // Here the cell size, the grid or the enabled state differs, so no old page matches the new
    // layout. For the same font object under a new texture limit, the caption and font already
    // stand.
    remove_all_pages();
    enabled = new_enabled;
    columns = new_columns;
    rows = new_rows;
    if (!changed) return;
    if (same_size) {
        adopt();
    } else {
        caption = atlas_caption(*given);
        font = given;
    }
}

// Decides page by page how much survives a font change. Both fonts are cut into runs with the
// current grid, so this holds only while the grid fits both of them.
void GlyphAtlas::compare_pages(const Font& old_font, const Font& new_font) {
    const std::uint64_t per_page = glyphs_per_page();
    for (auto entry = pages.begin(); entry != pages.end();) {
        const auto old_run = page_run(old_font, entry->first, per_page);
        const auto new_run = page_run(new_font, entry->first, per_page);
        // The new font ends before this page, so the page goes together with its titles.
        if (new_run.empty()) {
            auto removed = entry++;
            remove_page(removed);
            continue;
        }
        GlyphAtlasPage& page = entry->second;
        ++entry;
        const std::size_t shorter = std::min(old_run.size(), new_run.size());
        std::size_t first = 0;
        while (first < shorter && same_glyph(old_run[first], new_run[first])) ++first;
        // A changed run length drops the texture whatever the glyphs are, while an equal length
        // with no difference found keeps it untouched.
        if (old_run.size() != new_run.size() || first == shorter) {
            if (old_run.size() != new_run.size()) drop_texture(page);
        } else {
            // Looks for a second difference. With two or more, the page is drawn afresh on its
            // next request rather than patched cell by cell.
            std::size_t next = first + 1;
            while (next < shorter && same_glyph(old_run[next], new_run[next])) ++next;
            if (next < shorter) {
                drop_texture(page);
            } else if (page.texture) {
                // Exactly one glyph differs: write just its cell.
                const auto slot = static_cast<std::uint32_t>(first);
                const RenderedImage image = glyph_image(new_font, new_run[first]);
                // Slot 18 in a grid of 16 columns with cells of 8 by 16 is column 2, row 1, so the
                // patch goes to pixel (16, 16). If the store refuses the write, dropping the
                // texture forces a full redraw and no outdated glyph remains.
                if (!store_->write(*page.texture, slot % columns * new_font.cell_width,
                                   slot / columns * new_font.cell_height, image)) {
                    drop_texture(page);
                }
            }
        }
        // A glyph whose pixels alone changed keeps its texts, since titles depend on id and
        // character.
        if (old_run.size() != new_run.size() || !same_names(old_run, new_run)) page.titles = glyph_titles(new_run);
    }
}

bool GlyphAtlas::draw_page(std::uint64_t number, GlyphAtlasPage& page, const Font& drawn) {
    // A short last page still gets the full grid size, because texture coordinates are fractions
    // of all columns and rows.
    RenderedImage image{{}, columns * drawn.cell_width, rows * drawn.cell_height};
    image.rgba.assign(std::size_t{image.width} * image.height * 4, 0);
    const auto run = page_run(drawn, number, glyphs_per_page());
    for (std::size_t slot = 0; slot < run.size(); ++slot) {
        const auto j = static_cast<std::uint32_t>(slot);
        draw_glyph(drawn, run[slot], image, j % columns * drawn.cell_width, j / columns * drawn.cell_height);
    }
    // The old texture is dropped only after the new one exists, so a failure leaves the page as it
    // was.
    const auto texture = store_->create("glyphs", image, page_options);
    if (!texture) return false;
    drop_texture(page);
    page.texture = texture;
    return true;
}

std::optional<GlyphTile> GlyphAtlas::glyph_tile(UiContext& ui, const Shared<Font>& given, std::uint64_t position) {
    return glyph_tile(ui.textures(), ui.frame_number(), given, position);
}

std::optional<GlyphTile> GlyphAtlas::glyph_tile(TextureStore& store, std::uint64_t pass_number,
                                                const Shared<Font>& given, std::uint64_t position) {
    // Must come first: the grid, the enabled flag and the pages are only right for this font after
    // the sync.
    sync(store, pass_number, given);
    if (!enabled || position >= given->glyphs.size()) return std::nullopt;
    const std::uint64_t per_page = glyphs_per_page();
    // Position 300 with 256 glyphs a page is page 1, slot 44.
    const std::uint64_t number = position / per_page;
    const auto slot = static_cast<std::uint32_t>(position % per_page);
    auto entry = pages.find(number);
    if (entry == pages.end()) {
        entry = pages.emplace(number, GlyphAtlasPage{std::nullopt, glyph_titles(page_run(*given, number, per_page)), 0})
                    .first;
    }
    GlyphAtlasPage& page = entry->second;
    // Marks the page as used, which keeps it through this pass and the next.
    page.last_used = pass;
    // After a failed drawing the page stays without a texture, so a later request tries again.
    if (!page.texture && !draw_page(number, page, *given)) return std::nullopt;
    const std::uint32_t x = slot % columns, y = slot / columns;
    // Slot 44 in a 16 by 16 grid is column 12, row 2: the tile runs from (0.75, 0.125) to (0.8125,
    // 0.1875).
    const Vec2 min{static_cast<float>(x) / static_cast<float>(columns),
                   static_cast<float>(y) / static_cast<float>(rows)};
    const Vec2 max{min.x + 1.0f / static_cast<float>(columns), min.y + 1.0f / static_cast<float>(rows)};
    return GlyphTile{*page.texture, Rect{min, max}};
}

// The pointer leads into the page's own list, so it must not be kept across a sync, which can
// remove the page or rebuild its titles.
const GlyphTitles* GlyphAtlas::cached_titles(std::uint64_t position) const {
    if (!enabled || glyphs_per_page() == 0) return nullptr;
    const auto entry = pages.find(position / glyphs_per_page());
    if (entry == pages.end()) return nullptr;
    const std::uint64_t slot = position % glyphs_per_page();
    return slot < entry->second.titles.size() ? &entry->second.titles[slot] : nullptr;
}

bool character_shows_as_text(char32_t character) {
    // Surrogates and values above 0x10FFFF are ruled out first, so the usability check sees only
    // scalar values.
    const bool scalar = character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF);
    return scalar && is_usable_character(character);
}

std::string code_point_text(char32_t character) {
    return fmt::format("U+{:04X}", static_cast<std::uint32_t>(character));
}

std::string glyph_label(GlyphId id, std::optional<char32_t> character) {
    // A font file may give a glyph a line break or a control character, which would break the label's line.
    if (character) return character_shows_as_text(*character) ? utf8(*character) : code_point_text(*character);
    return fmt::format("#{}", id);
}

std::vector<GlyphTitles> glyph_titles(std::span<const Glyph> glyphs) {
    std::vector<GlyphTitles> titles;
    titles.reserve(glyphs.size());
    for (const Glyph& glyph : glyphs) {
        std::string label = glyph_label(glyph.id, glyph.character);
        // Members in braces are initialised from left to right, so the title is formatted before
        // the label is moved away.
        titles.push_back({fmt::format("Glyph {}", label), std::move(label)});
    }
    return titles;
}

// Uses the same drawing routine as a full page, so a patched cell matches a redrawn one pixel for
// pixel.
RenderedImage glyph_image(const Font& font, const Glyph& glyph) {
    RenderedImage image{std::vector<std::uint8_t>(font.pixel_count() * 4, 0), font.cell_width, font.cell_height};
    draw_glyph(font, glyph, image, 0, 0);
    return image;
}

}  // namespace vorlatine
