// The canvas textures: the reduction factor, the rectangle walk, when the textures are rebuilt whole or
// patched, refusals, and the mirror of the canvas and onion textures against whole renders.

#include "vorlatine_app/canvas/textures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "support/canvas_documents.hpp"
#include "vorlatine_app/canvas/onion_skin.hpp"
#include "vorlatine_app/ui/recording_textures.hpp"

namespace vorlatine {
namespace {

using testing::animated_session;
using testing::patterned_font;
using testing::whole_render;
using Call = RecordingTextureStore::Call;

struct FactorCase {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t max_side;
    std::uint32_t factor;
};

TEST(ReductionFactor, IsTheSmallestThatFitsTheSideAndThePixelBound) {
    const FactorCase cases[] = {
        {640, 200, 16384, 1},       // 80 x 25 cells of 8 x 8
        {8192, 16384, 16384, 2},    // 1024 x 1024 of 8 x 16: 4096 x 8192 is exactly the pixel bound
        {65536, 65536, 8192, 12},   // 1024 x 1024 of 64 x 64: the pixel bound decides, not the side
        {65536, 65536, 16384, 12},  //
        {640, 200, 100, 7},         // the side decides
        {640, 200, 0, 640},         // a side of 0 counts as 1
        {8193, 4096, 8192, 2},      // one pixel over the side
    };
    for (const FactorCase& c : cases) {
        EXPECT_EQ(reduction_factor(c.width, c.height, c.max_side), c.factor) << c.width << " x " << c.height;
    }
}

TEST(ReductionFactor, FullImageSizeFollowsTheCellShape) {
    Session session = animated_session(80, 25, patterned_font(8, 16, 4, 1));
    EXPECT_EQ(full_image_size(session.document, false), (std::pair<std::uint32_t, std::uint32_t>{640, 400}));
    EXPECT_EQ(full_image_size(session.document, true), (std::pair<std::uint32_t, std::uint32_t>{1280, 400}));
    EXPECT_TRUE(square_flag(session.document, ResizePreview{80, 25, 1, 1, true}));
    EXPECT_FALSE(square_flag(session.document, std::nullopt));
}

std::vector<CellRect> walk(PatchIterator iterator) {
    std::vector<CellRect> rects;
    while (const auto rect = iterator.next_rectangle()) rects.push_back(*rect);
    return rects;
}

TEST(PatchWalk, MergesRunsOfTilesAndTheRowsBelowThatHaveThem) {
    Session session = animated_session(1024, 1024, patterned_font(1, 1, 4, 1));
    TileMask mask{};
    mask[0] = 0b111000;
    mask[1] = 0b1000111000;
    EXPECT_EQ(walk(PatchIterator(session.document, 0, false, 1, std::nullopt, mask)),
              (std::vector<CellRect>{{96, 0, 96, 64}, {288, 32, 32, 32}}));
    mask = {};
    mask[31] = 0x80000001u;
    EXPECT_EQ(walk(PatchIterator(session.document, 0, false, 1, CellRect{1000, 1020, 50, 50}, mask)),
              (std::vector<CellRect>{{1000, 1020, 24, 4}, {0, 992, 32, 32}, {992, 992, 32, 32}}));
}

TEST(PatchWalk, TilesBeyondASmallCanvasGiveNoPatches) {
    Session session = animated_session(40, 30, patterned_font(2, 3, 4, 1));
    TileMask mask{};
    mask[0] = 0b100;  // cells 64.. of the first row of tiles
    mask[5] = 1;
    EXPECT_TRUE(walk(PatchIterator(session.document, 0, false, 1, CellRect{40, 0, 4, 4}, mask)).empty());
    for (const std::uint32_t factor : {1u, 2u}) {
        const auto update = render_texture_update(session.document, false, 0, ChangedRegion::tile_mask(mask), factor);
        ASSERT_TRUE(update.has_value());
        EXPECT_EQ(update->value, (TextureUpdate{TextureUpdate::Patches{}}.value));
    }
}

TEST(RenderTextureUpdate, TakesEachKindOfRegionAsItsVariant) {
    Session session = animated_session(40, 30, patterned_font(2, 3, 4, 1));
    testing::stroke(session, Tool::Pencil, 3, 3, 20, 12);
    const Document& document = session.document;
    EXPECT_EQ(render_texture_update(document, false, 0, ChangedRegion::empty(), 1)->value,
              TextureUpdate{TextureUpdate::NoChange{}}.value);
    EXPECT_EQ(render_texture_update(document, false, 0, ChangedRegion::all(), 1)->value,
              TextureUpdate{TextureUpdate::Whole{whole_render(document, 0, false, 1)}}.value);
    EXPECT_EQ(render_texture_update(document, true, 0, ChangedRegion::all(), 3)->value,
              TextureUpdate{TextureUpdate::Whole{whole_render(document, 0, true, 3)}}.value);
    const auto patch = render_texture_update(document, false, 0, ChangedRegion::rect(4, 5, 3, 2), 1);
    const auto* single = std::get_if<TexturePatch>(&patch->value);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->x, 8u);
    EXPECT_EQ(single->y, 15u);
    EXPECT_EQ(single->image, *render_region(document, 0, {4, 5, 3, 2}, CellShape::Native, 1));
    // Past the last frame the renderer refuses, and nothing of the region remains.
    EXPECT_FALSE(render_texture_update(document, false, 7, ChangedRegion::rect(4, 5, 3, 2), 1).has_value());
    EXPECT_FALSE(render_texture_update(document, false, 7, ChangedRegion::rect(4, 5, 3, 2), 2).has_value());
    EXPECT_FALSE(render_texture_update(document, false, 7, ChangedRegion::all(), 1).has_value());
}

TEST(RenderTextureUpdate, ClipsARectanglePastTheCanvasAtFullSize) {
    Session session = animated_session(40, 30, patterned_font(2, 3, 4, 1));
    testing::stroke(session, Tool::Rectangle, 30, 20, 39, 29);
    const auto update = render_texture_update(session.document, false, 0, ChangedRegion::rect(35, 25, 10, 10), 1);
    ASSERT_TRUE(update.has_value());
    const auto* patch = std::get_if<TexturePatch>(&update->value);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->x, 70u);
    EXPECT_EQ(patch->y, 75u);
    EXPECT_EQ(patch->image, *render_region(session.document, 0, {35, 25, 5, 5}, CellShape::Native, 1));
    const auto outside = render_texture_update(session.document, false, 0, ChangedRegion::rect(40, 0, 3, 3), 1);
    ASSERT_TRUE(outside.has_value());
    EXPECT_EQ(outside->value, TextureUpdate{TextureUpdate::Patches{}}.value);
}

