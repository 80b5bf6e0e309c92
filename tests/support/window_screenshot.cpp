#include "support/window_screenshot.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <optional>
#include <utility>

namespace vorlatine::testing {

namespace {

// The byte of a pixel under a colour mask, scaled to 0..255.
unsigned char channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top);
}

// How far a pixel stands out from the ground, 0 to 255.
int ink(Rgb pixel, Rgb ground) {
    return std::max({std::abs(pixel.r - ground.r), std::abs(pixel.g - ground.g), std::abs(pixel.b - ground.b)});
}

}  // namespace

std::optional<Screenshot> capture_window(const std::string& name, unsigned long window) {
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (display == nullptr) return std::nullopt;
    std::optional<Screenshot> shot;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width > 0 && attributes.height > 0) {
        if (XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                      AllPlanes, ZPixmap)) {
            Screenshot picture{std::uint32_t(attributes.width), std::uint32_t(attributes.height), {}};
            picture.rgb.reserve(std::size_t{picture.width} * picture.height * 3);
            for (int y = 0; y < attributes.height; ++y) {
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    picture.rgb.push_back(channel(pixel, image->red_mask));
                    picture.rgb.push_back(channel(pixel, image->green_mask));
                    picture.rgb.push_back(channel(pixel, image->blue_mask));
                }
            }
            XDestroyImage(image);
            shot = std::move(picture);
        }
    }
    XCloseDisplay(display);
    return shot;
}

std::optional<Screenshot> capture_screen(const std::string& name) {
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (display == nullptr) return std::nullopt;
    const Window root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return capture_window(name, root);
}

bool write_screenshot(const Screenshot& shot, const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = shot.width;
    image.height = shot.height;
    image.format = PNG_FORMAT_RGB;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    return png_image_write_to_file(&image, path.c_str(), 0, shot.rgb.data(), 0, nullptr) != 0;
}

DecodedPng decoded_picture(const RenderedImage& image) {
    return DecodedPng{.header = {.width = image.width,
                                 .height = image.height,
                                 .bit_depth = 8,
                                 .color_type = PNG_COLOR_TYPE_RGB_ALPHA},
                      .rgba = image.rgba};
}

std::string dialog_difference(const DecodedPng& picture, const DecodedPng& expected, Rgb ground) {
    if (const std::string fault = centred_dialog_fault(picture, ground); !fault.empty()) return fault;
    if (picture.header.width != expected.header.width || picture.header.height != expected.header.height)
        return "the window and the expected picture differ in size";
    const PixelBox box = *bounding_box(picture, ground);
    const std::optional<PixelBox> meant = bounding_box(expected, ground);
    if (!meant) return "the expected picture shows no dialog";
    if (box.left != meant->left || box.top != meant->top || box.right != meant->right || box.bottom != meant->bottom)
        return fmt::format(
            "the dialog spans x {} to {}, y {} to {}, where the expected one spans x {} to {}, y {} to {}", box.left,
            box.right, box.top, box.bottom, meant->left, meant->right, meant->top, meant->bottom);
    // The two renderers sample the letters' atlas otherwise, so that the smoothed edges of a stroke share their
    // ink between neighbouring pixels otherwise: what is compared is each pixel's ink (how far it stands out from
    // the ground) blurred with its left and right neighbours. That differs by a tenth at most between the two
    // renderers, while a letter that is not the same shape (a 3 for a 9) or not in the same place differs by
    // half or more where their strokes part.
    const auto blurred_ink = [&](const DecodedPng& in, std::uint32_t x, std::uint32_t y) {
        return ink(in.rgb_at(x - 1, y), ground) + 2 * ink(in.rgb_at(x, y), ground) + ink(in.rgb_at(x + 1, y), ground);
    };
    // A quarter of the most that blurred ink can reach, 4 x 255.
    constexpr int most = 255;
    std::size_t differing = 0;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> first;
    for (std::uint32_t y = box.top; y < box.bottom; ++y) {
        for (std::uint32_t x = box.left + 1; x + 1 < box.right; ++x) {
            if (std::abs(blurred_ink(picture, x, y) - blurred_ink(expected, x, y)) <= most) continue;
            ++differing;
            if (!first) first.emplace(x, y);
        }
    }
    if (first)
        return fmt::format("the dialog is drawn otherwise than the expected one in {} pixels, the first at x {}, y {}",
                           differing, first->first, first->second);
    return {};
}

}  // namespace vorlatine::testing
