// The real program under the X server of the test run: its window, its close request and its screenshot.

#include "app/window_process.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace vorlatine::testing {
namespace {

const std::string untitled_title = "Untitled — Vorlatine";

// Gives an empty text when there is no exit status, so it can be appended to a failure message as
// it is. A program that crashed instead of opening its window then reads, say, "; the program
// ended by signal 11".
std::string describe_exit(ProgramProcess& program) {
    const auto status = program.exit_status();
    if (!status) {
        return "";
    }
    if (WIFEXITED(*status)) {
        return "; the program exited with code " + std::to_string(WEXITSTATUS(*status));
    }
    return "; the program ended by signal " + std::to_string(WTERMSIG(*status));
}

// Each test gets its own connection to the X server in x_. Without DISPLAY the tests are skipped;
// with a DISPLAY that cannot be reached they fail.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "DISPLAY is not set: no X server for the window tests";
        }
        ASSERT_TRUE(x_.connected()) << "cannot connect to the X server at DISPLAY=" << display;
    }

    // Closes the program's window as a window manager would and expects a clean exit.
    void close_and_expect_clean_exit(ProgramProcess& program, unsigned long window) {
        x_.request_close(window);
        const auto status = program.wait_for_exit(window_deadline);
        // A failed ASSERT ends this helper only, and the calling test goes on. WEXITSTATUS has a
        // meaning only once WIFEXITED holds, hence the order of the checks.
        ASSERT_TRUE(status.has_value()) << "the program did not exit after the close request";
        ASSERT_TRUE(WIFEXITED(*status)) << "the program ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }

    XConnection x_;
};

TEST_F(WindowTest, OpensTheUntitledWindowAndExitsCleanlyOnCloseRequest) {
    ProgramProcess program(VORLATINE_PROGRAM, {});
    ASSERT_TRUE(program.started());
    const auto window = x_.wait_for_window(program, untitled_title, window_deadline);
    ASSERT_TRUE(window.has_value()) << "no window titled \"" << untitled_title << "\" appeared"
                                    << describe_exit(program);
    EXPECT_EQ(window->width, 1240);
    EXPECT_EQ(window->height, 820);
    EXPECT_EQ(window->min_width, 880);
    EXPECT_EQ(window->min_height, 560);
    close_and_expect_clean_exit(program, window->id);
}

// One byte each of red, green, blue and alpha per pixel, row after row without padding.
struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

std::optional<DecodedPng> decode_png(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return std::nullopt;
    }
    // The format is set between the two reads: libpng converts what the file holds to it, and
    // PNG_IMAGE_SIZE counts with it. A picture of 1240 x 820 takes 1240 * 820 * 4 = 4067200 bytes.
    image.format = PNG_FORMAT_RGBA;
    DecodedPng decoded{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    return decoded;
}

TEST_F(WindowTest, ScreenshotVariableWritesThePictureOfTheWindow) {
    const TempFolder folder;
    const auto shot = folder / "window.png";

    ProgramProcess program(VORLATINE_PROGRAM, {"VORLATINE_SCREENSHOT=" + shot.string()});
    ASSERT_TRUE(program.started());
    const auto window = x_.wait_for_window(program, untitled_title, window_deadline);
    ASSERT_TRUE(window.has_value()) << "no window titled \"" << untitled_title << "\" appeared"
                                    << describe_exit(program);
    // The file appears whole, by rename, once the first frames are drawn.
    const auto until = std::chrono::steady_clock::now() + window_deadline;
    // Running out of time is no failure yet: the program is still closed first, and the missing
    // file then shows as an empty result of decode_png.
    while (!std::filesystem::exists(shot) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close_and_expect_clean_exit(program, window->id);

    const auto image = decode_png(shot);
    ASSERT_TRUE(image.has_value()) << shot << " is missing or not a PNG";
    EXPECT_EQ(image->width, 1240);
    EXPECT_EQ(image->height, 820);
    // A failed read-back leaves zeros; the window's background is never pure black.
    bool all_black = true;
    // Steps by whole pixels and leaves out alpha, since an opaque black pixel is black too. The
    // loop ends at the first pixel with any colour; a picture without pixels would stay all_black
    // and fail.
    for (std::size_t i = 0; i < image->rgba.size() && all_black; i += 4) {
        all_black = image->rgba[i] == 0 && image->rgba[i + 1] == 0 && image->rgba[i + 2] == 0;
    }
    EXPECT_FALSE(all_black);
}

}  // namespace
}  // namespace vorlatine::testing
