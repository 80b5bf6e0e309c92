// The real program's canvas driven through the X server as a person would, with xdotool: painting, a line,
// saving, undoing the whole stroke and the Eraser's key, checked on the saved file.
#include <gtest/gtest.h>
#include <png.h>

#include <fmt/format.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/window_process.hpp"
#include "support/cel_changes.hpp"
#include "support/temp_folder.hpp"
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

// The bounding box of the marker colour in a screenshot: the image rectangle in window pixels.
std::optional<Rect> marked_box(const std::filesystem::path& shot) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, shot.c_str()) == 0) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    std::optional<Rect> box;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const unsigned char* pixel = &rgb[(std::size_t{y} * image.width + x) * 3];
            if (pixel[0] != marker.r || pixel[1] != marker.g || pixel[2] != marker.b) continue;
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
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "DISPLAY is not set: no X server";
        ASSERT_TRUE(x_.connected()) << "cannot connect to the X server at DISPLAY=" << display;
        ASSERT_EQ(std::system("command -v xdotool > /dev/null"), 0) << "xdotool is missing";
        write_file(project(), write_project(original_));
    }

    std::filesystem::path project() const { return folder_ / "cat.vorlatine"; }

    // Runs xdotool with these commands on the program's window.
    void xdotool(const std::string& commands) {
        const std::string line = fmt::format("xdotool {} 2>> {}", commands, (folder_ / "xdotool.err").string());
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }

    // Window coordinates of the centre of a cell, from where the screenshot shows the image.
    std::string at(std::int32_t x, std::int32_t y) const {
        const float cell_width = image_.width() / columns, cell_height = image_.height() / rows;
        return fmt::format("mousemove --window {} {} {}", window_, int(image_.min.x + (x + 0.5f) * cell_width),
                           int(image_.min.y + (y + 0.5f) * cell_height));
    }

    void wait_for_title(ProgramProcess& program, const std::string& title) {
        ASSERT_TRUE(x_.wait_for_window(program, title, window_deadline).has_value())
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

    XConnection x_;
    TempFolder folder_;
    const Document original_ = marked_document();
    unsigned long window_ = 0;
    Rect image_;
};

TEST_F(CanvasWindowTest, PaintSaveUndoAndEraseThroughTheWindow) {
    const auto shot = folder_ / "window.png";
    ProgramProcess program(VORLATINE_PROGRAM, {"VORLATINE_SCREENSHOT=" + shot.string()},
                           ProgramLaunch{{"cat.vorlatine"}, folder_.path(), folder_ / "stderr.txt"});
    ASSERT_TRUE(program.started());
    const auto window = x_.wait_for_window(program, clean_title, window_deadline);
    ASSERT_TRUE(window.has_value()) << "no window titled \"" << clean_title << "\" appeared";
    window_ = window->id;

    // The screenshot appears whole, by rename, a few frames in: after the first frame's fit.
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         !std::filesystem::exists(shot) && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::optional<Rect> box = marked_box(shot);
    ASSERT_TRUE(box.has_value()) << "the canvas never showed its marked corners";
    image_ = *box;
    ASSERT_GT(image_.width(), float(columns));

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

    x_.request_close(window_);
    EXPECT_TRUE(program.wait_for_exit(window_deadline).has_value()) << "the program did not exit";
}

}  // namespace
}  // namespace vorlatine::testing
