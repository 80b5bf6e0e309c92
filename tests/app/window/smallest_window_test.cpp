// The real program in the smallest window it allows, driven through its own X server with xdotool: the side
// panels are too short for what they hold, and the wheel brings the rest in. The glyph panel wheeled down shows
// "Duplicate glyph", whose click the saved font holds. The replica lays out the same window at the same size and
// takes the same wheel turns.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/driven_window.hpp"
#include "vorlatine_app/shell/shell.hpp"
#include "vorlatine_app/window/layout.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine::testing {
namespace {

class SmallestWindowTest : public DrivenWindowTest {
protected:
    // The program takes its window size from the preferences in an application folder of the test's own.
    std::vector<std::string> smallest_window() const {
        const std::filesystem::path application = folder_ / "application";
        std::filesystem::create_directories(application / "Vorlatine");
        write_file(application / "Vorlatine" / "preferences.txt",
                   fmt::format("vorlatine-preferences 1\nwindow-size {} {}\n", min_window_width, min_window_height));
        return {"APPDATA=" + application.string()};
    }

    // Turns the wheel down over that point in both windows, `notches` times.
    void wheel_down(Vec2 at, int notches) {
        xdotool(fmt::format("{} sleep 0.2 click --repeat {} --delay 50 5 sleep 0.3", move_to(at), notches));
        replica_->frames({PointerMoved{at.x, at.y}});
        for (int turn = 0; turn < notches; ++turn) replica_->frames({WheelEvent{0, -1, {}}});
    }

    // Where the side panels end: the timeline's edge.
    float panels_bottom() const { return replica_->rect("Timeline height").min.y; }
};

TEST_F(SmallestWindowTest, TheGlyphPanelWheeledDownReachesDuplicateGlyph) {
    const Document document = *Document::create(12, 5, builtin_fonts().front().font);
    ASSERT_NO_FATAL_FAILURE(start(document, smallest_window()));
    ASSERT_EQ(width_, min_window_width);
    ASSERT_EQ(height_, min_window_height);
    keep_screenshot("smallest-window");
    ASSERT_GT(replica_->rect("Duplicate glyph").max.y, panels_bottom()) << "the panel was not too short";

    // Enough turns to reach the end of the panel in both, whatever one turn scrolls.
    wheel_down({float(width_) - glyphs_panel_width / 2, panels_bottom() - 16}, 12);
    const Rect duplicate = replica_->rect("Duplicate glyph");
    ASSERT_LE(duplicate.max.y, panels_bottom());
    const std::optional<Screenshot> shown = hover(duplicate);
    ASSERT_TRUE(shown.has_value()) << "the window has no \"Duplicate glyph\" where the replica has it";
    keep_screenshot("smallest-window-glyph-panel-wheeled", *shown);

    click("Duplicate glyph");
    wait_for_title(title(true));
    const Document saved = save_document();
    EXPECT_EQ(saved.font->glyphs.size(), document.font->glyphs.size() + 1);

    // The tools panel wheeled down too, for a person to look at.
    wheel_down({tools_panel_width / 2, panels_bottom() - 16}, 12);
    keep_screenshot("smallest-window-tools-wheeled");
    close();
}

}  // namespace
}  // namespace vorlatine::testing
