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
#include "support/main_window.hpp"
#include "support/screen_capture.hpp"
#include "support/temp_folder.hpp"
#include "support/window_process.hpp"
#include "support/window_screenshot.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_app/window/color_picker.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine::testing {
namespace {

constexpr std::uint32_t columns = 12, rows = 5;
// A colour nothing else in the window has: the two corner cells wear it, so the screenshot shows where the
// image lies.
constexpr Rgb marker{250, 20, 200};
constexpr ColorId marker_index = 5;

// The canvas area's ground; a modal layer's backdrop darkens all of it.
constexpr Rgb canvas_area_color{13, 17, 23};

const std::string clean_title = "cat \u2014 Vorlatine";
const std::string changed_title = "cat * \u2014 Vorlatine";

Document marked_document() {
    Document document = *Document::create(columns, rows, builtin_fonts().front().font);
    document.palette[marker_index] = marker;
    Grid& cel = *document.cel_mut(0, 0);
    cel.set(0, 0, Cell{std::nullopt, marker_index});
    cel.set(columns - 1, rows - 1, Cell{std::nullopt, marker_index});
    return document;
}

// The bounding box of the marker colour right of the side panels (the palette shows it too): the image rectangle
// in window pixels.
std::optional<Rect> marked_box(const DecodedPng& shot) {
    std::optional<Rect> box;
    const auto central = static_cast<std::uint32_t>(tools_panel_width + colors_panel_width);
    for (std::uint32_t y = 0; y < shot.header.height; ++y) {
        for (std::uint32_t x = central; x < shot.header.width; ++x) {
            if (!(shot.rgb_at(x, y) == marker)) continue;
            const Rect one{{float(x), float(y)}, {float(x + 1), float(y + 1)}};
            box = box ? Rect{{std::min(box->min.x, one.min.x), std::min(box->min.y, one.min.y)},
                             {std::max(box->max.x, one.max.x), std::max(box->max.y, one.max.y)}}
                      : one;
        }
    }
    return box;
}

class CanvasWindowTest : public ::testing::Test {
protected:
    // The tests drive the pointer and the keyboard, which other tests' windows on a shared X server would
    // catch: each gets an X server of its own.
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "DISPLAY is not set: no X server";
        ASSERT_EQ(std::system("command -v xdotool > /dev/null"), 0) << "xdotool is missing";
        server_.emplace();
        ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start";
        x_.emplace(server_->name());
        ASSERT_TRUE(x_->connected()) << "cannot connect to the test's own X server " << server_->name();
        write_file(project(), write_project(original_));
    }

    // The program on the test's own server, started in the test's folder.
    ProgramProcess start_program(std::vector<std::string> environment, ProgramLaunch launch) {
        environment.push_back(server_->environment());
        launch.working_folder = folder_.path();
        return ProgramProcess(VORLATINE_PROGRAM, environment, launch);
    }

    std::filesystem::path project() const { return folder_ / "cat.vorlatine"; }

    // Runs xdotool with these commands on the program's window.
    void xdotool(const std::string& commands) {
        const std::string line =
            fmt::format("DISPLAY={} xdotool {} 2>> {}", server_->name(), commands, (folder_ / "xdotool.err").string());
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }

    // Window coordinates of the centre of a cell, from where the screenshot shows the image.
    std::string at(std::int32_t x, std::int32_t y) const {
        const float cell_width = image_.width() / columns, cell_height = image_.height() / rows;
        return fmt::format("mousemove --window {} {} {}", window_, int(image_.min.x + (x + 0.5f) * cell_width),
                           int(image_.min.y + (y + 0.5f) * cell_height));
    }

    void wait_for_title(ProgramProcess& program, const std::string& title) {
        ASSERT_TRUE(x_->wait_for_window(program, title, window_deadline).has_value())
            << "the title never became \"" << title << "\"";
    }

    // Saves with Ctrl+S (no dialog: the file is known) and gives the first cel as the file holds it.
    Grid save(ProgramProcess& program) {
        xdotool("key --clearmodifiers ctrl+s");
        wait_for_title(program, clean_title);
        auto saved = read_project(read_file(project()));
        EXPECT_TRUE(saved.has_value()) << "the saved file does not read back";
        return saved ? *saved->cel(0, 0) : Grid{};
    }

    // Saves with Ctrl+S and gives the document as the file holds it.
    Document save_document(ProgramProcess& program) {
        xdotool("key --clearmodifiers ctrl+s");
        wait_for_title(program, clean_title);
        auto saved = read_project(read_file(project()));
        EXPECT_TRUE(saved.has_value()) << "the saved file does not read back";
        return saved ? *saved : Document{};
    }

