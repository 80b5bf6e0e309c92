// The animation preview: its label, whole builds and incremental updates from slot 2, a refused update, the
// tab drawn in a headless frame, and the mirror of its texture against whole renders.

#include "vorlatine_app/window/animation_preview.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <random>

#include "support/canvas_documents.hpp"
#include "support/editor_fixture.hpp"
#include "vorlatine_app/canvas/textures.hpp"
#include "vorlatine_app/ui/headless.hpp"
#include "vorlatine_app/ui/recording_textures.hpp"

namespace vorlatine {
namespace {

using testing::animated_session;
using testing::patterned_font;
using testing::whole_render;
using Call = RecordingTextureStore::Call;

TEST(AnimationPreview, TheLabelNamesTheReduction) {
    EXPECT_EQ(preview_scale_label(1), "1:1 pixels · scroll to inspect");
    EXPECT_EQ(preview_scale_label(2), "1:2 pixels · scroll to inspect");
    // The reduced side rounds up: 641 / 2 is 320.5 and gives 321, so the odd last pixel still has
    // a place in the picture.
    EXPECT_EQ(reduced_side(641, 2), 321u);
}

struct PreviewFixture {
    Session session = animated_session(40, 30, patterned_font(2, 3, 4, 1));
    RecordingTextureStore store;
    CanvasTexture preview;
    std::optional<ResizePreview> resize;

    // One frame as the application would run it: the update first, then the end of the frame,
    // which drops the textures freed during it. Checks made afterwards therefore see only what is
    // still in use.
    void frame() {
        update_animation_preview(preview, store, session, resize);
        store.end_frame();
    }
    // Reads through the optional and the found texture without a check, so a test may call this
    // only while the preview has a texture.
    const RenderedImage& image() const { return store.find(*preview.texture)->image; }
};

TEST(AnimationPreview, TheFirstShowingBuildsTheWholePictureOnce) {
    PreviewFixture f;
    // The strokes are made before the preview exists. The first build already contains them, so
    // the log must hold one create and no writes.
    for (int i = 0; i < 5; ++i) testing::stroke(f.session, Tool::Pencil, i, i, i + 10, i + 3);
    f.frame();
    ASSERT_EQ(f.store.log().size(), 1u);
    EXPECT_EQ(f.store.log()[0].call, Call::Create);
    const auto* texture = f.store.find(*f.preview.texture);
    EXPECT_EQ(texture->name, "animation-preview");
    EXPECT_EQ(texture->options, (TextureOptions{TextureFilter::Nearest, TextureFilter::Nearest, false}));
    EXPECT_EQ(f.image(), whole_render(f.session.document, 0, false, 1));
    // With the log emptied, an unchanged second frame must leave it empty.
    f.store.clear_log();
    f.frame();
    EXPECT_TRUE(f.store.log().empty());
}

TEST(AnimationPreview, SquareCellsInThePreviewRebuildIt) {
    PreviewFixture f;
    f.frame();
    // The size stays 40 by 30 and only the square cells differ from the document, so the rebuild
    // is owed to that flag alone.
    f.resize = ResizePreview{40, 30, 1, 1, true};
    f.frame();
    EXPECT_EQ(f.image(), whole_render(f.session.document, 0, true, 1));
    EXPECT_EQ(f.preview.square_cells, true);
}

TEST(AnimationPreview, ARefusedUpdateMarksTheSlotSoTheNextFrameRebuildsIt) {
    PreviewFixture f;
    f.frame();
    const TextureId built = *f.preview.texture;
    f.session.current_frame = 9;  // the renderer refuses
    // A small region asks for an incremental update, unlike the whole build that is refused
    // further down.
    f.session.add_region(ChangedRegion::rect(2, 2, 3, 3));
    f.frame();
    EXPECT_EQ(f.preview.texture, built);  // the previous picture stays meanwhile
    // The refused update widened the slot from its small rectangle to the whole picture. Had the
    // slot simply been emptied, the change would be lost and the old picture would stay.
    EXPECT_EQ(f.session.region_slots[preview_region_slot], ChangedRegion::all());
    f.session.current_frame = 0;
    testing::stroke(f.session, Tool::Pencil, 5, 5, 6, 6);
    f.frame();
    EXPECT_EQ(f.image(), whole_render(f.session.document, 0, false, 1));
    // A refused whole build leaves no texture.
    f.session.current_frame = 9;
    f.session.add_region(ChangedRegion::all());
    f.frame();
    EXPECT_FALSE(f.preview.texture.has_value());
    // The end of the frame has already run, so the freed texture is gone from the store too.
    EXPECT_EQ(f.store.live_count(), 0u);
}

// The parameter is the largest texture side the store accepts, which decides how far the preview
// is reduced.
class PreviewMirror : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(PreviewMirror, TheTextureEqualsAWholeRenderAfterEveryUpdate) {
    const std::vector<Shared<Font>> fonts{patterned_font(2, 3, 4, 21), patterned_font(3, 2, 4, 22)};
    // Fixed seeds repeat the same edits on each run, so the seed and step in a failure message
    // lead back to it.
    for (const unsigned seed : {4u, 5u}) {
        PreviewFixture f;
        f.session = animated_session(70, 40, fonts[0]);
        // The limit has to be set before the first frame, because the first build already picks
        // its factor by it.
        f.store.set_max_side(GetParam());
        std::mt19937 random(seed);
        testing::ViewToggles view;
        for (int step = 0; step < 150; ++step) {
            testing::random_edit(f.session, view, fonts, random);
            // An edit may change the resize preview held in the toggles, so it is copied over
            // before the frame that should show it.
            f.resize = view.preview;
            f.frame();
            ASSERT_TRUE(f.preview.texture.has_value());
            // The comparison render uses the same square flag and factor as the preview, so a
            // difference points to the updates. Checking after each step catches an error before a
            // later whole build can paint over it.
            const bool square = square_flag(f.session.document, f.resize);
            ASSERT_EQ(f.image(), whole_render(f.session.document, f.session.current_frame, square, f.preview.factor))
                << "seed " << seed << " step " << step;
        }
    }
}

// The starting picture is 140 by 120 pixels, from 70 by 40 cells of 2 by 3. A limit of 4096 leaves
// it whole, 90 needs a factor of 2 (70 by 60) and 60 a factor of 3 (47 by 40).
INSTANTIATE_TEST_SUITE_P(Factors, PreviewMirror, ::testing::Values(4096u, 90u, 60u));

// The Animation tab drawn for the editor's document in a headless window.
struct TabFixture {
    testing::ScriptedEditor scripted;
    HeadlessGui gui;

