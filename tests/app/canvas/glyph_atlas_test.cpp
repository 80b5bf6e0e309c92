// The glyph atlas: page geometry and tiles, how a new font object keeps, patches or drops pages, page ageing,
// and the page textures against pages drawn afresh; the glyph labels and titles.

#include "vorlatine_app/canvas/glyph_atlas.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <random>
#include <span>

#include "support/canvas_documents.hpp"
#include "vorlatine_app/ui/testing/recording_textures.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {
namespace {

using testing::patterned_font;
using Call = RecordingTextureStore::Call;

// Returns a copy of the font in which the glyph at `position`, an index and not a glyph id, has
// random pixels. make_mut separates the copy first, so the caller's font keeps its old pixels and
// the atlas can compare the two. The same seed gives the same bitmap, which keeps failures
// repeatable.
Shared<Font> with_glyph_pixels(const Shared<Font>& font, std::size_t position, unsigned seed) {
    Shared<Font> edited = font;
    Font& f = edited.make_mut();
    Bitmap bitmap(f.pixel_count());
    std::mt19937 random(seed);
    for (auto& pixel : bitmap) pixel = random() % 2;
    f.glyphs[position].bitmap = Shared<Bitmap>(std::move(bitmap));
    return edited;
}

// Returns a copy with one more glyph at the end, every pixel lit, under an id the font picks
// itself. Without a character the glyph is labelled by that id.
Shared<Font> with_appended(const Shared<Font>& font, std::optional<char32_t> character) {
    Shared<Font> grown = font;
    static_cast<void>(Font::insert_glyph_fresh_id(grown, character, Bitmap(font->pixel_count(), 1)));
    return grown;
}

// The font without the glyphs from `first` on, for `count` glyphs.
Shared<Font> without(const Shared<Font>& font, std::size_t first, std::size_t count) {
    // The copy starts empty and takes over the kept glyphs with their ids and characters. Glyphs
    // behind the gap move down by `count` positions, so they land in other slots and perhaps on
    // another page. A range that runs past the end just removes what is there.
    Shared<Font> kept = *Font::create(font->cell_width, font->cell_height);
    for (std::size_t i = 0; i < font->glyphs.size(); ++i) {
        if (i >= first && i < first + count) continue;
        const Glyph& glyph = font->glyphs[i];
        static_cast<void>(Font::insert_glyph(kept, glyph.id, glyph.character, *glyph.bitmap));
    }
    return kept;
}

// The page as the cell renderer draws it: the glyphs in white on transparency.
RenderedImage reference_page(const GlyphAtlas& atlas, const Font& font, std::uint64_t page) {
    // The grid has the size of a full page even when the font ends earlier; slots without a glyph
    // stay empty and come out transparent.
    Grid grid = Grid::create(atlas.columns, atlas.rows);
    const std::uint64_t per_page = atlas.glyphs_per_page();
    // The second condition ends the last page early: with 300 glyphs and 256 per page, page 1
    // fills slots 0 to 43.
    for (std::uint64_t slot = 0; slot < per_page && page * per_page + slot < font.glyphs.size(); ++slot) {
        const auto j = static_cast<std::int32_t>(slot);
        const auto columns = static_cast<std::int32_t>(atlas.columns);
        // Slots run row by row: with 16 columns, slot 21 is column 5 of row 1. Colour 0 is the
        // single white palette entry below, and no background leaves the rest of the cell
        // transparent.
        grid.set(j % columns, j / columns, Cell{CellGlyph{font.glyphs[page * per_page + slot].id, 0}, std::nullopt});
    }
    return *render_cells(grid, font, CellShape::Native, Palette{Rgb{255, 255, 255}}, 1);
}

// A largest texture side and the page shape expected from it for glyphs of 8 x 16 pixels.
struct GeometryCase {
    std::uint32_t max_side;
    bool enabled;
    std::uint32_t columns;
    std::uint32_t rows;
};

TEST(GlyphAtlas, PageGeometryFollowsTheLargestTextureSide) {
    const Shared<Font> font = patterned_font(8, 16, 351, 1);
    // Side 2048 has room for 256 columns and 128 rows, yet a page stays at 16 x 16. Side 100 gives
    // 100 / 8 = 12 columns and 100 / 16 = 6 rows. Side 12 fits one column but no row, so the atlas
    // is disabled.
    const GeometryCase cases[] = {{2048, true, 16, 16}, {100, true, 12, 6}, {12, false, 1, 0}};
    for (const GeometryCase& c : cases) {
        RecordingTextureStore store(c.max_side);
        GlyphAtlas atlas = GlyphAtlas::create();
        const auto tile = atlas.glyph_tile(store, 1, font, 0);
        EXPECT_EQ(atlas.enabled, c.enabled) << c.max_side;
        // The caption is filled in even when the atlas is disabled.
        EXPECT_EQ(atlas.caption, "Glyphs · 351 · 8×16");
        EXPECT_EQ(tile.has_value(), c.enabled);
        // A disabled atlas returns no tile, and the lines below dereference it.
        if (!c.enabled) continue;
        EXPECT_EQ(atlas.columns, c.columns);
        EXPECT_EQ(atlas.rows, c.rows);
        const auto& image = store.find(tile->texture)->image;
        EXPECT_EQ(image.width, c.columns * 8);
        EXPECT_EQ(image.height, c.rows * 16);
    }
}

TEST(GlyphAtlas, TilesLieAtTheirSlotOfTheirPage) {
    RecordingTextureStore store(2048);
    GlyphAtlas atlas;
    const Shared<Font> font = patterned_font(8, 16, 259, 1);
    const auto first = atlas.glyph_tile(store, 1, font, 17);
    const auto second = atlas.glyph_tile(store, 1, font, 256);
    ASSERT_TRUE(first && second);
    // Position 256 is slot 0 of page 1. Position 17 is column 1, row 1 of page 0, so its tile
    // starts at 1/16 = 0.0625 both ways and ends at 2/16.
    EXPECT_EQ(second->uv, (Rect{{0, 0}, {0.0625f, 0.0625f}}));
    EXPECT_EQ(first->uv, (Rect{{0.0625f, 0.0625f}, {0.125f, 0.125f}}));
    EXPECT_NE(first->texture, second->texture);
    // The last page holds three glyphs and is still a whole page.
    const auto* last = store.find(second->texture);
    EXPECT_EQ(last->image.width, 128u);
    EXPECT_EQ(last->image.height, 256u);
    EXPECT_EQ(last->name, "glyphs");
    EXPECT_EQ(last->options, (TextureOptions{TextureFilter::Nearest, TextureFilter::Nearest, false}));
    EXPECT_EQ(last->image, reference_page(atlas, *font, 1));
    // Position 259 is one past the last glyph: it gets no tile and adds no page.
    EXPECT_FALSE(atlas.glyph_tile(store, 1, font, 259).has_value());
    EXPECT_EQ(atlas.pages.size(), 2u);
}

// An atlas with pages 0 and 1 of a 300-glyph font drawn.
struct AtlasFixture {
    // Members are destroyed in reverse order, so the atlas gives up its textures while the store
    // still exists.
    RecordingTextureStore store{2048};
    GlyphAtlas atlas;
    // 300 glyphs fill page 0 with 256 and leave 44 on page 1.
    Shared<Font> font = patterned_font(8, 16, 300, 3);

