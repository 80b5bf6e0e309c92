// Spacing scopes: the theme's spacing and padding change while a scope lives and come back after it.
#include "vorlatine_app/ui/placement.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

TEST(SpacingScope, SetsTheSpacingAndPaddingWhileItLivesAndRestoresThem) {
    HeadlessGui gui;
    gui.frame([](UiContext&) {
        ImGui::Begin("scopes");
        // The theme's own values are read first, so the checks at the end do not depend on what
        // they are.
        const Vec2 spacing = item_spacing();
        const Vec2 padding = frame_padding();
        {
            // With one argument the scope changes the spacing and leaves the padding alone.
            const SpacingScope scope({3, 4});
            EXPECT_EQ(item_spacing(), (Vec2{3, 4}));
            EXPECT_EQ(frame_padding(), padding);
            {
                const SpacingScope inner({5, 6}, {7, 8});
                EXPECT_EQ(item_spacing(), (Vec2{5, 6}));
                EXPECT_EQ(frame_padding(), (Vec2{7, 8}));
            }
            // The inner scope has ended, and its destructor must bring back the outer scope's 3
            // and 4, not the theme's spacing.
            EXPECT_EQ(item_spacing(), (Vec2{3, 4}));
            EXPECT_EQ(frame_padding(), padding);
        }
        EXPECT_EQ(item_spacing(), spacing);
        EXPECT_EQ(frame_padding(), padding);
        ImGui::End();
    });
}

}  // namespace
}  // namespace vorlatine
