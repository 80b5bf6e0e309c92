// The real program's canvas driven through the X server as a person would, with xdotool: painting, a line,
// saving, undoing the whole stroke and the Eraser's key, checked on the saved file; and an edit's backup
// that outlives a killed run and is offered by the next start; and the colour column's swatch edit and hex field,
// placed where the headless driver lays the same window out.
#include <gtest/gtest.h>
#include <signal.h>

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/cel_changes.hpp"
#include "support/driven_window.hpp"
#include "vorlatine_app/color_column/color_picker.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine::testing {
namespace {

constexpr std::uint32_t columns = 12, rows = 5;
// A colour nothing else in the window has: the two corner cells wear it, so the screenshot shows where the
// image lies.
constexpr Rgb marker{250, 20, 200};
constexpr ColorId marker_index = 5;

class CanvasWindowTest : public DrivenWindowTest {
protected:
    // Window coordinates of the centre of a cell, from where the first screenshot shows the image.
    std::string at(std::int32_t x, std::int32_t y) const { return move_to(cell_rect(x, y).center()); }

    // The cell looks otherwise than in the first screenshot.
    bool cell_changed(const Screenshot& now, std::int32_t x, std::int32_t y) const {
        const float cell_width = image_.width() / columns, cell_height = image_.height() / rows;
        const auto left = std::uint32_t(image_.min.x + x * cell_width),
                   top = std::uint32_t(image_.min.y + y * cell_height);
        const auto right = std::uint32_t(image_.min.x + (x + 1) * cell_width),
                   bottom = std::uint32_t(image_.min.y + (y + 1) * cell_height);
        for (std::uint32_t py = top; py < std::min(bottom, now.height); ++py)
            for (std::uint32_t px = left; px < std::min(right, now.width); ++px)
                if (now.at(px, py) != first_picture_->rgb_at(px, py)) return true;
        return false;
    }

    // The first cel as the saved file holds it.
    Grid save() {
        const Document saved = save_document();
        return saved.cel(0, 0) != nullptr ? *saved.cel(0, 0) : Grid{};
    }

    void start_on_canvas() { ASSERT_NO_FATAL_FAILURE(start_on_marked(original_, marker)); }

