// The screenshot file: rows in screen order, and nothing left behind when it cannot be written.

#include "vorlatine_app/platform/screenshot.hpp"

#include "support/png_decode.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vorlatine {
namespace {

// Round-trips a tiny picture through write_screenshot_png and a PNG decoder, then checks refused
// writes by their error text. Both tests also look at the folder itself, so each gets a fresh
// fixture whose folder holds only what that test wrote.
class ScreenshotFile : public ::testing::Test {
protected:
    testing::TempFolder temp_;
    // Bound to temp_'s path, so temp_ must stay declared first: members are initialised in
    // declaration order.
    const std::filesystem::path& folder_ = temp_.path();
};

TEST_F(ScreenshotFile, KeepsTheTopRowFirst) {
    // 2 x 2: red, green over blue, white.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const auto path = folder_ / "shot.png";
    ASSERT_TRUE(write_screenshot_png(path, 2, 2, rgba).has_value());

    const auto decoded = testing::read_png_file(path);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->header.width, 2u);
    ASSERT_EQ(decoded->header.height, 2u);
    // All four pixels differ, so a flipped picture would start with blue and white and fail here.
    EXPECT_EQ(decoded->rgba, rgba);
    // Exactly one entry: shot.png with no working file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
}

TEST_F(ScreenshotFile, RefusalsLeaveNoFileBehind) {
    const std::vector<std::uint8_t> pixel = {1, 2, 3, 255};
    const auto missing_folder = write_screenshot_png(folder_ / "missing" / "shot.png", 1, 1, pixel);
    ASSERT_FALSE(missing_folder.has_value());
    EXPECT_NE(missing_folder.error().find("missing/shot.png: "), std::string::npos) << missing_folder.error();
    // 2 x 1 RGBA pixels need 2 * 1 * 4 = 8 bytes, but pixel holds 4.
    const auto wrong_size = write_screenshot_png(folder_ / "shot.png", 2, 1, pixel);
    ASSERT_FALSE(wrong_size.has_value());
    EXPECT_NE(wrong_size.error().find("2 x 1 pixels but holds 4 bytes"), std::string::npos) << wrong_size.error();
    // Also fails if the first call created the "missing" folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

}  // namespace
}  // namespace vorlatine
