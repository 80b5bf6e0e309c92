// The Animation tab: its label, the picture drawn at one texel per device pixel (or at the reduction a picture too
// large for one texture takes), only the part in view rendered and kept up to date over edits, frame switches and
// scrolling, and a frame that cannot be rendered.

#include "vorlatine_app/animation_tab/animation_preview.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <random>

#include "support/canvas_documents.hpp"
#include "support/editor_fixture.hpp"
#include "support/visible_pictures.hpp"
#include "vorlatine_app/canvas/textures.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

using testing::animated_session;
using testing::patterned_font;
using Call = RecordingTextureStore::Call;

TEST(AnimationPreview, TheLabelNamesTheReduction) {
    EXPECT_EQ(preview_scale_label(1), "1:1 pixels · scroll to inspect");
    EXPECT_EQ(preview_scale_label(2), "1:2 pixels · scroll to inspect");
    EXPECT_EQ(reduced_side(641, 2), 321u);
}

// The Animation tab drawn for the editor's document in a headless window of 300 x 300 points.
struct TabFixture {
    testing::ScriptedEditor scripted;
    HeadlessGui gui;

    explicit TabFixture(Session session) { scripted.editor.document.session = std::move(session); }
    explicit TabFixture(Shared<Font> font) : TabFixture(Session::create(*Document::create(80, 25, std::move(font)))) {}

    Session& session() { return scripted.editor.document.session; }
    AnimationTabState& preview() { return scripted.editor.workspace.animation_preview; }
    void frame(InputEvents events = {}) {
        gui.frame(std::move(events), [&](UiContext& ui) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(300, 300));
            ImGui::Begin("side", nullptr, ImGuiWindowFlags_NoDecoration);
            show_animation_preview(ui, Rect{{10, 10}, {290, 290}}, preview(), session(),
                                   scripted.editor.document.canvas_view.resize_preview);
            ImGui::End();
        });
        gui.textures().end_frame();
    }
    const PictureTexture& texture() { return preview().pictures.canvas; }
    RenderedImage held() { return testing::held_texels(gui.textures(), preview().pictures, texture()); }
    RenderedImage expected() {
        return testing::expected_texels(session().document, session().current_frame, preview().square_cells,
                                        *preview().pictures.texels);
    }
};

TEST(AnimationTab, ShowsTheFrameAtOneTexturePixelPerDevicePixel) {
    TabFixture f(patterned_font(8, 16, 4, 1));
    f.frame();
    ASSERT_TRUE(f.texture().texture.has_value());
    EXPECT_EQ(f.preview().factor, 1u);
    const auto* texture = f.gui.textures().find(*f.texture().texture);
    EXPECT_EQ(texture->name, "animation-preview");
    EXPECT_EQ(texture->options, (TextureOptions{TextureFilter::Nearest, TextureFilter::Nearest, false}));
    EXPECT_EQ(f.held(), f.expected());
    EXPECT_NE(f.gui.probe().find("1:1 pixels · scroll to inspect"), nullptr);
    const auto* area = f.gui.probe().find("Animation preview");
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->rect.width(), 640.0f);
    EXPECT_FLOAT_EQ(area->rect.height(), 400.0f);
    // The texels land on the image's own pixels: the texel rectangle's texels are as many as the points they cover.
    const Rect drawn = texels_on_screen(f.preview().pictures, Rect::from_size(area->rect.min, 640, 400));
    EXPECT_FLOAT_EQ(drawn.width(), float(f.preview().pictures.texels->rect.width));
    EXPECT_FLOAT_EQ(drawn.height(), float(f.preview().pictures.texels->rect.height));
}

TEST(AnimationTab, AReducedPictureTakesItsReducedSize) {
    TabFixture f(patterned_font(8, 16, 4, 1));
    f.gui.textures().set_max_side(300);
    f.frame();
    EXPECT_EQ(f.preview().factor, 3u);
    EXPECT_NE(f.gui.probe().find("1:3 pixels · scroll to inspect"), nullptr);
    const auto* area = f.gui.probe().find("Animation preview");
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->rect.width(), 214.0f);
    EXPECT_FLOAT_EQ(area->rect.height(), 134.0f);
    ASSERT_TRUE(f.texture().texture.has_value());
    EXPECT_EQ(f.preview().pictures.texels->reduction, 3u);
    EXPECT_EQ(f.held(), f.expected());
}

