// The window icon's picture.

#include "vorlatine_app/window/icon.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/png_decode.hpp"

namespace vorlatine {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Four bytes a pixel, row after row: in a 256 wide image, (72, 56) starts at byte (56 * 256 + 72)
// * 4 = 57632. The index is not checked, so x and y must lie inside the image.
Rgba pixel(const RenderedImage& image, std::uint32_t x, std::uint32_t y) {
    const auto at = (std::size_t{y} * image.width + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

constexpr Rgba transparent{0, 0, 0, 0};
constexpr Rgba border{40, 48, 57, 255};
constexpr Rgba ink{13, 17, 23, 255};
constexpr Rgba text{230, 237, 243, 255};
constexpr Rgba accent{88, 166, 255, 255};

TEST(WindowIcon, PixelsOfThe256Picture) {
    const RenderedImage icon = window_icon(256);
    ASSERT_EQ(icon.width, 256u);
    ASSERT_EQ(icon.height, 256u);
    // The size is asserted first because the lookups below index straight into the buffer.
    ASSERT_EQ(icon.rgba.size(), 256u * 256 * 4);
    struct Case {
        std::uint32_t x;
        std::uint32_t y;
        Rgba expected;
        const char* what;
    };
    // The samples sit in the middle of picture cells, which are 16 pixels wide here and start at
    // 48: column 1 spans 64 to 79, so x is 72, and row 3 spans 96 to 111, so y is 104.
    const Case cases[] = {
        {0, 0, transparent, "outside the rounded corner"},
        {128, 8, border, "the border ring"},
        {20, 128, ink, "the ground inside the ring"},
        {72, 56, text, "picture row 0, column 1"},
        {72, 104, accent, "picture row 3, column 1: the crossbar"},
        {104, 56, ink, "picture row 0, column 3"},
        {128, 200, text, "picture row 9, column 4: the tip of the V"},
        {255, 255, transparent, "the opposite corner"},
    };
    for (const Case& c : cases) EXPECT_EQ(pixel(icon, c.x, c.y), c.expected) << c.what;
}

TEST(WindowIcon, AtSixteenPixelsThePictureFillsPixels3To12) {
    const RenderedImage icon = window_icon(16);
    ASSERT_EQ(icon.width, 16u);
    // Row 0 of the picture is ".XX....XX.", so pixels 4, 5, 10 and 11 of pixel row 3 are the letter.
    for (std::uint32_t x = 3; x <= 12; ++x) {
        // The picture starts at pixel 3, so its columns 1, 2, 7 and 8 become these four pixels.
        const bool letter = x == 4 || x == 5 || x == 10 || x == 11;
        EXPECT_EQ(pixel(icon, x, 3), letter ? text : ink) << x;
    }
    // Rows 6 and 7 are the accent crossbar from column 1 to 8: pixels 4 to 11.
    for (std::uint32_t x = 3; x <= 12; ++x) EXPECT_EQ(pixel(icon, x, 6), x >= 4 && x <= 11 ? accent : ink) << x;
    // Picture row 9, the last, is pixel row 12.
    EXPECT_EQ(pixel(icon, 8, 13), ink);  // below the picture
    EXPECT_EQ(pixel(icon, 8, 0), border);
}

TEST(WindowIcon, SizeZeroIsEmpty) {
    const RenderedImage icon = window_icon(0);
    EXPECT_EQ(icon.width, 0u);
    EXPECT_TRUE(icon.rgba.empty());
}

// The PNGs that `cmake --install` puts in the icon theme folders, as the build wrote them.
TEST(WindowIcon, TheIconThemesPicturesHoldTheWindowIconsPixels) {
    for (const std::uint32_t size : {48u, 128u, 256u}) {
        const std::filesystem::path file =
            std::filesystem::path(VORLATINE_ICON_FOLDER) / std::to_string(size) / "vorlatine.png";
        // The folder is named after the size, so the header checks below also catch a picture
        // stored under the wrong one.
        const auto picture = testing::read_png_file(file);
        ASSERT_TRUE(picture.has_value()) << file << " is missing or not an RGBA PNG";
        const RenderedImage icon = window_icon(size);
        EXPECT_EQ(picture->header.width, size);
        EXPECT_EQ(picture->header.height, size);
        // A plain truth check, so a failure names the file instead of printing pixel bytes.
        EXPECT_TRUE(picture->rgba == icon.rgba) << file << " differs from the window icon";
    }
}

}  // namespace
}  // namespace vorlatine
