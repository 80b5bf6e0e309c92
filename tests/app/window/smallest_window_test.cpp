// The real program in the smallest window it allows, driven through its own X server with xdotool: the side
// panels are too short for what they hold, and the wheel brings the rest in. The glyph panel wheeled down shows
// "Duplicate glyph", whose click the saved font holds. The Fonts window with an outline font open keeps its
// "Apply font" in view. The replica lays out the same window at the same size and takes the same wheel turns.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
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

    // Turns the wheel down `notches` times over that point of a panel in both windows, and waits until the real
    // window's panel shows it moved. A turn goes to where the pointer is when the program takes it, and the program
    // takes the pointer's move first: the turns need no pause after the move.
    void wheel_down(Vec2 at, float panel_width, int notches) {
        const Rect panel{{at.x - panel_width / 2, 0}, {at.x + panel_width / 2, panels_bottom()}};
        const std::optional<Screenshot> before = capture();
        ASSERT_TRUE(before.has_value()) << "the window cannot be read";
        xdotool(fmt::format("{} click --repeat {} --delay 50 5", move_to(at), notches));
        replica_->frames({PointerMoved{at.x, at.y}});
        for (int turn = 0; turn < notches; ++turn) replica_->frames({WheelEvent{0, -1, {}}});
        ASSERT_TRUE(wait_for_change(panel, before->pixels_in(panel)).has_value()) << "the panel never moved";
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
    ASSERT_NO_FATAL_FAILURE(
        wheel_down({float(width_) - glyphs_panel_width / 2, panels_bottom() - 16}, glyphs_panel_width, 12));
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
    ASSERT_NO_FATAL_FAILURE(wheel_down({tools_panel_width / 2, panels_bottom() - 16}, tools_panel_width, 12));
    keep_screenshot("smallest-window-tools-wheeled");
    close();
}

TEST_F(SmallestWindowTest, AnOutlineFontIsOpenedAndAppliedInTheFontsWindow) {
    const std::filesystem::path outline_font = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    const Document document = *Document::create(12, 5, builtin_fonts().front().font);
    ASSERT_NO_FATAL_FAILURE(start(document, smallest_window()));
    const Vec2 fonts_button = replica_->rect("Fonts\u2026").center();
    replica_->click("Fonts\u2026");
    const Rect open = replica_->rect("Open font\u2026");
    ASSERT_TRUE(click_until(fonts_button, [&](const Screenshot& before, const Screenshot& now) {
        return now.pixels_in(open) != before.pixels_in(open);
    })) << "the Fonts window never showed";

    // The replica's dialog answers with the same file and its conversion runs on its own worker.
    replica_->dialogs().answers.push_back(outline_font);
    click("Open font\u2026");
    ASSERT_NO_FATAL_FAILURE(answer_file_dialog("Open", outline_font, FileDialogKind::Open));
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         replica_->editor().fonts.conversion && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        replica_->frames({});
    }
    ASSERT_FALSE(replica_->editor().fonts.conversion) << "the replica's conversion never ended";
    ASSERT_TRUE(replica_->editor().fonts.candidate.has_value());

    // Once converted, the button is enabled where the replica has it, inside the window.
    const Rect apply = replica_->rect("Apply font");
    ASSERT_LE(apply.max.y, float(height_));
    const std::optional<Screenshot> shown = hover(apply);
    ASSERT_TRUE(shown.has_value()) << "the window has no enabled \"Apply font\" where the replica has it";
    keep_screenshot("smallest-window-fonts-outline", *shown);
    click("Apply font");
    wait_for_title(title(true));
    const Document saved = save_document();
    EXPECT_EQ(std::pair(saved.font->cell_width, saved.font->cell_height), std::pair(8u, 16u));
    close();
}

}  // namespace
}  // namespace vorlatine::testing
