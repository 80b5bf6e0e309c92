#include "vorlatine_app/ui/color.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

namespace vorlatine {
namespace {

TEST(Color32, PremultipliedColoursBecomeDearImGuisStraightColours) {
    struct Case {
        Color32 premultiplied;
        std::uint32_t straight;
    };
    const Case cases[] = {
        {Color32::rgb(88, 166, 255), IM_COL32(88, 166, 255, 255)},
        // The grid: white at alpha 28.
        {{28, 28, 28, 28}, IM_COL32(255, 255, 255, 28)},
        // The dimming of a pending resize: black at alpha 150.
        {{0, 0, 0, 150}, IM_COL32(0, 0, 0, 150)},
        // The disabled icon colour; a component above its alpha has no straight form and stays at 255.
        {{90, 99, 108, 102}, IM_COL32(225, 248, 255, 102)},
        {{64, 32, 0, 128}, IM_COL32(128, 64, 0, 128)},
        {{0, 0, 0, 0}, IM_COL32(0, 0, 0, 0)},
        {{10, 20, 30, 0}, IM_COL32(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_imgui_color(c.premultiplied), c.straight)
            << int(c.premultiplied.r) << "," << int(c.premultiplied.g) << "," << int(c.premultiplied.b) << ","
            << int(c.premultiplied.a);
    }
}

}  // namespace
}  // namespace vorlatine
