// The reduction factor of a whole picture, the walk over a region's rectangles, and the canvas view's textures: what
// part they hold at which resolution, when they are rendered whole or patched, refusals, and the mirror of the canvas
// and onion textures against whole renders.

#include "vorlatine_app/canvas/textures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "support/canvas_documents.hpp"
#include "support/visible_pictures.hpp"
#include "vorlatine_app/canvas/onion_skin.hpp"
#include "vorlatine_app/jobs/work_crew.hpp"
#include "vorlatine_app/ui/testing/recording_textures.hpp"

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
    EXPECT_EQ(walk(PatchIterator(session.document, std::nullopt, mask)),
              (std::vector<CellRect>{{96, 0, 96, 64}, {288, 32, 32, 32}}));
    mask = {};
    mask[31] = 0x80000001u;
    EXPECT_EQ(walk(PatchIterator(session.document, CellRect{1000, 1020, 50, 50}, mask)),
              (std::vector<CellRect>{{1000, 1020, 24, 4}, {0, 992, 32, 32}, {992, 992, 32, 32}}));
}

TEST(PatchWalk, TilesBeyondASmallCanvasGiveNoPatches) {
    Session session = animated_session(40, 30, patterned_font(2, 3, 4, 1));
    TileMask mask{};
    mask[0] = 0b100;  // cells 64.. of the first row of tiles
    mask[5] = 1;
    EXPECT_TRUE(walk(PatchIterator(session.document, CellRect{40, 0, 4, 4}, mask)).empty());
}

// A session, a store and the canvas view's state, updated as the canvas view does once a frame, with the image
// placed at the origin at a zoom level inside an area.
struct CanvasFixture {
    Session session = animated_session(40, 30, patterned_font(2, 3, 4, 1));
    RecordingTextureStore store;
    CanvasViewState state;
    std::optional<ResizePreview> preview;
    float zoom = 1;
    Vec2 offset{0, 0};  // the image's top-left corner from the area's
    Rect area{{0, 0}, {200, 200}};

    Rect image() const {
        const auto [width, height] = full_image_size(session.document, square_flag(session.document, preview));
        const Vec2 at{area.min.x + offset.x, area.min.y + offset.y};
        return Rect::from_size(at, float(width) * zoom, float(height) * zoom);
    }
    bool frame() {
        const bool shown = update_canvas_textures(state, store, session, preview, {image(), area, zoom});
        store.end_frame();
        return shown;
    }
    std::size_t calls(Call call, TextureId texture) const {
        return static_cast<std::size_t>(std::ranges::count_if(
            store.log(), [&](const auto& record) { return record.call == call && record.texture == texture; }));
    }
    const TexelRect& texels() const { return *state.pictures.texels; }
    RenderedImage held(const PictureTexture& texture) const {
        return testing::held_texels(store, state.pictures, texture);
    }
    // What the texel rectangle should hold.
    RenderedImage expected_canvas(std::size_t frame) const {
        return testing::expected_texels(session.document, frame, square_flag(session.document, preview), texels());
    }
    // The onion marks the texel rectangle should hold, from whole renders of the three frames.
    RenderedImage expected_onion() const {
        const std::size_t frame = session.current_frame;
        const RenderedImage current = expected_canvas(frame);
        RenderedImage marks{std::vector<std::uint8_t>(current.rgba.size(), 0), current.width, current.height};
        const auto mark = [&](std::size_t other, std::array<std::uint8_t, 4> color) {
            const RenderedImage neighbour = expected_canvas(other);
            for (std::size_t k = 0; k < current.rgba.size(); k += 4) {
                if (neighbour.rgba[k + 3] != 0 &&
                    !std::equal(&neighbour.rgba[k], &neighbour.rgba[k] + 4, &current.rgba[k]))
                    std::copy(color.begin(), color.end(), marks.rgba.begin() + std::ptrdiff_t(k));
            }
        };
        if (frame > 0) mark(frame - 1, {88, 166, 255, onion_mark_alpha});
        if (frame + 1 < session.document.frames.size()) mark(frame + 1, {255, 180, 84, onion_mark_alpha});
        return marks;
    }
};

TEST(CanvasTextures, TheFirstFrameBuildsBothAndAFrameWithoutChangeTouchesNothing) {
    CanvasFixture f;
    f.state.onion_skin_visible = true;
    EXPECT_TRUE(f.frame());
    const VisiblePictures& pictures = f.state.pictures;
    ASSERT_TRUE(pictures.canvas.texture && pictures.onion.texture);
    const auto* canvas = f.store.find(*pictures.canvas.texture);
    EXPECT_EQ(canvas->name, "canvas");
    EXPECT_EQ(canvas->options, (TextureOptions{TextureFilter::Nearest, TextureFilter::Nearest, false}));
    EXPECT_EQ(f.store.find(*pictures.onion.texture)->name, "onion-skin");
    EXPECT_EQ(f.texels(), (TexelRect{1, {0, 0, 80, 90}}));
    EXPECT_EQ(f.held(pictures.canvas), whole_render(f.session.document, 0, false, 1));
    EXPECT_EQ(f.held(pictures.onion), f.expected_onion());
    f.store.clear_log();
    EXPECT_TRUE(f.frame());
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
    EXPECT_EQ(f.held(f.state.pictures.canvas), whole_render(f.session.document, 0, false, 1));
    EXPECT_EQ(f.held(f.state.pictures.onion), f.expected_onion());
}