    explicit TabFixture(Shared<Font> font) {
        scripted.editor.document.session = Session::create(*Document::create(80, 25, std::move(font)));
    }
    void frame() {
        gui.frame([&](UiContext& ui) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(300, 300));
            ImGui::Begin("side", nullptr, ImGuiWindowFlags_NoDecoration);
            // The textures live in the GUI's own store, which is why the tests below look them up
            // through gui.textures().
            show_animation_preview(ui, Rect{{10, 10}, {290, 290}}, scripted.editor.workspace.animation_preview,
                                   scripted.editor.document.session,
                                   scripted.editor.document.canvas_view.resize_preview);
            ImGui::End();
        });
    }
};

TEST(AnimationTab, ShowsTheFrameAtOneTexturePixelPerDevicePixel) {
    TabFixture f(patterned_font(8, 16, 4, 1));
    f.frame();
    const CanvasTexture& preview = f.scripted.editor.workspace.animation_preview;
    ASSERT_TRUE(preview.texture.has_value());
    EXPECT_EQ(preview.factor, 1u);
    // 80 columns of 8 pixels make 640, and 25 rows of 16 make 400.
    EXPECT_EQ(f.gui.textures().find(*preview.texture)->image.width, 640u);
    EXPECT_EQ(f.gui.textures().find(*preview.texture)->image.height, 400u);
    const auto* area = f.gui.probe().find("Animation preview");
    ASSERT_NE(area, nullptr);
    // The probed area has the picture's full size although the tab is only 280 wide; it is not
    // shrunk to fit.
    EXPECT_FLOAT_EQ(area->rect.width(), 640.0f);
    EXPECT_FLOAT_EQ(area->rect.height(), 400.0f);
}

TEST(AnimationTab, AReducedPictureTakesItsReducedSize) {
    TabFixture f(patterned_font(8, 16, 4, 1));
    f.gui.textures().set_max_side(300);
    f.frame();
    const CanvasTexture& preview = f.scripted.editor.workspace.animation_preview;
    // Half of 640 is 320, still over the limit of 300, so the factor is 3. Rounded up, 640 / 3
    // gives 214 and 400 / 3 gives 134, the sizes checked below.
    EXPECT_EQ(preview.factor, 3u);
    const auto* area = f.gui.probe().find("Animation preview");
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->rect.width(), 214.0f);
    EXPECT_FLOAT_EQ(area->rect.height(), 134.0f);
}

TEST(AnimationTab, ARefusedBuildShowsNoPicture) {
    TabFixture f(patterned_font(8, 16, 4, 1));
    f.scripted.editor.document.session.current_frame = 5;
    f.frame();
    EXPECT_FALSE(f.scripted.editor.workspace.animation_preview.texture.has_value());
    // Without a texture the tab draws no picture area either, so the probe has nothing under that
    // name.
    EXPECT_EQ(f.gui.probe().find("Animation preview"), nullptr);
}

}  // namespace
}  // namespace vorlatine