    // Waits for the window of the program and finds its canvas in the screenshot.
    void find_canvas(ProgramProcess& program, const std::filesystem::path& shot) {
        ASSERT_TRUE(program.started());
        const auto window = x_->wait_for_window(program, clean_title, window_deadline);
        ASSERT_TRUE(window.has_value()) << "no window titled \"" << clean_title << "\" appeared";
        window_ = window->id;
        const std::optional<DecodedPng> picture = wait_for_screenshot(shot);
        ASSERT_TRUE(picture.has_value()) << "no screenshot at " << shot;
        const std::optional<Rect> box = marked_box(*picture);
        ASSERT_TRUE(box.has_value()) << "the canvas does not show its marked corners";
        image_ = *box;
        ASSERT_GT(image_.width(), float(columns));
        area_pixels_ = picture->count(canvas_area_color);
        window_size_ = {float(picture->header.width), float(picture->header.height)};
        EXPECT_GT(area_pixels_, 0u);
    }

    TempFolder folder_;
    std::optional<PrivateDisplay> server_;
    std::optional<XConnection> x_;
    const Document original_ = marked_document();
    unsigned long window_ = 0;
    std::size_t area_pixels_ = 0;  // of the canvas area's colour in the first screenshot
    Rect image_;
    Vec2 window_size_;
};

TEST_F(CanvasWindowTest, PaintSaveUndoAndEraseThroughTheWindow) {
    ProgramProcess program = start_program({"VORLATINE_SCREENSHOT=" + (folder_ / "window.png").string()},
                                           ProgramLaunch{{"cat.vorlatine"}, {}, folder_ / "stderr.txt"});
    ASSERT_NO_FATAL_FAILURE(find_canvas(program, folder_ / "window.png"));

    const Grid& before = *original_.cel(0, 0);
    xdotool(at(3, 2) + " sleep 0.2 click 1");
    wait_for_title(program, changed_title);
    EXPECT_EQ(changed_cells(before, save(program)), (CellList{{3, 2}}));

    xdotool(at(2, 3) + " sleep 0.2 mousedown 1 sleep 0.2 " + at(4, 3) + " sleep 0.2 " + at(6, 3) +
            " sleep 0.2 mouseup 1");
    wait_for_title(program, changed_title);
    EXPECT_EQ(changed_cells(before, save(program)), (CellList{{3, 2}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}));

    xdotool("key --clearmodifiers ctrl+z");
    wait_for_title(program, changed_title);
    EXPECT_EQ(changed_cells(before, save(program)), (CellList{{3, 2}}));

    xdotool("key --clearmodifiers e sleep 0.2 " + at(3, 2) + " sleep 0.2 click 1");
    wait_for_title(program, changed_title);
    EXPECT_TRUE(changed_cells(before, save(program)).empty());

    x_->request_close(window_);
    EXPECT_TRUE(program.wait_for_exit(window_deadline).has_value()) << "the program did not exit";
}