TEST(CanvasTextures, ASquarePreviewRebuildsWholeWhenTheMenuOpensAndWhenItCloses) {
    CanvasFixture f;
    f.state.onion_skin_visible = true;
    f.frame();
    for (const bool square : {true, false}) {
        f.store.clear_log();
        if (square) {
            f.preview = ResizePreview{40, 30, 1, 1, true};
        } else {
            f.preview.reset();
        }
        EXPECT_TRUE(f.frame());
        EXPECT_EQ(f.texels().rect.width, square ? 120u : 80u);
        EXPECT_EQ(f.calls(Call::Write, *f.state.pictures.canvas.texture), 1u);
        EXPECT_EQ(f.held(f.state.pictures.canvas), whole_render(f.session.document, 0, square, 1));
        EXPECT_EQ(f.held(f.state.pictures.onion), f.expected_onion());
    }
}

TEST(CanvasTextures, TurningTheOnionSkinOffFreesItsTextureAndOnRebuildsIt) {
    CanvasFixture f;
    f.state.onion_skin_visible = true;
    f.frame();
    const std::size_t live = f.store.live_count();
    const TextureId onion = *f.state.pictures.onion.texture;
    f.state.onion_skin_visible = false;
    f.frame();
    EXPECT_FALSE(f.state.pictures.onion.texture.has_value());
    EXPECT_EQ(f.store.find(onion), nullptr);
    EXPECT_EQ(f.store.live_count(), live - 1);
    f.session.current_frame = 1;  // changes made while hidden count too
    f.session.add_region(ChangedRegion::all());
    f.frame();
    f.store.clear_log();
    f.state.onion_skin_visible = true;
    f.frame();
    ASSERT_TRUE(f.state.pictures.onion.texture.has_value());
    EXPECT_EQ(f.store.find(*f.state.pictures.onion.texture)->name, "onion-skin");
    EXPECT_EQ(f.calls(Call::Create, *f.state.pictures.onion.texture), 1u);
    EXPECT_EQ(f.calls(Call::Write, *f.state.pictures.canvas.texture), 0u);  // the canvas stays as it was
    EXPECT_EQ(f.held(f.state.pictures.onion), f.expected_onion());
}

TEST(CanvasTextures, AFrameThatCannotBeRenderedDropsBothAndTheNextThatCanBuildsThemWhole) {
    CanvasFixture f;
    f.state.onion_skin_visible = true;
    f.frame();
    f.session.current_frame = 9;  // past the last frame: the renderer refuses
    f.session.add_region(ChangedRegion::rect(1, 1, 2, 2));
    EXPECT_FALSE(f.frame());
    EXPECT_FALSE(f.state.pictures.canvas.texture.has_value());
    EXPECT_FALSE(f.state.pictures.onion.texture.has_value());
    EXPECT_EQ(f.store.live_count(), 0u);
    EXPECT_FALSE(f.frame());  // every frame tries again
    f.session.current_frame = 1;
    f.store.clear_log();
    EXPECT_TRUE(f.frame());
    EXPECT_EQ(f.held(f.state.pictures.canvas), f.expected_canvas(1));
    EXPECT_EQ(f.held(f.state.pictures.onion), f.expected_onion());
}

TEST(CanvasTextures, AChangeReachingPastAShrunkCanvasKeepsTheTexture) {
    CanvasFixture f;
    f.frame();
    f.session.add_region(ChangedRegion::rect(36, 26, 8, 8));
    EXPECT_TRUE(f.frame());
    EXPECT_EQ(f.held(f.state.pictures.canvas), whole_render(f.session.document, 0, false, 1));
}

TEST(CanvasTextures, HoldOnlyWhatIsVisibleAtTheShownResolution) {
    // 300 x 200 cells of 2 x 3 (600 x 600 pixels) in a 100 x 80 area.
    CanvasFixture f;
    f.session = animated_session(300, 200, patterned_font(2, 3, 4, 1));
    testing::stroke(f.session, Tool::Rectangle, 0, 0, 299, 199);
    f.area = Rect{{10, 20}, {110, 100}};
    f.state.onion_skin_visible = true;
    struct Case {
        float zoom;
        Vec2 offset;
        std::uint32_t reduction;
    };
    for (const Case c : {Case{4, {-700, -900}, 1}, Case{1, {-250, -130}, 1}, Case{0.5f, {-40, -60}, 2},
                         Case{0.25f, {-20, -10}, 4}, Case{32, {-9000, -5000}, 1}}) {
        f.zoom = c.zoom;
        f.offset = c.offset;
        ASSERT_TRUE(f.frame());
        const TexelRect& texels = f.texels();
        EXPECT_EQ(texels.reduction, c.reduction) << c.zoom;
        // The visible part and a margin of about 64 screen pixels a side, never the whole canvas.
        const float texel_points = float(texels.reduction) * c.zoom;
        EXPECT_LE(float(texels.rect.width) * texel_points, 100 + 2 * 64 + 2 * 2 * c.zoom * float(texels.reduction) + 1)
            << c.zoom;
        EXPECT_LE(float(texels.rect.height) * texel_points, 80 + 2 * 64 + 2 * 3 * c.zoom * float(texels.reduction) + 1)
            << c.zoom;
        // It covers the area wherever the image lies under it.
        const Rect shown = texels_on_screen(f.state.pictures, f.image());
        const Rect visible = f.image().intersect(f.area);
        EXPECT_LE(shown.min.x, visible.min.x);
        EXPECT_LE(shown.min.y, visible.min.y);
        EXPECT_GE(shown.max.x, visible.max.x);
        EXPECT_GE(shown.max.y, visible.max.y);
        EXPECT_EQ(f.held(f.state.pictures.canvas), f.expected_canvas(0)) << c.zoom;
        EXPECT_EQ(f.held(f.state.pictures.onion), f.expected_onion()) << c.zoom;
    }
}