    const Document original_ = marked_document(columns, rows, marker, marker_index);
};

TEST_F(CanvasWindowTest, PaintSaveUndoAndEraseThroughTheWindow) {
    ASSERT_NO_FATAL_FAILURE(start_on_canvas());

    const Grid& before = *original_.cel(0, 0);
    // The window takes a button's press and its release in frames of their own, with the pointer where the
    // button changed: a move before a press needs no time to arrive first.
    xdotool(at(3, 2) + " click 1");
    wait_for_title(title(true));
    EXPECT_EQ(changed_cells(before, save()), (CellList{{3, 2}}));

    // A stroke: each cell between two pointer positions shows itself before the pointer moves on.
    xdotool(at(2, 3) + " mousedown 1");
    wait_for_title(title(true));
    xdotool(at(4, 3));
    EXPECT_TRUE(wait_for_picture([&](const Screenshot& now) { return cell_changed(now, 3, 3); }));
    xdotool(at(6, 3));
    EXPECT_TRUE(wait_for_picture([&](const Screenshot& now) { return cell_changed(now, 5, 3); }));
    xdotool("mouseup 1");
    EXPECT_EQ(changed_cells(before, save()), (CellList{{3, 2}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}));

    xdotool("key --clearmodifiers ctrl+z");
    wait_for_title(title(true));
    EXPECT_EQ(changed_cells(before, save()), (CellList{{3, 2}}));

    // The keys and the pointer come in the order sent: the Eraser is chosen before the click.
    xdotool("key --clearmodifiers e " + at(3, 2) + " click 1");
    wait_for_title(title(true));
    EXPECT_TRUE(changed_cells(before, save()).empty());

    close();
}

// The file dialog has the keyboard from Ctrl+Shift+S to its Return: the keys and modifiers the window held before
// it are not held after it, so a drag paints its whole line. Done as a person does it: Ctrl+Shift+S held until
// the dialog shows, so that their releases reach the dialog; Return pressed in the dialog and let go once the
// window has the focus back. Each step waits for what the window shows.
TEST_F(CanvasWindowTest, AfterSavingThroughTheFileDialogWithReturnADragPaintsItsWholeLine) {
    ASSERT_NO_FATAL_FAILURE(start_on_canvas());
    // The keys are held down until the dialog has come; the test's server repeats no held key.
    xdotool(fmt::format("windowfocus --sync {} keydown ctrl+shift+s", window_));
    const std::optional<WindowFacts> dialog = wait_for_mapped_dialog("Save");
    ASSERT_TRUE(dialog.has_value()) << "no file dialog appeared";
    // A window manager gives the new dialog the focus.
    const std::filesystem::path saved = folder_ / "dog.vorlatine";
    xdotool(fmt::format("windowfocus --sync {} keyup ctrl+shift+s key ctrl+a type --delay 20 '{}'", dialog->id,
                        saved.string()));
    // GTK answers Return only after its looks at the disk, and a press that comes during them can be dropped: the
    // press is given again, twice as long apart each time, the last one held until the dialog has gone.
    xdotool("keydown Return");
    const std::string again = xdotool_line(fmt::format("key --window {} keyup Return keydown Return", dialog->id));
    bool gone = false;
    auto pause = std::chrono::steady_clock::duration(std::chrono::seconds(1));
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         !gone && std::chrono::steady_clock::now() < until; pause *= 2) {
        gone = x_->wait_for_window_gone(*program_, "Save", std::min(pause, until - std::chrono::steady_clock::now()));
        if (!gone) {
            // Refused once the dialog has gone.
            [[maybe_unused]] const int sent = std::system(again.c_str());
        }
    }
    ASSERT_TRUE(gone) << "the file dialog stayed";
    // And gives the window the focus back when the dialog has gone.
    xdotool(fmt::format("windowfocus --sync {} keyup Return", window_));
    ASSERT_TRUE(wait_for_file(saved)) << "the file dialog did not save";
    const std::string dog_title = "dog \u2014 Vorlatine";
    wait_for_title(dog_title);

    // The stroke's first cell changes the title; each later cell between two pointer positions shows itself.
    xdotool(at(2, 3) + " mousedown 1");
    wait_for_title("dog * \u2014 Vorlatine");
    xdotool(at(4, 3));
    EXPECT_TRUE(wait_for_picture([&](const Screenshot& now) { return cell_changed(now, 3, 3); }));
    xdotool(at(6, 3));
    EXPECT_TRUE(wait_for_picture([&](const Screenshot& now) { return cell_changed(now, 5, 3); }));
    xdotool("mouseup 1");
    xdotool("key --clearmodifiers ctrl+s");
    wait_for_title(dog_title);
    const auto read_back = read_project(read_file(saved));
    ASSERT_TRUE(read_back.has_value());
    EXPECT_EQ(changed_cells(*original_.cel(0, 0), *read_back->cel(0, 0)),
              (CellList{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}));

    close();
}

// The backups in an application folder's recovery folder, with and without their locks.
std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder, const std::string& extension) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("session-") && entry.path().extension() == extension) found.push_back(entry.path());
    }
    return found;
}