TEST(AnimationTab, OnlyThePartInViewIsRenderedAndAFrameWithoutChangeWritesNothing) {
    // 400 x 300 cells of 8 x 16: a picture of 3200 x 4800 pixels behind a tab of under 300 x 300 points.
    TabFixture f(animated_session(400, 300, patterned_font(8, 16, 4, 2)));
    f.frame();
    ASSERT_TRUE(f.texture().texture.has_value());
    EXPECT_EQ(f.preview().factor, 1u);
    const ReducedRect& held = f.preview().pictures.texels->rect;
    EXPECT_LE(held.width, 300u + 2 * visible_margin + 16);
    EXPECT_LE(held.height, 300u + 2 * visible_margin + 32);
    EXPECT_EQ(f.held(), f.expected());
    f.gui.textures().clear_log();
    f.frame();
    EXPECT_TRUE(f.gui.textures().log().empty());
}

TEST(AnimationTab, SquareCellsInTheCanvasSizePreviewShowInThePreview) {
    TabFixture f(animated_session(40, 30, patterned_font(2, 3, 4, 1)));
    f.frame();
    f.scripted.editor.document.canvas_view.resize_preview = ResizePreview{40, 30, 1, 1, true};
    f.frame();
    EXPECT_TRUE(f.preview().square_cells);
    EXPECT_EQ(f.held(), f.expected());
}

TEST(AnimationTab, AFrameThatCannotBeRenderedShowsNoPictureAndTheNextThatCanShowsItWhole) {
    TabFixture f(patterned_font(8, 16, 4, 1));
    f.frame();
    f.session().current_frame = 5;
    f.frame();
    EXPECT_FALSE(f.texture().texture.has_value());
    EXPECT_EQ(f.gui.textures().live_count(), 1u);  // the interface font's atlas alone
    EXPECT_NE(f.gui.probe().find("This canvas cannot be displayed. It can still be saved."), nullptr);
    EXPECT_EQ(f.gui.probe().find("Animation preview"), nullptr);
    f.session().current_frame = 0;
    f.frame();
    ASSERT_TRUE(f.texture().texture.has_value());
    EXPECT_EQ(f.held(), f.expected());
}

// After every random edit, frame switch and scroll, the texture holds what the frame's whole render shows over the
// part in view.
class PreviewMirror : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(PreviewMirror, TheTextureEqualsAWholeRenderAfterEveryUpdate) {
    const std::vector<Shared<Font>> fonts{patterned_font(4, 6, 4, 21), patterned_font(6, 4, 4, 22)};
    bool scrolled = false, larger_than_the_tab = false;
    for (const unsigned seed : {4u, 5u}) {
        TabFixture f(animated_session(160, 120, fonts[0]));
        f.gui.textures().set_max_side(GetParam());
        std::mt19937 random(seed);
        testing::ViewToggles view;
        f.frame({PointerMoved{150, 150}});
        for (int step = 0; step < 120; ++step) {
            testing::random_edit(f.session(), view, fonts, random);
            f.scripted.editor.document.canvas_view.resize_preview = view.preview;
            InputEvents events;
            if (random() % 3 == 0) {
                events.push_back(WheelEvent{float(int(random() % 7) - 3), float(int(random() % 7) - 3), {}});
            }
            f.frame(std::move(events));
            ASSERT_TRUE(f.texture().texture.has_value());
            const ReducedRect& held = f.preview().pictures.texels->rect;
            scrolled = scrolled || held.x > 0 || held.y > 0;
            larger_than_the_tab = larger_than_the_tab || reduced_side(f.preview().height, f.preview().factor) > 300;
            ASSERT_EQ(f.held(), f.expected()) << "seed " << seed << " step " << step;
        }
    }
    // A picture larger than the tab is scrolled through.
    EXPECT_EQ(scrolled, larger_than_the_tab);
}

// A store of ample side, and sides at which the picture takes a reduction, the first still larger than the tab.
INSTANTIATE_TEST_SUITE_P(Sides, PreviewMirror, ::testing::Values(4096u, 400u, 120u));

}  // namespace
}  // namespace vorlatine