// A session, a store and the canvas view's state, updated as the canvas view does once a frame.
struct CanvasFixture {
    Session session = animated_session(40, 30, patterned_font(2, 3, 4, 1));
    RecordingTextureStore store;
    CanvasViewState state;
    std::optional<ResizePreview> preview;

    std::optional<std::pair<std::uint32_t, std::uint32_t>> frame() {
        const auto size = update_canvas_textures(state, store, session, preview);
        store.end_frame();
        return size;
    }
    std::size_t calls(Call call, TextureId texture) const {
        return static_cast<std::size_t>(std::ranges::count_if(
            store.log(), [&](const auto& record) { return record.call == call && record.texture == texture; }));
    }
    const RenderedImage& image(const CanvasTexture& texture) const { return store.find(*texture.texture)->image; }
};

TEST(CanvasTextures, TheFirstFrameBuildsBothAndAFrameWithoutChangeTouchesNothing) {
    CanvasFixture f;
    f.state.onion_skin_visible = true;
    EXPECT_EQ(f.frame(), (std::pair<std::uint32_t, std::uint32_t>{80, 90}));
    ASSERT_TRUE(f.state.canvas_texture.texture && f.state.onion_texture.texture);
    const auto* canvas = f.store.find(*f.state.canvas_texture.texture);
    EXPECT_EQ(canvas->name, "canvas");
    EXPECT_EQ(canvas->options, canvas_texture_options());
    EXPECT_EQ(f.store.find(*f.state.onion_texture.texture)->name, "onion-skin");
    EXPECT_EQ(canvas_texture_options(), (TextureOptions{TextureFilter::Nearest, TextureFilter::Linear, true}));
    f.store.clear_log();
    EXPECT_TRUE(f.frame().has_value());
    EXPECT_TRUE(f.store.log().empty());
}

TEST(CanvasTextures, AOneCellStrokeWritesOneCellIntoEachTexture) {
    CanvasFixture f;
    f.state.onion_skin_visible = true;
    f.frame();
    f.store.clear_log();
    f.session.brush_glyph = 2;
    testing::stroke(f.session, Tool::Pencil, 7, 4, 7, 4);
    f.frame();
    ASSERT_EQ(f.store.log().size(), 2u);
    for (const auto& record : f.store.log()) {
        EXPECT_EQ(record.call, Call::Write);
        EXPECT_EQ((std::array{record.x, record.y, record.width, record.height}), (std::array{14u, 12u, 2u, 3u}));
    }
    EXPECT_EQ(f.image(f.state.canvas_texture), whole_render(f.session.document, 0, false, 1));
}

TEST(CanvasTextures, ASquarePreviewRebuildsWholeWhenTheMenuOpensAndWhenItCloses) {
    CanvasFixture f;
    f.state.onion_skin_visible = true;
    f.frame();
    const TextureId canvas = *f.state.canvas_texture.texture;
    for (const bool square : {true, false}) {
        f.store.clear_log();
        if (square) {
            f.preview = ResizePreview{40, 30, 1, 1, true};
        } else {
            f.preview.reset();
        }
        EXPECT_EQ(f.frame(), (std::pair<std::uint32_t, std::uint32_t>{square ? 120u : 80u, 90u}));
        EXPECT_EQ(f.calls(Call::Replace, canvas), 1u);
        EXPECT_EQ(f.image(f.state.canvas_texture), whole_render(f.session.document, 0, square, 1));
        EXPECT_EQ(f.image(f.state.onion_texture),
                  render_onion_skin(f.session.document, 0, {0, 0, 40, 30}, square, 1)->image);
        EXPECT_EQ(f.store.log().size(), 3u);  // the canvas replaced, a new onion texture, the old one freed
    }
}