    AtlasFixture() {
        // Positions 5 and 260 lie on different pages, so both pages are drawn, and both count as
        // last used in pass 1. Clearing the log afterwards leaves each test just the store calls
        // that its own change causes.
        atlas.glyph_tile(store, 1, font, 5);
        atlas.glyph_tile(store, 1, font, 260);
        store.clear_log();
    }
    // The page must still be listed in the atlas. An empty result means that it is listed but its
    // texture was dropped, to be drawn again at the next request.
    std::optional<TextureId> texture(std::uint64_t page) const { return atlas.pages.at(page).texture; }
};

// A single changed glyph is patched into the existing texture, which keeps its id.
TEST(GlyphAtlas, AOneGlyphEditWritesOneCellOfItsPage) {
    AtlasFixture f;
    const auto before = f.texture(0);
    const Shared<Font> edited = with_glyph_pixels(f.font, 21, 9);
    f.atlas.sync(f.store, 1, edited);
    ASSERT_EQ(f.store.log().size(), 1u);
    const auto& write = f.store.log()[0];
    EXPECT_EQ(write.call, Call::Write);
    EXPECT_EQ(write.texture, *before);
    // Glyph 21 sits in column 5 of row 1, so the written rectangle starts at 5 * 8 = 40 and 1 * 16
    // = 16 and has the size of one cell.
    EXPECT_EQ((std::array{write.x, write.y, write.width, write.height}), (std::array{40u, 16u, 8u, 16u}));
    EXPECT_EQ(f.store.find(*before)->image, reference_page(f.atlas, *edited, 0));
    EXPECT_EQ(f.atlas.caption, "Glyphs · 300 · 8×16");
}

// Glyphs 2 and 40 are both on page 0. With more than one change the texture is dropped rather than
// patched, while page 1, which has no change, keeps its own.
TEST(GlyphAtlas, TwoChangedGlyphsRedrawThePageWhenAsked) {
    AtlasFixture f;
    const auto before = f.texture(0);
    const Shared<Font> edited = with_glyph_pixels(with_glyph_pixels(f.font, 2, 1), 40, 2);
    f.atlas.sync(f.store, 1, edited);
    EXPECT_FALSE(f.texture(0).has_value());
    EXPECT_TRUE(f.texture(1).has_value());
    const auto tile = f.atlas.glyph_tile(f.store, 1, edited, 2);
    // The request draws the page into a new texture, so an id held from before the edit no longer
    // names the page.
    EXPECT_NE(tile->texture, *before);
    EXPECT_EQ(f.store.find(tile->texture)->image, reference_page(f.atlas, *edited, 0));
}

// The new glyph has position 300, which is slot 44 of page 1; page 0 gains nothing and stays as it
// was.
TEST(GlyphAtlas, AnAppendDropsThePageThatGainsTheGlyph) {
    AtlasFixture f;
    const auto page1 = f.texture(1);
    const Shared<Font> grown = with_appended(f.font, std::nullopt);
    f.atlas.sync(f.store, 1, grown);
    EXPECT_TRUE(f.texture(0).has_value());
    EXPECT_FALSE(f.texture(1).has_value());
    ASSERT_EQ(f.store.log().size(), 1u);
    EXPECT_EQ(f.store.log()[0].call, Call::Free);
    EXPECT_EQ(f.store.log()[0].texture, *page1);
    // The titles are renewed by the sync itself, before the page is drawn again: 44 old ones and
    // the new one.
    EXPECT_EQ(f.atlas.pages.at(1).titles.size(), 45u);
    EXPECT_EQ(f.atlas.pages.at(1).titles.back().label, "#301");
    EXPECT_EQ(f.atlas.caption, "Glyphs · 301 · 8×16");
}

TEST(GlyphAtlas, RemovingEveryGlyphOfAPageRemovesIt) {
    AtlasFixture f;
    // Positions 256 to 299 are the whole of page 1, so the page itself goes and not just its
    // texture. The glyphs of page 0 keep their slots.
    f.atlas.sync(f.store, 1, without(f.font, 256, 44));
    EXPECT_EQ(f.atlas.pages.size(), 1u);
    EXPECT_TRUE(f.texture(0).has_value());
    EXPECT_EQ(f.atlas.caption, "Glyphs · 256 · 8×16");
}

TEST(GlyphAtlas, ACellSizeChangeClearsEveryPage) {
    AtlasFixture f;
    f.atlas.sync(f.store, 1, patterned_font(16, 16, 300, 3));
    EXPECT_TRUE(f.atlas.pages.empty());
    // One call for each of the two textures; the sync draws nothing in their place.
    EXPECT_EQ(f.store.log().size(), 2u);
    EXPECT_EQ(f.atlas.caption, "Glyphs · 300 · 16×16");
    // A smaller largest side changes the geometry with the same cell size: every page goes too.
    AtlasFixture g;
    g.store.set_max_side(100);
    g.atlas.sync(g.store, 1, g.font);
    EXPECT_TRUE(g.atlas.pages.empty());
    EXPECT_EQ(g.atlas.columns, 12u);
}

TEST(GlyphAtlas, PagesUnusedForAWholePassGoAfterTheFrameIsDrawn) {
    AtlasFixture f;
    const auto page1 = f.texture(1);
    f.atlas.glyph_tile(f.store, 2, f.font, 0);  // page 0 used in pass 2, page 1 last in pass 1
    f.atlas.sync(f.store, 3, f.font);
    // Page 0 was used in the previous pass and stays; page 1 was last used two passes ago.
    EXPECT_EQ(f.atlas.pages.size(), 1u);
    EXPECT_TRUE(f.atlas.pages.contains(0));
    EXPECT_NE(f.store.find(*page1), nullptr);  // this frame's drawing may still use it
    f.store.end_frame();
    EXPECT_EQ(f.store.find(*page1), nullptr);
    // Page 0 was last used in pass 2, so by pass 5 it has sat out whole passes and goes as well.
    f.atlas.sync(f.store, 5, f.font);
    EXPECT_TRUE(f.atlas.pages.empty());
    f.store.end_frame();
    EXPECT_EQ(f.store.live_count(), 0u);
}

// Reading titles must leave last_used alone; otherwise a mere lookup would keep a page from ageing
// out.
TEST(GlyphAtlas, CachedTitlesNeitherSyncNorCountAsUse) {
    AtlasFixture f;
    const GlyphTitles* titles = f.atlas.cached_titles(2);
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(*titles, (GlyphTitles{"Glyph C", "C"}));
    // Position 300 falls in page 1's range but past its 44 glyphs; position 600 belongs to a page
    // 2 that does not exist.
    EXPECT_EQ(f.atlas.cached_titles(300), nullptr);
    EXPECT_EQ(f.atlas.cached_titles(600), nullptr);
    EXPECT_EQ(f.atlas.pages.at(0).last_used, 1u);
}

TEST(GlyphAtlas, DroppingTheAtlasFreesItsPagesAndTwoAtlasesKeepTheirOwn) {
    RecordingTextureStore store(2048);
    const Shared<Font> a = patterned_font(8, 16, 20, 1), b = patterned_font(8, 16, 20, 2);
    {
        // Both atlases share one store and end with this block, so the count after it shows
        // whether any texture was left behind.
        GlyphAtlas first, second;
        first.glyph_tile(store, 1, a, 0);
        second.glyph_tile(store, 1, b, 0);
        EXPECT_EQ(store.find(first.pages.at(0).texture.value())->image, reference_page(first, *a, 0));
        EXPECT_EQ(store.find(second.pages.at(0).texture.value())->image, reference_page(second, *b, 0));
        // One atlas switched between two fonts compares its pages each time: all 20 glyphs differ.
        first.sync(store, 1, b);
        EXPECT_FALSE(first.pages.at(0).texture.has_value());
        // The move hands the pages over. The emptied atlas and the new one are both destroyed at
        // the end of the block.
        GlyphAtlas moved = std::move(first);
        moved.glyph_tile(store, 1, b, 0);
    }
    // Freed textures stay until the frame ends, so the count is meaningful only after this call.
    store.end_frame();
    EXPECT_EQ(store.live_count(), 0u);
}

TEST(GlyphLabel, IsTheCharacterOrTheIdentifier) {
    EXPECT_EQ(glyph_label(7, U'A'), "A");
    EXPECT_EQ(glyph_label(7, U'é'), "é");
    // The largest 32-bit id is written out in full and not as a negative number.
    EXPECT_EQ(glyph_label(4294967295u, std::nullopt), "#4294967295");
    // A font file may give a glyph any code point: what would break or vanish from a label shows as the code point.
    const std::pair<char32_t, const char*> unusable[] = {
        {U'\0', "U+0000"},  {U'\n', "U+000A"},      {0x7F, "U+007F"},           {0x85, "U+0085"},
        {0x0301, "U+0301"}, {0x200B, "U+200B"},     {0x2028, "U+2028"},         {0xFEFF, "U+FEFF"},
        {0xD800, "U+D800"}, {0x110000, "U+110000"}, {0xFFFFFFFF, "U+FFFFFFFF"},
    };
    // The list covers control characters, a combining mark, invisible characters, a line
    // separator, a surrogate and values beyond the last code point U+10FFFF. The number has at
    // least four hex digits and grows as needed.
    for (const auto& [character, text] : unusable) EXPECT_EQ(glyph_label(7, character), text) << text;
    const Shared<Font> font = with_appended(patterned_font(2, 2, 1, 1), std::nullopt);
    EXPECT_EQ(glyph_titles(font->glyphs), (std::vector<GlyphTitles>{{"Glyph A", "A"}, {"Glyph #2", "#2"}}));
}

// Seeded edits, appends and removals, each followed by requests: every drawn page equals a fresh drawing.
TEST(GlyphAtlasMirror, DrawnPagesEqualFreshPagesAfterEveryChange) {
    // With side 2048 the 180 glyphs share one page at first; with side 100 a page holds 12 * 6 =
    // 72, so they spread over three and removals shift glyphs across page borders.
    for (const std::uint32_t max_side : {2048u, 100u}) {
        RecordingTextureStore store(max_side);
        GlyphAtlas atlas;
        Shared<Font> font = patterned_font(8, 16, 180, 5);
        // The fixed seed replays the same edits on every run, so the step printed on failure can
        // be reached again.
        std::mt19937 random(max_side);
        std::uint64_t pass = 1;
        for (int step = 0; step < 200; ++step) {
            const std::size_t count = font->glyphs.size();
            switch (random() % 6) {
                case 0:
                case 1:
                    font = with_glyph_pixels(font, random() % count, static_cast<unsigned>(random()));
                    break;
                case 2:
                    font = with_appended(font, std::nullopt);
                    break;
                case 3:
                    // At least 11 glyphs are present and at most 8 go, so the font never runs
                    // empty and the `% count` above and below never divides by zero.
                    if (count > 10) font = without(font, random() % count, 1 + random() % 8);
                    break;
                case 4:
                    // Both edits may hit the same glyph, so this step covers one changed glyph as
                    // well as two.
                    font = with_glyph_pixels(with_glyph_pixels(font, random() % count, 1), random() % count, 2);
                    break;
                default:
                    // A new pass goes together with the end of a frame, which lets pages age and
                    // carries out the pending frees.
                    ++pass;
                    store.end_frame();
                    break;
            }
            // These requests also bring the atlas up to date with the changed font; there is no
            // separate sync here.
            for (int request = 0; request < 3; ++request) {
                atlas.glyph_tile(store, pass, font, random() % font->glyphs.size());
            }
            for (const auto& [number, page] : atlas.pages) {
                // A page that lost its texture and was not requested since has no picture to
                // compare.
                if (!page.texture) continue;
                ASSERT_EQ(store.find(*page.texture)->image, reference_page(atlas, *font, number))
                    << "step " << step << " page " << number;
                // The page's own share of the glyphs, cut short on the last page: with 180 glyphs
                // and 72 per page, page 2 starts at 144 and has 36.
                const auto run =
                    std::span(font->glyphs)
                        .subspan(number * atlas.glyphs_per_page(),
                                 std::min<std::size_t>(atlas.glyphs_per_page(),
                                                       font->glyphs.size() - number * atlas.glyphs_per_page()));
                ASSERT_EQ(page.titles, glyph_titles(run)) << "step " << step;
            }
            ASSERT_EQ(atlas.caption, fmt::format("Glyphs · {} · 8×16", font->glyphs.size()));
        }
    }
}

}  // namespace
}  // namespace vorlatine