TEST_F(CanvasWindowTest, AnEditIsBackedUpAndTheNextStartAfterAKillOffersIt) {
    ASSERT_NO_FATAL_FAILURE(start_on_canvas());
    xdotool(at(3, 2) + " click 1");
    wait_for_title(title(true));

    // The backup comes with the autosave's check about ten seconds in, written whole by rename.
    const std::filesystem::path recovery = program_->application_folder() / "Vorlatine" / "recovery";
    std::vector<std::filesystem::path> backups;
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         backups.empty() && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        backups = files_in(recovery, ".vorlatine");
    }
    ASSERT_EQ(backups.size(), 1u) << "no backup appeared in " << recovery;
    EXPECT_EQ(files_in(recovery, ".lock").size(), 1u);
    const auto backup = read_project(read_file(backups.front()));
    ASSERT_TRUE(backup.has_value()) << "the backup does not read back";
    EXPECT_EQ(changed_cells(*original_.cel(0, 0), *backup->cel(0, 0)), (CellList{{3, 2}}));

    ASSERT_EQ(::kill(program_->pid(), SIGKILL), 0);
    ASSERT_TRUE(program_->wait_for_exit(window_deadline).has_value());

    // The next start in the same application folder offers the backup: the window shows the recovery dialog the
    // replica shows when offered that backup.
    ProgramProcess next(VORLATINE_PROGRAM,
                        {"APPDATA=" + program_->application_folder().string(), display_->environment()},
                        ProgramLaunch{{}, folder_.path(), folder_ / "next-stderr.txt"});
    ASSERT_TRUE(next.started());
    const std::optional<WindowFacts> window = x_->wait_for_window(next, "Untitled \u2014 Vorlatine", window_deadline);
    ASSERT_TRUE(window.has_value()) << "the next start showed no window" << describe_exit(next);
    window_ = window->id;
    replica_.emplace(window->width, window->height, *Document::create(80, 25, builtin_fonts().front().font));
    replica_->editor().open_modal(Modal::Recovery{backups});
    replica_->frames({});
    const std::string difference = wait_for_replica_dialog();
    EXPECT_TRUE(difference.empty()) << difference;
    EXPECT_TRUE(std::filesystem::exists(backups.front())) << "the offered backup is gone";
}

Vec2 inside(const Rect& r, float fx, float fy) { return {r.min.x + fx * r.width(), r.min.y + fy * r.height()}; }

// Whether the window shows the rectangle as the replica's picture does, up to the few levels by which the two
// renderers blend a gradient apart: the same gradient a few rows away, or another widget, differs in most pixels.
bool shows_as_meant(const Screenshot& shot, const DecodedPng& meant, const Rect& rect) {
    constexpr int most_levels_apart = 24;
    std::size_t pixels = 0;
    std::size_t apart = 0;
    for (auto y = std::uint32_t(rect.min.y); y < std::uint32_t(rect.max.y); ++y) {
        for (auto x = std::uint32_t(rect.min.x); x < std::uint32_t(rect.max.x); ++x) {
            const Rgb seen = shot.at(x, y);
            const Rgb drawn = meant.rgb_at(x, y);
            const int levels = std::max({std::abs(int(seen.r) - int(drawn.r)), std::abs(int(seen.g) - int(drawn.g)),
                                         std::abs(int(seen.b) - int(drawn.b))});
            ++pixels;
            apart += levels > most_levels_apart ? 1 : 0;
        }
    }
    // A twentieth for the mark, which the two renderers smooth apart.
    return pixels > 0 && apart * 20 <= pixels;
}

