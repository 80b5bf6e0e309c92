#pragma once
// Pictures of the real program's window read from the X server at any moment (the one the program writes
// itself comes through wait_for_screenshot).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/window_process.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine::testing {

struct Screenshot {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<unsigned char> rgb;

    Rgb at(std::uint32_t x, std::uint32_t y) const {
        const unsigned char* pixel = &rgb[(std::size_t{y} * width + x) * 3];
        return {pixel[0], pixel[1], pixel[2]};
    }
    // The pixels of a rectangle of the picture, row by row.
    std::vector<Rgb> pixels_in(const Rect& rect) const {
        std::vector<Rgb> pixels;
        for (auto y = std::uint32_t(rect.min.y); y < std::uint32_t(rect.max.y); ++y)
            for (auto x = std::uint32_t(rect.min.x); x < std::uint32_t(rect.max.x); ++x) pixels.push_back(at(x, y));
        return pixels;
    }
    // The same pixels as the program's own pictures hold them, opaque.
    DecodedPng rgba_picture() const {
        DecodedPng picture{
            .header = {.width = width, .height = height, .bit_depth = 8, .color_type = PNG_COLOR_TYPE_RGB_ALPHA},
            .rgba = {}};
        picture.rgba.reserve(rgb.size() / 3 * 4);
        for (std::size_t at = 0; at < rgb.size(); at += 3)
            picture.rgba.insert(picture.rgba.end(), {rgb[at], rgb[at + 1], rgb[at + 2], 255});
        return picture;
    }
    std::size_t count(Rgb color) const {
        std::size_t found = 0;
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) found += at(x, y) == color ? 1 : 0;
        }
        return found;
    }
};

// The window's contents as the X server of that name (":<number>"; empty: the one DISPLAY names) holds them
// now; none when it cannot be read. The root window gives the whole screen.
std::optional<Screenshot> capture_window(const std::string& display, unsigned long window);
// The whole screen of that server.
std::optional<Screenshot> capture_screen(const std::string& display);
// Writes the picture as a PNG file, making its folder; false when it could not.
bool write_screenshot(const Screenshot& shot, const std::filesystem::path& path);

// A picture drawn in software from a headless frame, as the program's pictures are held.
DecodedPng decoded_picture(const RenderedImage& image);
// How the dialog a modal layer shows in the window's picture differs from the one in `expected`, the replica's
// picture of the dialog meant: empty when it is the same dialog, else what differs. The dialog is the box of its
// undimmed `ground` colour, and it must span the same box in both; inside it, what stands out from the ground
// (text, outlines, marks) must be drawn alike, up to the smoothing of edges that differs between the renderers.
std::string dialog_difference(const DecodedPng& picture, const DecodedPng& expected, Rgb ground);

}  // namespace vorlatine::testing