TEST(CanvasTextures, ASmallPanInsideTheMarginRendersNothingAndALargeOneRendersTheNewWindow) {
    CanvasFixture f;
    f.session = animated_session(300, 200, patterned_font(2, 3, 4, 1));
    f.area = Rect{{0, 0}, {100, 80}};
    f.offset = {-200, -200};
    f.frame();
    const TexelRect before = f.texels();
    f.store.clear_log();
    f.offset = {-210, -195};
    f.frame();
    EXPECT_TRUE(f.store.log().empty());
    EXPECT_EQ(f.texels(), before);
    f.offset = {-400, -200};
    f.frame();
    EXPECT_NE(f.texels(), before);
    EXPECT_EQ(f.calls(Call::Write, *f.state.pictures.canvas.texture), 1u);
    EXPECT_EQ(f.held(f.state.pictures.canvas), f.expected_canvas(0));
}

// After every random edit, pan, zoom and texture update, the textures hold what whole renders of the frames show
// over their texel rectangle: the render itself at full size, its box average when reduced; whether the pictures are
// rendered in bands side by side or by the calling thread alone.
class CanvasMirror : public ::testing::TestWithParam<std::tuple<std::uint32_t, std::size_t>> {};

TEST_P(CanvasMirror, TexturesEqualWholeRendersAfterEveryUpdate) {
    const std::vector<Shared<Font>> fonts{patterned_font(2, 3, 4, 11), patterned_font(3, 2, 4, 12),
                                          patterned_font(2, 3, 4, 13)};
    constexpr float zooms[] = {0.25f, 0.5f, 1, 2, 3, 32};
    std::set<std::uint32_t> reductions;
    for (const unsigned seed : {1u, 2u, 3u}) {
        WorkCrew crew(std::get<1>(GetParam()));
        CanvasFixture f;
        f.state.pictures.crew = &crew;
        f.session = animated_session(70, 40, fonts[0]);
        f.store.set_max_side(std::get<0>(GetParam()));
        f.area = Rect{{5, 7}, {125, 97}};
        std::mt19937 random(seed);
        testing::ViewToggles view;
        for (int step = 0; step < 150; ++step) {
            testing::random_edit(f.session, view, fonts, random);
            if (random() % 4 == 0) {
                f.zoom = zooms[random() % std::size(zooms)];
                const Rect image = f.image();
                f.offset = {-float(random() % std::uint32_t(image.width() + 1)) + 60,
                            -float(random() % std::uint32_t(image.height() + 1)) + 45};
            }
            f.preview = view.preview;
            f.state.onion_skin_visible = view.onion;
            // A font or a cell shape may change the image's size: some of it stays in the area.
            const Rect image = f.image();
            f.offset = {std::clamp(f.offset.x, 10 - image.width(), 110.0f),
                        std::clamp(f.offset.y, 10 - image.height(), 80.0f)};
            ASSERT_TRUE(f.frame());
            ASSERT_TRUE(f.state.pictures.texels.has_value());
            reductions.insert(f.texels().reduction);
            const std::size_t frame = f.session.current_frame;
            ASSERT_EQ(f.held(f.state.pictures.canvas), f.expected_canvas(frame))
                << "seed " << seed << " step " << step << " zoom " << f.zoom;
            ASSERT_EQ(f.state.pictures.onion.texture.has_value(), view.onion);
            if (view.onion) {
                ASSERT_EQ(f.held(f.state.pictures.onion), f.expected_onion())
                    << "seed " << seed << " step " << step << " zoom " << f.zoom;
            }
        }
    }
    EXPECT_GE(reductions.size(), 3u);
}

// A store of ample side, and sides so small that the texel rectangle takes a larger reduction to fit them; a crew of
// one and of four.
INSTANTIATE_TEST_SUITE_P(SidesAndCrews, CanvasMirror,
                         ::testing::Combine(::testing::Values(4096u, 90u, 40u), ::testing::Values(0u, 3u)));

}  // namespace
}  // namespace vorlatine