TEST(CanvasTextures, TurningTheOnionSkinOffFreesItsTextureAndOnRebuildsIt) {
    CanvasFixture f;
    f.state.onion_skin_visible = true;
    f.frame();
    const std::size_t live = f.store.live_count();
    const TextureId onion = *f.state.onion_texture.texture;
    f.state.onion_skin_visible = false;
    f.frame();
    EXPECT_FALSE(f.state.onion_texture.texture.has_value());
    EXPECT_EQ(f.store.find(onion), nullptr);
    EXPECT_EQ(f.store.live_count(), live - 1);
    f.store.clear_log();
    f.state.onion_skin_visible = true;
    f.frame();
    ASSERT_EQ(f.store.log().size(), 1u);
    EXPECT_EQ(f.store.log()[0].call, Call::Create);
    EXPECT_EQ(f.store.find(*f.state.onion_texture.texture)->name, "onion-skin");
}

TEST(CanvasTextures, ARefusedRenderingDropsTheCanvasAndTheNextFrameBuildsItWhole) {
    CanvasFixture f;
    f.frame();
    f.session.current_frame = 9;  // past the last frame: the renderer refuses
    f.session.add_region(ChangedRegion::rect(1, 1, 2, 2));
    EXPECT_FALSE(f.frame().has_value());
    EXPECT_FALSE(f.state.canvas_texture.texture.has_value());
    EXPECT_FALSE(f.state.canvas_texture.square_cells.has_value());
    EXPECT_EQ(f.store.live_count(), 0u);
    EXPECT_FALSE(f.frame().has_value());  // every frame tries again
    f.session.current_frame = 1;
    f.store.clear_log();
    EXPECT_TRUE(f.frame().has_value());
    ASSERT_EQ(f.store.log().size(), 1u);
    EXPECT_EQ(f.store.log()[0].call, Call::Create);
    EXPECT_EQ(f.image(f.state.canvas_texture), whole_render(f.session.document, 1, false, 1));
}

TEST(CanvasTextures, AChangeReachingPastAShrunkCanvasKeepsTheTexture) {
    CanvasFixture f;
    f.frame();
    f.session.add_region(ChangedRegion::rect(36, 26, 8, 8));
    EXPECT_TRUE(f.frame().has_value());
    EXPECT_EQ(f.image(f.state.canvas_texture), whole_render(f.session.document, 0, false, 1));
}

// After every random edit and texture update, the copies equal whole renders of the frame.
class CanvasMirror : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(CanvasMirror, TexturesEqualWholeRendersAfterEveryUpdate) {
    const std::vector<Shared<Font>> fonts{patterned_font(2, 3, 4, 11), patterned_font(3, 2, 4, 12),
                                          patterned_font(2, 3, 4, 13)};
    std::set<std::uint32_t> factors;
    for (const unsigned seed : {1u, 2u, 3u}) {
        CanvasFixture f;
        f.session = animated_session(70, 40, fonts[0]);
        f.store.set_max_side(GetParam());
        std::mt19937 random(seed);
        testing::ViewToggles view;
        for (int step = 0; step < 150; ++step) {
            testing::random_edit(f.session, view, fonts, random);
            f.preview = view.preview;
            f.state.onion_skin_visible = view.onion;
            const auto size = f.frame();
            ASSERT_TRUE(size.has_value());
            const Document& document = f.session.document;
            const bool square = square_flag(document, f.preview);
            const std::uint32_t factor = f.state.canvas_texture.factor;
            factors.insert(factor);
            EXPECT_EQ(factor, reduction_factor(size->first, size->second, GetParam()));
            const std::size_t frame = f.session.current_frame;
            ASSERT_EQ(f.image(f.state.canvas_texture), whole_render(document, frame, square, factor))
                << "seed " << seed << " step " << step;
            ASSERT_EQ(f.state.onion_texture.texture.has_value(), view.onion);
            if (view.onion) {
                ASSERT_EQ(
                    f.image(f.state.onion_texture),
                    render_onion_skin(document, frame, {0, 0, document.width, document.height}, square, factor)->image)
                    << "seed " << seed << " step " << step;
            }
        }
    }
    EXPECT_FALSE(factors.empty());
}

// Canvases of 140 to 210 pixels a side: full size, then factors 2 and 3 for the first font.
INSTANTIATE_TEST_SUITE_P(Factors, CanvasMirror, ::testing::Values(4096u, 90u, 60u, 40u));

}  // namespace
}  // namespace vorlatine
