/*
 * Copies the root window's pixels from the X server into an RGB buffer and has libpng write that
 * as a PNG file.
 */
#include "support/screen_capture.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <vector>

namespace vorlatine::testing {

bool capture_screen(const std::filesystem::path& file) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    // A null image skips the writing, so the result stays false and the display is still closed.
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    bool written = false;
    if (image != nullptr) {
        std::vector<unsigned char> rgb(std::size_t(attributes.width) * attributes.height * 3);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                unsigned char* out = &rgb[(std::size_t(y) * attributes.width + x) * 3];
                // The pixel is taken as 0xRRGGBB: 0x336699 gives 0x33, 0x66 and 0x99.
                out[0] = (pixel >> 16) & 0xff;
                out[1] = (pixel >> 8) & 0xff;
                out[2] = pixel & 0xff;
            }
        }
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = attributes.width;
        png.height = attributes.height;
        png.format = PNG_FORMAT_RGB;
        // The row stride of 0 tells libpng that rows follow each other without padding, as they do
        // in the buffer.
        written = png_image_write_to_file(&png, file.c_str(), 0, rgb.data(), 0, nullptr) != 0;
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return written;
}

}  // namespace vorlatine::testing
