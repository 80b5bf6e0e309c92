#pragma once
// Pictures of the real program's window: the one it writes itself, by rename, a few frames in when
// VORLATINE_SCREENSHOT names a file, and ones read from the X server at any moment.
#include <png.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "support/window_process.hpp"
#include "vorlatine_core/document.hpp"

namespace vorlatine::testing {

struct Screenshot {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<unsigned char> rgb;

    Rgb at(std::uint32_t x, std::uint32_t y) const {
        const unsigned char* pixel = &rgb[(std::size_t{y} * width + x) * 3];
        return {pixel[0], pixel[1], pixel[2]};
    }
    std::size_t count(Rgb color) const {
        std::size_t found = 0;
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) found += at(x, y) == color ? 1 : 0;
        }
        return found;
    }
};

// The program's own picture, once there is one (until the window deadline).
inline std::optional<Screenshot> wait_for_screenshot(const std::filesystem::path& shot) {
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         !std::filesystem::exists(shot) && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, shot.c_str()) == 0) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    Screenshot picture{image.width, image.height, std::vector<unsigned char>(PNG_IMAGE_SIZE(image))};
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

// The window's contents as the X server named by DISPLAY holds them now; none when it cannot be read.
std::optional<Screenshot> capture_window(unsigned long window);
// Writes the picture as a PNG file; false when it could not.
bool write_screenshot(const Screenshot& shot, const std::filesystem::path& path);

}  // namespace vorlatine::testing