// The file dialog has the keyboard from Ctrl+Shift+S to its Return: the keys and modifiers the window held before
// it are not held after it, so a drag paints its whole line.
TEST_F(CanvasWindowTest, AfterSavingThroughTheFileDialogWithReturnADragPaintsItsWholeLine) {
#if defined(__SANITIZE_ADDRESS__)
    // It types into the GTK dialog after fixed pauses, which an instrumented program on a busy machine outlasts.
    GTEST_SKIP() << "timing of the file dialog under AddressSanitizer";
#endif
    ProgramProcess program = start_program({"VORLATINE_SCREENSHOT=" + (folder_ / "window.png").string()},
                                           ProgramLaunch{{"cat.vorlatine"}, {}, folder_ / "stderr.txt"});
    ASSERT_NO_FATAL_FAILURE(find_canvas(program, folder_ / "window.png"));
    xdotool("key --clearmodifiers ctrl+shift+s");
    // The dialog opens in the project's folder with the name field holding the keyboard once the dialog has
    // the focus, which a window manager would give it.
    const auto dialog = x_->wait_for_window(program, "Save", window_deadline);
    ASSERT_TRUE(dialog.has_value()) << "no file dialog appeared";
    const std::filesystem::path saved = folder_ / "dog.vorlatine";
    xdotool(fmt::format("windowfocus --sync {} sleep 0.5 key --clearmodifiers ctrl+a sleep 0.2 type dog.vorlatine",
                        dialog->id));
    xdotool("sleep 0.2 key --clearmodifiers Return");
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         !std::filesystem::exists(saved) && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(saved)) << "the file dialog did not save";
    const std::string dog_title = "dog \u2014 Vorlatine";
    wait_for_title(program, dog_title);
    xdotool(fmt::format("windowfocus --sync {}", window_));

    xdotool(at(2, 3) + " sleep 0.2 mousedown 1 sleep 0.2 " + at(4, 3) + " sleep 0.2 " + at(6, 3) +
            " sleep 0.2 mouseup 1");
    wait_for_title(program, "dog * \u2014 Vorlatine");
    xdotool("key --clearmodifiers ctrl+s");
    wait_for_title(program, dog_title);
    const auto read_back = read_project(read_file(saved));
    ASSERT_TRUE(read_back.has_value());
    EXPECT_EQ(changed_cells(*original_.cel(0, 0), *read_back->cel(0, 0)),
              (CellList{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}));

    x_->request_close(window_);
    EXPECT_TRUE(program.wait_for_exit(window_deadline).has_value()) << "the program did not exit";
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
    ProgramProcess program = start_program({"VORLATINE_SCREENSHOT=" + (folder_ / "window.png").string()},
                                           ProgramLaunch{{"cat.vorlatine"}, {}, folder_ / "stderr.txt"});
    ASSERT_NO_FATAL_FAILURE(find_canvas(program, folder_ / "window.png"));
    xdotool(at(3, 2) + " sleep 0.2 click 1");
    wait_for_title(program, changed_title);

    // The backup comes with the autosave's check about ten seconds in, written whole by rename.
    const std::filesystem::path recovery = program.application_folder() / "Vorlatine" / "recovery";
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

    ASSERT_EQ(::kill(program.pid(), SIGKILL), 0);
    ASSERT_TRUE(program.wait_for_exit(window_deadline).has_value());

    // The next start in the same application folder: the dialog layer's backdrop darkens the whole window but
    // the small dialog in its middle.
    const auto shot = folder_ / "next.png";
    ProgramProcess next =
        start_program({"APPDATA=" + program.application_folder().string(), "VORLATINE_SCREENSHOT=" + shot.string()},
                      ProgramLaunch{{}, {}, folder_ / "next-stderr.txt"});
    ASSERT_TRUE(next.started());
    ASSERT_TRUE(x_->wait_for_window(next, "Untitled \u2014 Vorlatine", window_deadline).has_value());
    const std::optional<DecodedPng> picture = wait_for_screenshot(shot);
    ASSERT_TRUE(picture.has_value()) << "no screenshot at " << shot;
    EXPECT_NO_FATAL_FAILURE(expect_centred_dialog(*picture, canvas_area_color));
    EXPECT_TRUE(std::filesystem::exists(backups.front())) << "the offered backup is gone";
}

// The window's own layout, run in the headless driver at the real window's size and driven through the same
// clicks, says where the colour column's widgets lie in the real window.
struct LayoutTwin {
    MainWindow twin;

    explicit LayoutTwin(Vec2 size) {
        twin.gui.state().window.inner_width = int(size.x);
        twin.gui.state().window.inner_height = int(size.y);
        twin.frame();
        twin.frame();
    }
    Rect rect(std::string_view label) {
        const ProbedWidget* widget = twin.gui.probe().find(label);
        EXPECT_NE(widget, nullptr) << label;
        return widget != nullptr ? widget->rect : Rect{};
    }
    void frames(InputEvents events) {
        twin.frame(std::move(events));
        for (int i = 0; i < 4; ++i) twin.frame();
    }
    void double_click(std::string_view label) {
        const Vec2 at = rect(label).center();
        twin.frame({PointerMoved{at.x, at.y}});
        for (int i = 0; i < 2; ++i) {
            twin.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}});
            twin.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}});
        }
        frames({});
    }
    void drag(Vec2 from, Vec2 to) {
        twin.frame({PointerMoved{from.x, from.y}});
        frames({PointerButtonEvent{from.x, from.y, MouseButton::Primary, true, {}}});
        frames({PointerMoved{to.x, to.y}});
        frames({PointerButtonEvent{to.x, to.y, MouseButton::Primary, false, {}}});
    }
    void click(std::string_view label) { ASSERT_TRUE(twin.click(label)); }
    void wheel_up(Vec2 at, int notches) {
        twin.frame({PointerMoved{at.x, at.y}});
        for (int i = 0; i < notches; ++i) twin.frame({WheelEvent{0, 1, {}}});
        frames({});
    }
    void escape() { frames(MainWindow::key(Key::Escape)); }
};

// Kept beside the other pictures the tests leave for people to look at.
void keep_screen(const std::string& name) {
    std::filesystem::create_directories("samples");
    const std::filesystem::path file = std::filesystem::path("samples") / (name + ".png");
    if (capture_screen(file)) std::printf("window picture: %s\n", std::filesystem::absolute(file).c_str());
}

std::string move_to(unsigned long window, Vec2 at) {
    return fmt::format("mousemove --window {} {} {}", window, int(at.x), int(at.y));
}

