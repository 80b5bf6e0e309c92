#include "support/window_screenshot.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace vorlatine::testing {

namespace {

// The byte of a pixel under a colour mask, scaled to 0..255.
unsigned char channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top);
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

}  // namespace vorlatine::testing
