// The Fonts window's record: start values, stopping its jobs, outline font names.
#include "vorlatine_app/dialogs/fonts/window.hpp"

#include <gtest/gtest.h>

#include "support/job_spawners.hpp"

namespace vorlatine {
namespace {

TEST(OutlineFontPath, TtfAndOtfInAnyLetterCase) {
    const std::pair<std::string, bool> cases[] = {
        {"font.ttf", true},
        {"font.TTF", true},
        {"Font.Otf", true},
        {"/fonts/a.b/x.otf", true},
        {"font.ttf/", true},
        {".ttf", false},
        {"font.ttf.txt", false},
        {"font.ttfx", false},
        {"font.tt", false},
        {"font", false},
        {"..", false},
        {"/fonts/..", false},
        {"", false},
        {"/", false},
        {"font.\xC3\xA9t", false},
        {"font.t\xFF", false},
    };
    for (const auto& [path, outline] : cases) EXPECT_EQ(is_outline_font_path(path), outline) << path;
}

TEST(FontsWindow, StartsClosedWithTheDefaultSettings) {
    const FontsWindow window;
    EXPECT_FALSE(window.open);
    EXPECT_TRUE(window.name.empty());
    EXPECT_EQ(window.save_name, "My font");
    EXPECT_EQ(window.settings, (FontImportSettings{8, 16, 14.0f, 128}));
    EXPECT_FALSE(window.candidate);
    EXPECT_FALSE(window.message);
    EXPECT_FALSE(window.source);
    EXPECT_EQ(window.content_size, (std::pair{0.0f, 0.0f}));
}

TEST(FontsWindow, StoppingTheJobsCancelsThem) {
    testing::HoldingSpawner spawner;
    FontsWindow window;
    auto read = spawn_job(FontFileLoad::create(std::make_shared<const std::string>("vorlafont 1\n")), spawner);
    ASSERT_TRUE(read);
    const auto shared = std::get<Job<FontFileLoad>::Running>(read->state()).shared;
    window.font_read.emplace(FontRead{std::move(*read), "font"});
    window.stop_jobs();
    EXPECT_FALSE(window.font_read);
    EXPECT_FALSE(window.conversion);
    EXPECT_TRUE(shared->cancel.load());
}

}  // namespace
}  // namespace vorlatine