Vec2 inside(const Rect& r, float fx, float fy) { return {r.min.x + fx * r.width(), r.min.y + fy * r.height()}; }

TEST_F(CanvasWindowTest, ASwatchEditAndAHexColourThroughTheWindow) {
#if defined(__SANITIZE_ADDRESS__)
    // Its double-click on a swatch is two xdotool clicks a fixed time apart; an instrumented program can draw
    // them in frames further apart than a double-click, so the edit never opens. The headless colour column
    // tests cover the same behaviour in this build.
    GTEST_SKIP() << "timing of the double-click under AddressSanitizer";
#endif
    ProgramProcess program = start_program({"VORLATINE_SCREENSHOT=" + (folder_ / "window.png").string()},
                                           ProgramLaunch{{"cat.vorlatine"}, {}, folder_ / "stderr.txt"});
    ASSERT_NO_FATAL_FAILURE(find_canvas(program, folder_ / "window.png"));
    LayoutTwin layout(window_size_);
    const Rgb first = original_.palette[0];
    ASSERT_EQ(hex_digits(first), "2e222f");

    // Double-click swatch 0, drag in the square, Done: one undo step that Ctrl+Z takes back.
    const auto edit_and_drag = [&](const std::string& picture) {
        // Back to the column's top, where the palette is: an edit scrolls the column down to its end.
        const Vec2 column = layout.rect("Brush preview").center();
        xdotool(move_to(window_, column) + " sleep 0.2 click --repeat 12 --delay 30 4 sleep 0.3");
        layout.wheel_up(column, 12);
        const Vec2 swatch = layout.rect("Color 0").center();
        xdotool(move_to(window_, swatch) + " sleep 0.2 click --repeat 2 --delay 80 1 sleep 0.3");
        layout.double_click("Color 0");
        const Rect square = layout.rect("Saturation and value");
        const Vec2 from = inside(square, 0.3f, 0.3f), to = inside(square, 0.7f, 0.5f);
        xdotool(move_to(window_, from) + " sleep 0.2 mousedown 1 sleep 0.2 " + move_to(window_, to) +
                " sleep 0.2 mouseup 1 sleep 0.2");
        layout.drag(from, to);
        keep_screen(picture);
    };
    edit_and_drag("color_column_swatch_edit_done");
    xdotool(move_to(window_, layout.rect("Done").center()) + " sleep 0.2 click 1");
    layout.click("Done");
    wait_for_title(program, changed_title);
    const Document done = save_document(program);
    ASSERT_FALSE(done.palette.empty());
    EXPECT_NE(done.palette[0], first);
    EXPECT_EQ(done.palette.size(), original_.palette.size());

    xdotool("key --clearmodifiers ctrl+z");
    wait_for_title(program, changed_title);
    const Document undone = save_document(program);
    ASSERT_FALSE(undone.palette.empty());
    EXPECT_EQ(hex_digits(undone.palette[0]), "2e222f");

    // The same edit ended with Escape leaves nothing to save: a stroke and its undo bring the clean title back,
    // which an edit still open (and so committed by the stroke) would not.
    edit_and_drag("color_column_swatch_edit_escape");
    xdotool("key --clearmodifiers Escape sleep 0.2");
    layout.escape();
    xdotool(at(3, 2) + " sleep 0.2 click 1");
    wait_for_title(program, changed_title);
    xdotool("key --clearmodifiers ctrl+z");
    wait_for_title(program, clean_title);

    // A colour typed in the hex field is picked; the stroke that paints with it adds it to the palette.
    const Rect hex = layout.rect("Hex field");
    xdotool(move_to(window_, hex.center()) +
            " sleep 0.2 click 1 sleep 0.2 key --clearmodifiers ctrl+a BackSpace sleep 0.1 type '#ff8800'");
    xdotool("sleep 0.3");
    keep_screen("color_column_hex_typed");
    xdotool(at(4, 2) + " sleep 0.2 click 1");
    wait_for_title(program, changed_title);
    const Document painted = save_document(program);
    keep_screen("color_column_hex_painted");
    const std::optional<ColorId> orange = palette_index(painted.palette, Rgb{255, 136, 0});
    ASSERT_TRUE(orange.has_value()) << "the palette did not gain ff8800";
    EXPECT_EQ(painted.palette.size(), original_.palette.size() + 1);
    const Cell* cell = painted.cel(0, 0)->get(4, 2);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->glyph.has_value());
    EXPECT_EQ(cell->glyph->color, *orange);

    x_->request_close(window_);
    EXPECT_TRUE(program.wait_for_exit(window_deadline).has_value()) << "the program did not exit";
}

}  // namespace
}  // namespace vorlatine::testing
