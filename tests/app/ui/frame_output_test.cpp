// What a frame produced, compared with the frame before: the picture follows the draw lists and their textures,
// and the interface counts as moving while hover, windows or popups have not reached their place.

#include "vorlatine_app/ui/frame_output.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/progress.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// A fixed panel with a caption, a button with a hover text, a picture and, when asked, a spinner.
struct Panel {
    std::string caption = "Ready";
    // Not the font atlas: a picture of its own texture is a draw command of its own whichever it is.
    TextureId picture{7};
    bool spinning = false;

    HeadlessGui::Body body() {
        return [this](UiContext& ui) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(400, 300));
            ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
            label(ui, caption);
            button(ui, "Save");
            hover_text(ui, "Save the document");
            ImGui::Image(reinterpret_cast<ImTextureID>(picture.value), ImVec2(32, 32));
            if (spinning) spinner(ui);
            ImGui::End();
        };
    }
};

class FrameOutputTest : public ::testing::Test {
protected:
    FrameChanges frame(InputEvents events = {}) {
        gui_.frame(std::move(events), panel_.body());
        return output_.take(*gui_.gui());
    }
    // Frames with no input while the interface moves; how many ran, at most `limit`.
    int settle(int limit = 20) {
        int frames = 0;
        while (frames < limit && frame().moving) ++frames;
        return frames;
    }
    // Whether the last frame drew a window of that name.
    bool shows_window(const char* name) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(gui_.gui());
        const ImGuiID id = ImHashStr(name);
        bool shown = false;
        for (const ImGuiWindow* window : gui_.gui()->Windows)
            shown |= window->ID == id && window->Active && !window->Hidden;
        ImGui::SetCurrentContext(previous);
        return shown;
    }
    Vec2 center(const char* widget) const { return gui_.probe().find(widget)->rect.center(); }

    HeadlessGui gui_;
    Panel panel_;
    FrameOutput output_;
};

TEST_F(FrameOutputTest, TheFirstFrameIsNewAndAStillOneRepeatsThePreviousExactly) {
    const FrameChanges first = frame();
    EXPECT_TRUE(first.picture);
    EXPECT_TRUE(first.moving);
    ASSERT_LT(settle(), 20);
    for (int n = 0; n < 3; ++n) {
        const FrameChanges still = frame();
        EXPECT_FALSE(still.picture) << "frame " << n;
        EXPECT_FALSE(still.moving) << "frame " << n;
    }
}

TEST_F(FrameOutputTest, ThePictureFollowsTextAndTextureButNotTime) {
    frame();
    ASSERT_LT(settle(), 20);
    panel_.caption = "Saved";
    FrameChanges changed = frame();
    EXPECT_TRUE(changed.picture);
    EXPECT_FALSE(frame().picture);
    // The same rectangle from another texture.
    panel_.picture = TextureId{8};
    changed = frame();
    EXPECT_TRUE(changed.picture);
    EXPECT_FALSE(changed.moving);
    // Time moves on every frame; only what it draws counts.
    EXPECT_FALSE(frame().picture);
    panel_.spinning = true;
    frame();
    ASSERT_LT(settle(), 20);
    changed = frame();
    EXPECT_TRUE(changed.picture) << "the spinner turned";
    EXPECT_FALSE(changed.moving) << "a spinner moves nothing the layout starts from";
}

TEST_F(FrameOutputTest, APointerMoveOverNothingChangesNothing) {
    frame({PointerMoved{300, 250}});
    ASSERT_LT(settle(), 20);
    const FrameChanges moved = frame({PointerMoved{310, 262}});
    EXPECT_FALSE(moved.picture);
    EXPECT_FALSE(moved.moving);
}

TEST_F(FrameOutputTest, HoveringAButtonMovesUntilItsHoverTextShows) {
    frame({PointerMoved{300, 250}});
    ASSERT_LT(settle(), 20);
    const Vec2 save = center("Save");
    const FrameChanges entered = frame({PointerMoved{save.x, save.y}});
    EXPECT_TRUE(entered.picture);
    EXPECT_TRUE(entered.moving);
    EXPECT_FALSE(shows_window("##Tooltip_00")) << "a new tooltip measures itself hidden first";
    ASSERT_LT(settle(), 20);
    EXPECT_TRUE(shows_window("##Tooltip_00"));
    // Settled means settled: a frame more shows nothing else.
    const FrameChanges after = frame();
    EXPECT_FALSE(after.picture);
    EXPECT_FALSE(after.moving);
    // Leaving the button takes the tooltip away.
    const FrameChanges left = frame({PointerMoved{300, 250}});
    EXPECT_TRUE(left.picture);
    EXPECT_TRUE(left.moving);
    ASSERT_LT(settle(), 20);
    EXPECT_FALSE(shows_window("##Tooltip_00"));
}

}  // namespace
}  // namespace vorlatine