TEST_F(CanvasWindowTest, ASwatchEditAndAHexColourThroughTheWindow) {
    ASSERT_NO_FATAL_FAILURE(start_on_canvas());
    WindowReplica& layout = *replica_;
    const Rgb first = original_.palette[0];
    ASSERT_EQ(hex_digits(first), "2e222f");

    // Double-click swatch 0, drag in the square, Done: one undo step that Ctrl+Z takes back.
    const auto edit_and_drag = [&](const std::string& picture) {
        // Back to the column's top, where the palette is: an edit scrolls the column down to its end.
        const Vec2 column = layout.rect("Brush preview").center();
        xdotool(move_to(column) + " click --repeat 12 --delay 30 4");
        layout.wheel_up(column, 12);
        const Vec2 swatch = layout.rect("Color 0").center();
        const std::optional<Screenshot> shut = wait_for_picture(
            [&](const Screenshot& now) { return now.at(std::uint32_t(swatch.x), std::uint32_t(swatch.y)) == first; });
        ASSERT_TRUE(shut.has_value()) << "the column did not scroll back to swatch 0";
        layout.double_click("Color 0");
        const Rect square = layout.rect("Saturation and value");
        // The edit is open once its square shows where the replica, whose edit is open, shows it. The brush's own
        // square is always in the column, and the first click of the two makes it show swatch 0's colours too: in a
        // column not scrolled by an edit it reaches into where the edit's square would be, at another height.
        const DecodedPng meant = layout.picture();
        const auto edit_open = [&](const Screenshot& shot) { return shows_as_meant(shot, meant, square); };
        // A double click is two clicks within the toolkit's time for one, counted in the window's frames: a
        // window slowed down may take the second too late, so the double click is given again, waiting twice as
        // long each time, until the edit shows.
        std::optional<Screenshot> opened;
        auto pause = std::chrono::steady_clock::duration(std::chrono::seconds(1));
        for (const auto until = std::chrono::steady_clock::now() + window_deadline;
             !opened && std::chrono::steady_clock::now() < until; pause *= 2) {
            xdotool(move_to(swatch) + " click --repeat 2 --delay 80 1");
            opened = wait_for_picture(edit_open, std::min(pause, until - std::chrono::steady_clock::now()));
        }
        ASSERT_TRUE(opened.has_value()) << "the double-click did not open the swatch edit";
        const Vec2 from = inside(square, 0.3f, 0.3f), to = inside(square, 0.7f, 0.5f);
        xdotool(move_to(from) + " mousedown 1 " + move_to(to) + " mouseup 1");
        layout.drag(from, to);
        const std::optional<std::vector<Rgb>> dragged = wait_for_change(square, opened->pixels_in(square));
        ASSERT_TRUE(dragged.has_value()) << "the drag did not move the square's mark";
        keep_screenshot(picture);
    };
    ASSERT_NO_FATAL_FAILURE(edit_and_drag("color_column_swatch_edit_done"));
    xdotool(move_to(layout.rect("Done").center()) + " click 1");
    layout.click("Done");
    wait_for_title(title(true));
    const Document done = save_document();
    ASSERT_FALSE(done.palette.empty());
    EXPECT_NE(done.palette[0], first);
    EXPECT_EQ(done.palette.size(), original_.palette.size());

    xdotool("key --clearmodifiers ctrl+z");
    wait_for_title(title(true));
    const Document undone = save_document();
    ASSERT_FALSE(undone.palette.empty());
    EXPECT_EQ(hex_digits(undone.palette[0]), "2e222f");

    // The same edit ended with Escape leaves nothing to save: a stroke and its undo bring the clean title back,
    // which an edit still open (and so committed by the stroke) would not.
    ASSERT_NO_FATAL_FAILURE(edit_and_drag("color_column_swatch_edit_escape"));
    xdotool("key --clearmodifiers Escape");
    layout.key(Key::Escape);
    xdotool(at(3, 2) + " click 1");
    wait_for_title(title(true));
    xdotool("key --clearmodifiers ctrl+z");
    wait_for_title(title());

    // A colour typed in the hex field is picked; the stroke that paints with it adds it to the palette.
    ASSERT_NO_FATAL_FAILURE(type_into_text_field("Hex field", "#ff8800"));
    keep_screenshot("color_column_hex_typed");
    xdotool(at(4, 2) + " click 1");
    wait_for_title(title(true));
    const Document painted = save_document();
    keep_screenshot("color_column_hex_painted");
    const std::optional<ColorId> orange = palette_index(painted.palette, Rgb{255, 136, 0});
    ASSERT_TRUE(orange.has_value()) << "the palette did not gain ff8800";
    EXPECT_EQ(painted.palette.size(), original_.palette.size() + 1);
    const Cell* cell = painted.cel(0, 0)->get(4, 2);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->glyph.has_value());
    EXPECT_EQ(cell->glyph->color, *orange);

    close();
}

}  // namespace
}  // namespace vorlatine::testing
